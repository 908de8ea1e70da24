/*
 * Turns a client rectangle and a value range into the pixel positions of four meters. The
 * constructors carve out the bar area and count segments by walking the step law; the split and
 * peak methods count steps along the same law and use the count as a segment index. Law and range
 * must therefore match those that painted the scale.
 */
#include "controls/MeterLayout.h"

// The count depends on the scale alone, not on the width: -75 to 0 gives 57 segments, so with
// client.left 0 the first sits at x 22 and the lamp at 22 + 3 * 57 = 193.
LevelMeterLayout::LevelMeterLayout(const PixelRect& clientRect)
    : client(clientRect),
      inner(clientRect.Deflated(20, 2, 2, 2)),
      firstX(inner.left + 2),
      segmentTop(inner.top + 1),
      segmentBottom(inner.bottom - 1),
      segmentCount(
          static_cast<int>(SegmentValues(SCALE_LOW, SCALE_HIGH, LevelMeterNextStep).size())) {}

int LevelMeterLayout::SplitX(double low, double high, double bar) const {
    // At the range ends the client edge is returned, so one image covers the borders too.
    // ClampMeterLevel yields the bound itself, which lets == match.
    if (bar == low) return client.left;
    if (bar == high) return client.right;
    return SegmentX(StepsBelow(SCALE_LOW, bar, LevelMeterNextStep));
}

int LevelMeterLayout::PeakX(double peak) const {
    return SegmentX(StepsBelow(SCALE_LOW, peak, LevelMeterNextStep));
}

PixelRect LevelMeterLayout::Lamp() const {
    const int x = SegmentX(segmentCount);
    return {x, segmentTop, x + 10, segmentBottom};
}

// The 23 pixels taken off the right hold ticks of up to 4 pixels and a 19-pixel label; the 25
// below leave room for the readout.
VerticalMeterLayout::VerticalMeterLayout(const PixelRect& clientRect, double rangeLow,
                                         double rangeHigh, const StepLaw& law)
    : client(clientRect),
      inner(clientRect.Deflated(2, 2, 23, 25)),
      low(rangeLow),
      high(rangeHigh),
      next(law),
      firstY(inner.bottom - 2),
      segmentCount(static_cast<int>(SegmentValues(rangeLow, rangeHigh, law).size())) {}

int VerticalMeterLayout::SplitY(double bar) const {
    if (bar == low) return client.bottom;
    if (bar == high) return client.top;
    // From -80 in steps of 1, a bar of -79 counts two values and gives SegmentY(2), the row of the
    // segment at -78.
    return SegmentY(StepsAtOrBelow(low, bar, next));
}

PixelRect VerticalMeterLayout::PeakMark(double peak) const {
    const int y = SegmentY(StepsBelow(low, peak, next));
    return {inner.left + 1, y - 1, inner.right - 1, y + 1};
}

PixelRect VerticalMeterLayout::Lamp() const {
    return {inner.left + 1, inner.top + 1, inner.right - 1, inner.top + 11};
}

BarIndicatorLayout::BarIndicatorLayout(const PixelRect& clientRect, double rangeLow,
                                       double rangeHigh, const StepLaw& law)
    : client(clientRect),
      low(rangeLow),
      high(rangeHigh),
      next(law),
      segmentCount(static_cast<int>(SegmentValues(rangeLow, rangeHigh, law).size())) {}

int BarIndicatorLayout::SplitX(double value) const {
    if (value == low) return client.right;
    if (value == high) return client.left;
    // Starting a quarter above low rounds to the nearest segment while the step is 0.5: with low
    // 0, 0.7 counts one step and 0.8 counts two.
    return SegmentX(StepsBelow(low + 0.25, value, next));
}

ScaledBarLayout::ScaledBarLayout(const PixelRect& clientRect, double rangeLow, double rangeHigh,
                                 const StepLaw& law)
    : client(clientRect),
      inner(clientRect.Deflated(7, 2, 10, 25)),
      low(rangeLow),
      high(rangeHigh),
      next(law),
      segmentCount(static_cast<int>(SegmentValues(rangeLow, rangeHigh, law).size())) {}

int ScaledBarLayout::SplitY(double value) const {
    if (value == low) return client.top;
    if (value == high) return client.bottom;
    // The segment at the value itself stays lit: from 0 in steps of 0.25, a value of 1 counts
    // five, and the unlit image starts at the sixth segment.
    return SegmentY(StepsAtOrBelow(low, value, next));
}
