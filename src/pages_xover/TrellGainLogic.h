#pragma once

#include <array>
#include <cstdint>

#include "app/kit/Channel.h"
#include "app/kit/TrellFamily.h"
#include "model/xover/TrellLimiterFunction.h"
#include "platform/qt/ColorRef.h"

// The arithmetic of the crossover gain and limiter pages, free of widgets.

// The colour of a strip: that of the lowest channel of its link group, k the lowest set bit
// of the link mask (colour k for an input, 4 + k for an output); an empty mask gives the
// channel's own.
ColorRef LinkGroupColour(const Channel& channel, std::uint8_t linkMask);

// Where the gain page puts its twelve strips: the input strips from the first frame, the
// output strips after the model's inputs (from the frame after two inputs on the two-input
// models, else after four), each moved by the frame's width from the one before.
struct GainPageLayout {
    static constexpr int FRAME_WIDTH = 78;    // 52 dialog units
    static constexpr int FRAME_HEIGHT = 520;  // 320 dialog units
    static constexpr int STRIP_WIDTH = FRAME_WIDTH + 2;
    static constexpr int FRAME_TOP = 10;
    static constexpr int INPUTS_LEFT = 6;        // frame 1252, x = 4
    static constexpr int OUTPUTS_LEFT = 347;     // frame 1253, x = 231
    static constexpr int TWO_INPUTS_LEFT = 188;  // frame 1254, x = 125
    static constexpr int WINDOW_MARGIN = 10;     // right of the last output strip

    std::array<int, TRELL_SLOTS.Slots()> left{};
    std::array<bool, TRELL_SLOTS.Slots()> shown{};
    // The right edge of the last shown output strip, plus the margin.
    int windowRight = 0;
};
GainPageLayout MakeGainPageLayout(int inputs, int outputs);

// The limiter page: strips of 98 pixels side by side from the frame, the window 98 per output
// plus 21 wide.
inline constexpr int LIMITER_STRIP_PITCH = 98;
inline constexpr int LIMITER_FRAME_LEFT = 5;
inline constexpr int LIMITER_FRAME_TOP = 3;
inline constexpr int LIMITER_FRAME_HEIGHT = 618;
constexpr int LimiterWindowWidth(int outputs) { return LIMITER_STRIP_PITCH * outputs + 21; }

// The limiter record as the strip, the page and the limiter function exchange it; the
// threshold counts dB below the displayed dBU (dBU - 22).
using LimiterRecord = CTrellLimiterFunction::Values;
inline constexpr double THRESHOLD_DBU_OFFSET = 22.0;
constexpr double ThresholdToDbu(double threshold) { return threshold + THRESHOLD_DBU_OFFSET; }
// What a strip shows without a device: full overshoot, no threshold, no times.
constexpr LimiterRecord EmptyLimiterRecord() { return {15.0, 0.0, 0.0, 0.0, false}; }
// The automatic release follows the attack: sixteen times as long.
constexpr double AutomaticRelease(double attack) { return 16.0 * attack; }

// The record from the strip's four boxes (ov level, threshold in dBU, attack, release) and its
// automatic-release switch; with automatic release the release box first takes the automatic
// value, which the caller shows.
struct LimiterBoxes {
    double ov = 15.0;
    double thresholdDbu = 22.0;
    double attack = 0.0;
    double release = 0.0;
};
LimiterRecord BuildLimiterRecord(LimiterBoxes& boxes, bool automatic);

// A level relative to the limiter's threshold, as the strip's meter shows it.
constexpr double RelativeToThreshold(double level, double threshold) { return level - threshold; }

// Whether output j's overshoot lamp lights: bit j of the device's orange output lamp mask.
constexpr bool OvershootLit(std::uint8_t orangeMask, int output) {
    return output >= 0 && output < 8 && (orangeMask >> output & 1u) != 0;
}
