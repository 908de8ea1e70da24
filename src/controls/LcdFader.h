#pragma once

#include "controls/FaderBase.h"

// The crossover strips' level fader: -80 to +15 dB on a scale stretched around 0 dB. Every
// user change (arrow step, repeat, drag move inside the control, double-click snap) is sent to
// the parent message window as UWM_FADER_CHANGED (0, value in tenths of a dB); the fader never
// touches the model. GUI thread only.
class CLcdFader : public CFaderBase {
    Q_OBJECT

  public:
    explicit CLcdFader(QWidget* parent = nullptr);

    // Rounds to 0.1 dB; repaints only on a change; neither clamps nor reports.
    void SetValue(double v);
    int ValueToY(double v) const { return LcdFaderValueToY(v); }
    double YToValue(int row) const { return LcdFaderYToValue(row); }
    void NotifyParent();

  protected:
    int ValueToRow(double v) const override { return ValueToY(v); }
    double DragValue(QPoint press, QPoint now) const override;
    void StoreUserValue(double v) override { SetValue(v); }
    void Report() override { NotifyParent(); }
    void OnPartPressed() override { knobStartRow_ = KnobRow(); }
    void DrawReadout(QPainter& painter, const FaderReadout& readout) override;

  private:
    int knobStartRow_ = 0;
};
