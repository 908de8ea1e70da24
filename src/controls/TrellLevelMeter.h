#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>

#include "controls/MeterScale.h"

class QPainter;

// The level meter of the crossover channel strips: horizontal, -75 to 0 dB in 57 segments,
// with a peak mark, a peak readout and a clip lamp. Passive: the host feeds it from the live
// data. It draws from two images of its whole scale, unlit and lit; a change of value only
// recomposes a third image from those two, which every paint copies to the screen, so that
// the frequent live updates stay cheap. GUI thread only.
class CTrellLevelMeter : public QWidget {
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
    // Recomposes the image shown from the scale images at the current values.
    virtual void DrawBar(QPainter& composed);
    // Draws the unlit and lit scale images.
    virtual void DrawScale();
    virtual double NextStep(double v) const { return LevelMeterNextStep(v); }
    virtual ColorRef SegmentColor(double v, SegmentShade shade) const {
        return LevelSegmentColor(v, shade);
    }
    virtual bool IsMinorMark(double v) const { return LevelMeterMinorMark(v); }
    virtual bool IsMajorMark(double v) const { return LevelMeterMajorMark(v); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The images at the current size, scale not yet drawn.
    void MakeImages();
    StepLaw Law() const {
        return [this](double v) { return NextStep(v); };
    }

    double bar_ = -100;
    double peak_ = -100;
    bool clip_ = false;
    double low_ = -75;
    double high_ = 0;
    QImage composed_;
    QImage unlit_;
    QImage lit_;
    bool recompose_ = true;
    QFont font_;
};
