#pragma once

#include <vector>

#include "controls/PixelRect.h"
#include "platform/qt/ColorRef.h"

// The scales of the equaliser's segment meters as numbers: segment laws, zones, marks, lit
// counts and bar columns. The widgets only turn these into pixels.

// Reduction meter (hanging bars): zones by magnitude, 1 below 9, 2 below 15, 3 from 15 up.
int SegmentMeterZone(double v);         // 0, 1 or 2
double SegmentMeterNextStep(double v);  // 0.5, 1.0, 1.5 by zone
bool SegmentMeterMajorMark(double v);   // 30, 15, 9, 6, 3, 0
bool SegmentMeterMinorMark(double v);
// The segment values from `lower` while v <= upper.
std::vector<double> SegmentMeterValues(double lower, double upper);
// How many segments from the top a bar of `level` lights: the level limited to the range,
// counted from the middle of the first segment (lower + 0.25).
int SegmentMeterLit(double lower, double upper, double level);

// Level meter (rising bars), fixed at -75 to 0 dB in 57 segments.
inline constexpr double STEREO_METER_BOTTOM = -75.0;
std::vector<double> StereoMeterValues();
// Orange from -3 up, yellow from -9, green below; lit or unlit.
ColorRef StereoMeterColor(double v, bool lit);
// The segments a bar lights from the bottom: all up to and including min(bar, 0); none below
// the scale.
int StereoMeterLit(double bar);
// The segment of a peak, counted from the bottom: the first at or above min(peak, 0); the
// bottom one for a peak at or below the scale.
int StereoMeterPeakIndex(double peak);

// The x ranges (right excluded) of the bars in the bar area `b`: two halves for mode 2, one
// full-width bar otherwise.
struct BarColumn {
    int left = 0;
    int right = 0;
    friend bool operator==(const BarColumn&, const BarColumn&) = default;
};
std::vector<BarColumn> MeterBarColumns(const PixelRect& b, int mode);
