#pragma once

#include <array>
#include <cstdint>

// Geometry and band/value math of the 30-band graphic-equaliser view, free of widgets so that
// the scale law, hit areas and drawn drags are tested on their own.

inline constexpr int EQ_VIEW_BANDS = 30;
inline constexpr int EQ_VIEW_FACE_LEFT = 20;
inline constexpr int EQ_VIEW_BAND_PITCH = 26;
inline constexpr int EQ_VIEW_SCALE_TOP = 12;
inline constexpr int EQ_VIEW_SCALE_HEIGHT = 240;
inline constexpr double EQ_VIEW_RANGE = 30.0;  // -15 to +15 dB
inline constexpr double EQ_VIEW_MAX_GAIN = 15.0;
inline constexpr int EQ_VIEW_FACE_WIDTH = 26;
inline constexpr int EQ_VIEW_FACE_HEIGHT = 265;
inline constexpr int EQ_VIEW_KNOB_WIDTH = 26;
inline constexpr int EQ_VIEW_KNOB_HEIGHT = 25;

using EQViewGains = std::array<double, EQ_VIEW_BANDS>;

// A rectangle as the layout gives it: right and bottom exclusive.
struct EQRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    EQRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const EQRect&) const = default;
};

// The rectangles of one band, already moved to its place (the knob at its gain's row).
struct EQBandLayout {
    EQRect face;
    EQRect knob;  // hit area
    EQRect up;
    EQRect down;
    EQRect readout;
    EQRect caption;
};

inline constexpr EQRect EQ_VIEW_FLAT_BUTTON{1, 126, 20, 138};

// Row of the knob's centre for gain g: 8 pixels per dB, +15 dB at row 12, -15 dB at row 252.
int EQKnobRow(double gain);
// The band under x, clamped to 0..29.
int EQBandOfX(int x);
// Band `band`'s rectangles with its knob placed for `gain`.
EQBandLayout EQBandRects(int band, double gain);
// Left and right dB caption boxes of row k (0..6, +15 at the top).
EQRect EQLeftCaptionRect(int k);
EQRect EQRightCaptionRect(int k);

// Gain rounded to 0.1 dB, as every band stores it.
double EQRoundGain(double gain);
// The gain a knob drag gives: 0.125 dB a pixel upwards from the start, within +-15.
double EQDragGain(double startGain, int startY, int y);
// One arrow step of 0.1 dB within +-15; `up` chooses the direction.
double EQArrowStep(double gain, bool up);
// A drag moving from `fromBand` to `toBand` with gain g there. On the same band, the band
// takes g; otherwise every band from toBand (included) to fromBand (excluded) takes its point
// of the straight line from (fromBand, its gain) to (toBand, g). Gains are rounded to 0.1.
void EQApplyDrag(EQViewGains& gains, int fromBand, int toBand, double g);

// What a band's readout shows: |integer part|, "." and the tenths digit, in a colour by sign.
enum class EQReadoutTone { Below, Zero, Above };
struct EQReadout {
    int integerPart = 0;  // absolute value
    int tenths = 0;
    EQReadoutTone tone = EQReadoutTone::Zero;
};
EQReadout EQReadoutOf(double gain);
// 0x00BBGGRR: green below 0 dB, red above, blue at 0.
std::uint32_t EQReadoutColor(EQReadoutTone tone);

// Band captions in band order and dB captions top to bottom.
const char* EQBandCaption(int band);
const char* EQDbCaption(int k);
