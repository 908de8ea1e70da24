#pragma once

#include <array>

#include "controls/ComposedMeter.h"
#include "controls/MeterScale.h"

class QPainter;

// The limiter bar of the output strips: 0 to 12 dB of gain reduction in 22 segments of 3
// pixels, growing leftwards from the right edge. Drawn like the meters (see ComposedMeter). GUI
// thread only.
class CTrellBarIndicator : public ComposedMeter {
    Q_OBJECT

  public:
    explicit CTrellBarIndicator(QWidget* parent = nullptr);

    // Makes the images at the current size and draws the scale; the first paint does it when
    // the host has not, and a resize makes them again.
    virtual void CreateBuffers();
    // Shows -v clamped into the range: a reduction given in negative dB shows as a positive
    // bar. Repaints only when the value shown changes.
    virtual void SetValue(double v);
    virtual void SetRange(double low, double high);

    double Value() const { return value_; }
    double RangeLow() const { return low_; }
    double RangeHigh() const { return high_; }

  protected:
    struct ZoneColors {
        ColorRef unlit;
        ColorRef lit;
    };

    void DrawBar(QPainter& composed) override;
    virtual double NextStep(double v) const { return BarIndicatorNextStep(v); }
    void DrawScale() override;

    // The colours of the zone below 9, from 9 to below 15, or from 15 up.
    const ZoneColors& ZoneColorsOf(double v) const;
    StepLaw Law() const {
        return [this](double v) { return NextStep(v); };
    }

    double value_ = 0;
    double low_ = 0;
    double high_ = 12;
    std::array<ZoneColors, 3> zones_;
};
