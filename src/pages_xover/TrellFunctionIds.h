#pragma once

#include "app/ClipboardKinds.h"

// Function ids of the crossover channels as the pages name them.
namespace xo {
inline constexpr int FUNC_GRAPHIC_EQ = 0;
inline constexpr int FUNC_PARAMETRIC = 1;  // band n is id n, 1 to 8
inline constexpr int PARAMETRIC_BANDS = 8;
inline constexpr int FUNC_HIGH_PASS = 11;
inline constexpr int FUNC_LOW_PASS = 12;
inline constexpr int FUNC_BASS = 13;
inline constexpr int FUNC_TREBLE = 14;
inline constexpr int FUNC_LIMITER = 16;
inline constexpr int FUNC_GAIN = 17;
inline constexpr int FUNC_INPUT_SOURCE = 20;
inline constexpr int FUNC_DELAY = 21;
inline constexpr int FUNC_MUTE = 22;
inline constexpr int FUNC_OUTPUT_SHELVING = 23;  // the outputs' link code of the bass shelf
inline constexpr int FUNC_OUTPUT_TREBLE = 24;    // and of the treble shelf
inline constexpr int FUNC_ALIGN_DELAY = 26;
inline constexpr int FUNC_POLARITY = 27;
inline constexpr int FUNC_CHANNEL = 28;  // the whole channel

// The device class of the crossover processors, as the lookups take it.
inline constexpr unsigned short CLASS_MASK = 2;

// The settings clipboard's kinds that the strips copy and accept.
inline constexpr int CLIP_FUNCTION = ::CLIP_EQ_FUNCTION;
using ::CLIP_XO_ALIGN_DELAY;
using ::CLIP_XO_EQ;
using ::CLIP_XO_GAIN;
using ::CLIP_XO_HIGH_PASS;
using ::CLIP_XO_INPUT_CHANNEL;
using ::CLIP_XO_INPUT_DELAY;
using ::CLIP_XO_LIMITER;
using ::CLIP_XO_LOW_PASS;
using ::CLIP_XO_OUTPUT_CHANNEL;
using ::CLIP_XO_OUTPUT_DELAY;
using ::CLIP_XO_PARAMETRIC;
using ::CLIP_XO_POLARITY;
using ::CLIP_XO_SHELVING;

// Commands of the strips' and the page's context menus.
inline constexpr int ID_LINK_FIRST = 15100;  // "Link channel with" item j is 15100 + j
inline constexpr int ID_UNLINK = 32991;
inline constexpr int ID_COPY = 32931;
inline constexpr int ID_PASTE = 32932;
inline constexpr int ID_ROUTE_REMOVE_ALL = 32898;
inline constexpr int ID_ROUTE_FIRST = 32899;  // output j is 32899 + j

// The whole-channel block code of the input strip's copy.
inline constexpr int BLOCK_WHOLE_CHANNEL = 999;
}  // namespace xo
