#pragma once

#include <string>

#include "controls/PixelRect.h"

// The arithmetic of the value box and the numeric edit, without widgets.

struct SpinLayout {
    PixelRect value;
    PixelRect up;
    PixelRect down;
};

// The value area and the two arrows in a client rectangle of the given size.
SpinLayout LayoutSpinValue(int clientWidth, int clientHeight);

// Clamped to [minimum, maximum].
double ClampValue(double value, double minimum, double maximum);
// Clamped, then snapped to the step grid.
double ClampAndSnap(double value, double minimum, double maximum, double step);

// The value a drag of dx pixels (rightwards positive) gives, clamped but not snapped. Mode 0
// adds dx steps; mode 1 multiplies by a tenth of a decade per 40 steps.
double DragValue(int dragMode, double startValue, int dx, double step, double minimum,
                 double maximum);

// The value box's text: the printf format applied to the value.
std::string FormatValue(const std::string& format, double value);

// The numeric edit's key filter: whether `ch` may be applied to `text` with the selection
// [selStart, selEnd). Control characters and digits pass; one decimal separator ("." or ",");
// "-" only at the start and not before another "-".
bool NumEditAccepts(const std::string& text, int selStart, int selEnd, char32_t ch);

// The text as atof reads it in the C locale: the longest leading decimal number, 0 for none.
double NumEditValue(const std::string& text);
