#pragma once

#include "controls/TrellLevelMeter.h"

struct VerticalMeterLayout;

// The meter of the gain strips: vertical, rising from the range low (-80 dB) to the range high
// (0 dB) in 2-pixel segments, with marks and magnitude labels on the right, a framed peak
// readout below and a clip lamp above the top segment.
class CTrellGainMeter : public CTrellLevelMeter {
    Q_OBJECT

  public:
    explicit CTrellGainMeter(QWidget* parent = nullptr);

  protected:
    void DrawBar(QPainter& composed) override;
    void DrawScale() override;
    double NextStep(double v) const override { return GainMeterNextStep(v); }
    bool IsMinorMark(double v) const override { return GainMeterMinorMark(v); }
    bool IsMajorMark(double v) const override { return GainMeterMajorMark(v); }

    // The parts both vertical meters share; only the gain meter has the lamp.
    void DrawVerticalScale(bool withLamp);
    void DrawVerticalBar(QPainter& composed, bool withClipLamp);
    VerticalMeterLayout Layout() const;
};
