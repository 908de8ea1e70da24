#pragma once

// Kinds of the settings clipboard's items. The copying code names the kind of what it makes;
// a paste takes only the kinds its own block makes. Kind 1 is never made.
inline constexpr int CLIP_NONE = 0;
inline constexpr int CLIP_EQ_FUNCTION = 2;  // one function; also every element of a list
inline constexpr int CLIP_EQ_DELAY = 3;
inline constexpr int CLIP_EQ_LIST = 4;
inline constexpr int CLIP_XO_EQ = 5;
inline constexpr int CLIP_XO_INPUT_DELAY = 6;
inline constexpr int CLIP_XO_SHELVING = 7;
inline constexpr int CLIP_XO_PARAMETRIC = 8;
inline constexpr int CLIP_XO_HIGH_PASS = 9;
inline constexpr int CLIP_XO_LOW_PASS = 10;
inline constexpr int CLIP_XO_LIMITER = 11;
inline constexpr int CLIP_XO_GAIN = 12;
inline constexpr int CLIP_XO_POLARITY = 13;
inline constexpr int CLIP_XO_INPUT_CHANNEL = 14;
inline constexpr int CLIP_XO_OUTPUT_CHANNEL = 15;
inline constexpr int CLIP_XO_OUTPUT_DELAY = 16;
inline constexpr int CLIP_XO_ALIGN_DELAY = 17;

// The kinds whose data is a list of further items.
constexpr bool IsListKind(int kind) {
    return kind == CLIP_EQ_LIST || kind == CLIP_XO_SHELVING || kind == CLIP_XO_PARAMETRIC ||
           kind == CLIP_XO_INPUT_CHANNEL || kind == CLIP_XO_OUTPUT_CHANNEL;
}
