/*
 * Supplies the value steps, marks, colours and lit counts of a segment meter and a stereo meter,
 * and the columns their bars fill. Each scale's value list and lit count use the same step
 * function, so both follow when it changes.
 */
#include "controls/EqMeterScale.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "controls/MeterScale.h"

namespace {

// Exact comparison works for values reached in steps of 0.5, 1 and 1.5 from a multiple of 0.5,
// since these carry no rounding error.
bool IsOneOf(double v, std::initializer_list<double> marks) {
    return std::find(marks.begin(), marks.end(), v) != marks.end();
}

}  // namespace

int SegmentMeterZone(double v) {
    const double magnitude = std::fabs(v);
    return magnitude < 9 ? 0 : magnitude < 15 ? 1 : 2;
}

double SegmentMeterNextStep(double v) {
    static constexpr double PITCH[] = {0.5, 1.0, 1.5};
    // The pitch is that of the value being left: 8.5 goes to 9, then 9 goes to 10.
    return v + PITCH[SegmentMeterZone(v)];
}

bool SegmentMeterMajorMark(double v) { return IsOneOf(v, {30, 15, 9, 6, 3, 0}); }

bool SegmentMeterMinorMark(double v) {
    return IsOneOf(v, {27, 24, 21, 18, 13, 11, 8, 7, 5, 4, 2, 1});
}

std::vector<double> SegmentMeterValues(double lower, double upper) {
    return SegmentValues(lower, upper, SegmentMeterNextStep);
}

int SegmentMeterLit(double lower, double upper, double level) {
    // std::clamp needs its bounds in order, hence the max for an upper below lower.
    const double target = std::clamp(level, lower, std::max(lower, upper));
    return StepsBelow(lower + 0.25, target, SegmentMeterNextStep);
}

std::vector<double> StereoMeterValues() {
    return SegmentValues(STEREO_METER_BOTTOM, 0.0, LevelMeterNextStep);
}

ColorRef StereoMeterColor(double v, bool lit) {
    if (v >= -3) return lit ? 0x0080FF : 0x004080;
    if (v >= -9) return lit ? 0x00FFFF : 0x008080;
    return lit ? 0x00FF00 : 0x008000;
}

int StereoMeterLit(double bar) {
    const double target = std::min(bar, 0.0);
    // Written as a negation so that a NaN level also lights nothing.
    if (!(target >= STEREO_METER_BOTTOM)) return 0;
    return StepsAtOrBelow(STEREO_METER_BOTTOM, target, LevelMeterNextStep);
}

int StereoMeterPeakIndex(double peak) {
    return StepsBelow(STEREO_METER_BOTTOM, std::min(peak, 0.0), LevelMeterNextStep);
}

std::vector<BarColumn> MeterBarColumns(const PixelRect& b, int mode) {
    if (mode == 2) {
        // From left 0 to right 21, h is 10 and the columns are 2 to 9 and 12 to 19.
        const int h = (b.right - b.left) / 2;
        return {{b.left + 2, b.left + h - 1}, {b.left + h + 2, b.left + 2 * h - 1}};
    }
    return {{b.left + 2, b.right - 2}};
}
