#pragma once

#include <QFont>

#include "controls/ComposedMeter.h"
#include "controls/MeterScale.h"

class QPainter;

// The level meter of the crossover channel strips: horizontal, -75 to 0 dB in 57 segments,
// with a peak mark, a peak readout and a clip lamp. Passive: the host feeds it from the live
// data. Drawn from images of its scale (see ComposedMeter). GUI thread only.
class CTrellLevelMeter : public ComposedMeter {
    Q_OBJECT

  public:
    explicit CTrellLevelMeter(QWidget* parent = nullptr);

    // Makes the images at the current size and draws the scale into them. The host calls it
    // once after placing the meter; a later resize makes them again.
    virtual void CreateBuffers();
    // Values in dB. Both are clamped into the range; a peak below the bar shown so far is
    // shown at that bar. Repaints only when something changed.
    virtual void SetLevel(double bar, double peak, int clip);
    virtual void SetRange(double low, double high);

    double Bar() const { return bar_; }
    double Peak() const { return peak_; }
    bool Clip() const { return clip_; }
    double RangeLow() const { return low_; }
    double RangeHigh() const { return high_; }

  protected:
    void DrawBar(QPainter& composed) override;
    void DrawScale() override;
    virtual double NextStep(double v) const { return LevelMeterNextStep(v); }
    virtual ColorRef SegmentColor(double v, SegmentShade shade) const {
        return LevelSegmentColor(v, shade);
    }
    virtual bool IsMinorMark(double v) const { return LevelMeterMinorMark(v); }
    virtual bool IsMajorMark(double v) const { return LevelMeterMajorMark(v); }

    StepLaw Law() const {
        return [this](double v) { return NextStep(v); };
    }

    double bar_ = -100;
    double peak_ = -100;
    bool clip_ = false;
    double low_ = -75;
    double high_ = 0;
    QFont font_;
};
