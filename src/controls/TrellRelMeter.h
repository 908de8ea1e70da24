#pragma once

#include "controls/TrellGainMeter.h"

// The meter of the limiter strips: as the gain meter, from -30 to +15 dB relative to the
// limiter threshold, coloured by the distance to it, with no lamps.
class CTrellRelMeter : public CTrellGainMeter {
    Q_OBJECT

  public:
    explicit CTrellRelMeter(QWidget* parent = nullptr);

  protected:
    void DrawBar(QPainter& composed) override { DrawVerticalBar(composed, false); }
    void DrawScale() override { DrawVerticalScale(false); }
    double NextStep(double v) const override { return RelMeterNextStep(v); }
    ColorRef SegmentColor(double v, SegmentShade shade) const override {
        return RelSegmentColor(v, shade);
    }
    bool IsMinorMark(double v) const override { return RelMeterMinorMark(v); }
    bool IsMajorMark(double v) const override { return RelMeterMajorMark(v); }
};
