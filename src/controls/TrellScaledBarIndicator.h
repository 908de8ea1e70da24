#pragma once

#include <QFont>

#include "controls/TrellBarIndicator.h"

// The gain-reduction bar of the limiter strips: 0 to 30 dB in 121 segments of 2 pixels,
// hanging from the top, with marks on its left and a framed readout below.
class CTrellScaledBarIndicator : public CTrellBarIndicator {
    Q_OBJECT

  public:
    explicit CTrellScaledBarIndicator(QWidget* parent = nullptr);

  protected:
    void DrawBar(QPainter& composed) override;
    double NextStep(double v) const override { return ScaledBarNextStep(v); }
    void DrawScale() override;

  private:
    QFont font_;
};
