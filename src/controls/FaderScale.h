#pragma once

#include "controls/PixelRect.h"
#include "platform/qt/ColorRef.h"

// The scales and readouts of the level faders as numbers. The widgets only turn these into
// pixels. Rows grow downwards.

// Rounded to 0.1 dB as the device keeps it: floor(v x 10 + 0.5) / 10.
double RoundToTenth(double v);

// The LCD fader's scale, stretched around 0 dB: +15 at row 18, 0 at 58, -10 at 138, -40 at
// 258, -80 and below at 338.
int LcdFaderValueToY(double v);
double LcdFaderYToValue(int row);

// The gain slider's linear scale: the maximum at row 17, 1.6 pixels per dB.
int GainSliderValueToY(double v, double maximum);
// The value a knob drag from `pressRow` to `row` gives from `startValue`: 0.625 dB per pixel,
// upwards positive. Not clamped.
double GainSliderDragValue(double startValue, int pressRow, int row);

// An arrow step of 0.1 dB, limited to the bound.
double FaderStepUp(double v, double maximum);
double FaderStepDown(double v, double minimum);
// Whether a double click on the knob snaps a fader at v to 0 dB.
bool FaderSnapsToZero(double v);

// The readout: the magnitude of the integer part, the tenths digit and the colour that tells
// the sign (green below 0 dB, red above, blue at 0); no minus sign is drawn.
struct FaderReadout {
    int integerPart = 0;
    int tenths = 0;
    ColorRef color = 0;
    friend bool operator==(const FaderReadout&, const FaderReadout&) = default;
};
FaderReadout MakeFaderReadout(double v);
inline constexpr ColorRef READOUT_BELOW_ZERO = 0x009600;
inline constexpr ColorRef READOUT_ABOVE_ZERO = 0x000096;
inline constexpr ColorRef READOUT_AT_ZERO = 0x960000;

// Where a fader's parts lie, from the face and knob image sizes.
struct FaderLayout {
    PixelRect face;
    PixelRect knob;  // the knob's hit area before it is moved to its row
    PixelRect readout;
    PixelRect down;
    PixelRect up;
};
FaderLayout LcdFaderLayout(int faceWidth, int faceHeight, int knobWidth, int knobHeight);
FaderLayout GainSliderLayout(int faceWidth, int faceHeight, int knobWidth, int knobHeight);
// The knob's hit area at its row: moved down to row - knobHeight / 2.
PixelRect KnobAt(const PixelRect& knob, int row, int knobHeight);
