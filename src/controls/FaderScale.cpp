/*
 * Converts between decibels, pixel rows and readout digits, and lays out the parts of both faders.
 * The functions keep no state. Drag results may lie outside a fader's range and are clamped by the
 * caller, while the arrow steps stop at the bound they are given.
 */
#include "controls/FaderScale.h"

#include <cmath>

// Halves go up, below zero as well: 0.25 gives 0.3 and -0.25 gives -0.2.
double RoundToTenth(double v) { return std::floor(v * 10.0 + 0.5) / 10.0; }

// Each branch counts up from its own lower end, so the truncated offset is not negative: -5 gives
// 138 - 40 = 98.
int LcdFaderValueToY(double v) {
    if (v > 0) return 58 - static_cast<int>(std::trunc(v * 2.6666666666666665));
    if (v > -10) return 138 - static_cast<int>(std::trunc((v + 10) * 8));
    if (v > -40) return 258 - static_cast<int>(std::trunc((v + 40) * 4));
    if (v > -80) return 338 - static_cast<int>(std::trunc((v + 80) * 2));
    return 338;
}

// Row 98 gives -5 again, but values between rows are lost: -4.9 lands on row 98 too.
double LcdFaderYToValue(int row) {
    if (row < 58) return -(row - 58) * 0.375;
    if (row < 138) return -10 - (row - 138) * 0.125;
    if (row < 258) return -40 - (row - 258) * 0.25;
    if (row < 338) return -80 - (row - 338) * 0.5;
    return -80;
}

int GainSliderValueToY(double v, double maximum) {
    return static_cast<int>(std::trunc(17 - (v - maximum) * 144 / 90));
}

double GainSliderDragValue(double startValue, int pressRow, int row) {
    return startValue - (row - pressRow) * 90.0 / 144.0;
}

double FaderStepUp(double v, double maximum) { return v + 0.1 > maximum ? maximum : v + 0.1; }

double FaderStepDown(double v, double minimum) { return v - 0.1 < minimum ? minimum : v - 0.1; }

bool FaderSnapsToZero(double v) { return v > -6 && v < 6; }

// Needs a value already rounded to a tenth: -3.7 gives 3 and 7, but 2.97 would give 2 and 10.
FaderReadout MakeFaderReadout(double v) {
    FaderReadout readout;
    const double integer = std::trunc(v);
    readout.integerPart = static_cast<int>(std::fabs(integer));
    readout.tenths = static_cast<int>(std::trunc(std::fabs(v - integer) * 10 + 0.5));
    readout.color = v < 0 ? READOUT_BELOW_ZERO : v > 0 ? READOUT_ABOVE_ZERO : READOUT_AT_ZERO;
    return readout;
}

namespace {

// The face must be set first; two 11-pixel arrows and a one-pixel gap span 23 columns from its
// left edge.
FaderLayout Arrows(FaderLayout layout) {
    const PixelRect& f = layout.face;
    layout.down = {f.left, f.bottom + 15, f.left + 11, f.bottom + 22};
    layout.up = {f.left + 12, f.bottom + 15, f.left + 23, f.bottom + 22};
    return layout;
}

}  // namespace

FaderLayout LcdFaderLayout(int faceWidth, int faceHeight, int knobWidth, int knobHeight) {
    FaderLayout layout;
    layout.face = {1, 0, 1 + faceWidth, faceHeight};
    // The third value is a right edge, not a width: 23 - 5 = 18 makes the hit area 11 pixels wide,
    // centred on the knob image drawn from column 1.
    layout.knob = {7, 0, knobWidth - 5, knobHeight};
    layout.readout = {layout.face.left - 1, layout.face.bottom, layout.face.right + 3,
                      layout.face.bottom + 14};
    return Arrows(layout);
}

FaderLayout GainSliderLayout(int faceWidth, int faceHeight, int knobWidth, int knobHeight) {
    FaderLayout layout;
    layout.face = {20, 0, 20 + faceWidth, faceHeight};
    layout.knob = {26, 0, knobWidth + 14, knobHeight};
    layout.readout = {layout.face.left - 3, layout.face.bottom + 1, layout.face.right + 3,
                      layout.face.bottom + 14};
    return Arrows(layout);
}

PixelRect KnobAt(const PixelRect& knob, int row, int knobHeight) {
    const int top = row - knobHeight / 2;
    return {knob.left, knob.top + top, knob.right, knob.bottom + top};
}
