/*
 * Holds the number side of the meters: step laws, zone colours, marks, texts and the clamping of
 * incoming values. A step law maps one segment value to the next, and SegmentValues and the two
 * step counters walk it from a start value, so a count doubles as a segment index. The functions
 * keep no state between calls.
 */
#include "controls/MeterScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {
bool IsMark(double v, std::initializer_list<double> marks) {
    // The tolerance absorbs rounding from repeated steps; marks lie far enough apart for it not to
    // confuse two of them.
    return std::any_of(marks.begin(), marks.end(),
                       [v](double mark) { return std::fabs(v - mark) < 1e-9; });
}

ColorRef ZoneColor(int zone, SegmentShade shade) {
    // zone 0: top (orange), 1: middle (yellow), 2: bottom (green); dark, lit, peak.
    static constexpr ColorRef COLORS[3][3] = {
        {0x003060, 0x0070E0, 0x0080FF},
        {0x006060, 0x00E0E0, 0x00FFFF},
        {0x006000, 0x00E000, 0x00FF00},
    };
    // The column index relies on SegmentShade being numbered Dark 0, Lit 1, Peak 2.
    return COLORS[zone][static_cast<int>(shade)];
}

std::string Format(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

double Clamp(double v, double low, double high) {
    // Infinities end at the nearer bound; should low exceed high, the result is low.
    if (std::isnan(v)) return low;
    return std::max(low, std::min(v, high));
}
}  // namespace

// The zones end exactly on a step: 12 steps of 2.5 lead from -75 to -45, 20 of 1.5 to -15, 6 of
// 1.0 to -9 and 18 of 0.5 to 0. A changed pitch must keep this, or later segments miss their
// marks.
double LevelMeterNextStep(double v) {
    if (v < -45) return v + 2.5;
    if (v < -15) return v + 1.5;
    if (v < -9) return v + 1.0;
    return v + 0.5;
}

double GainMeterNextStep(double v) {
    if (v < -40) return v + 1.0;
    if (v < -10) return v + 0.5;
    return v + 0.25;
}

// From -30 to 15 this makes 124 + 4 + 12 steps, hence 141 segments.
double RelMeterNextStep(double v) {
    if (v < 1) return v + 0.25;
    if (v < 3) return v + 0.5;
    return v + 1.0;
}

double BarIndicatorNextStep(double v) {
    if (v < 9) return v + 0.5;
    if (v < 15) return v + 1.0;
    return v + 1.5;
}

double ScaledBarNextStep(double v) { return v + 0.25; }

std::vector<double> SegmentValues(double low, double high, const StepLaw& next) {
    std::vector<double> values;
    // Both ends are included when the steps hit them. A low above high, or a bound that is not a
    // number, gives no values; the cap also ends a law that fails to advance.
    for (double v = low; v <= high && values.size() < MAX_METER_SEGMENTS; v = next(v)) {
        values.push_back(v);
    }
    return values;
}

// Gives the index of the first segment at or above the limit, 0 when the limit is not above start.
// On the level meter -70 gives 2, for -75 and -72.5.
int StepsBelow(double start, double limit, const StepLaw& next) {
    int steps = 0;
    for (double v = start; v < limit && steps < MAX_METER_SEGMENTS; v = next(v)) ++steps;
    return steps;
}

// Counts a segment equal to the limit as well: -70 on the level meter gives 3. The walk knows no
// upper range end, so callers clamp the limit first.
int StepsAtOrBelow(double start, double limit, const StepLaw& next) {
    int steps = 0;
    for (double v = start; v <= limit && steps < MAX_METER_SEGMENTS; v = next(v)) ++steps;
    return steps;
}

ColorRef LevelSegmentColor(double v, SegmentShade shade) {
    return ZoneColor(v >= -3 ? 0 : v >= -9 ? 1 : 2, shade);
}

ColorRef RelSegmentColor(double v, SegmentShade shade) {
    return ZoneColor(v >= 0 ? 0 : v >= -3 ? 1 : 2, shade);
}

bool LevelMeterMajorMark(double v) { return IsMark(v, {-75, -60, -45, -30, -15, -9, -6, -3, 0}); }

bool LevelMeterMinorMark(double v) {
    return IsMark(v, {-70, -65, -55, -50, -42, -39, -36, -33, -27, -24,
                      -21, -18, -13, -11, -8,  -7,  -5,  -4,  -2,  -1});
}

bool GainMeterMajorMark(double v) {
    return IsMark(v, {-80, -70, -60, -50, -40, -30, -20, -10, -5, 0});
}

bool GainMeterMinorMark(double v) { return IsMark(v, {-35, -25, -15, -7.5, -2.5}); }

bool RelMeterMajorMark(double v) { return IsMark(v, {-30, -25, -20, -15, -10, -5, 0, 3, 9, 15}); }

bool RelMeterMinorMark(double v) { return IsMark(v, {-27.5, -22.5, -17.5, -12.5, -7.5, -2.5, 0}); }

bool ScaledBarMajorMark(double v) { return IsMark(v, {0, 5, 10, 15, 20, 25, 30}); }

bool ScaledBarMinorMark(double v) { return IsMark(v, {2.5, 7.5, 12.5, 17.5, 22.5, 27.5}); }

std::string ScaleLabel(double v) { return Format(std::fabs(v)); }

std::string ReadoutText(double v) { return Format(v); }

MeterLevel ClampMeterLevel(double low, double high, double bar, double peak, bool clip,
                           double previousBar) {
    MeterLevel level{Clamp(bar, low, high), Clamp(peak, low, high), clip};
    // A falling bar leaves its old height as the peak: bar -40, peak -50 and previous bar -20
    // store peak -20. Clamping again keeps an out-of-range previous bar from escaping the range.
    if (level.peak < previousBar) level.peak = Clamp(previousBar, low, high);
    return level;
}

double ClampBarValue(double low, double high, double v) { return Clamp(-v, low, high); }
