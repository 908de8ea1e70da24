#pragma once

#include <cstdint>

#include "platform/MessageTarget.h"

// What the crossover strips and page parts send to the page that holds them. Values are fixed.

// Strip messages: wParam the strip's side, lParam its 1-based channel number.
inline constexpr WParam STRIP_INPUT_SIDE = 1;
inline constexpr WParam STRIP_OUTPUT_SIDE = 2;
inline constexpr std::uint32_t UWM_STRIP_DELAY = 0x6400;
inline constexpr std::uint32_t UWM_STRIP_GAIN = 0x6401;
inline constexpr std::uint32_t UWM_STRIP_EQ = 0x6402;
inline constexpr std::uint32_t UWM_STRIP_PARAMETRIC = 0x6403;
inline constexpr std::uint32_t UWM_STRIP_SHELVING = 0x6404;
inline constexpr std::uint32_t UWM_STRIP_HPLP = 0x6405;
inline constexpr std::uint32_t UWM_STRIP_LIMITER = 0x6406;
inline constexpr std::uint32_t UWM_STRIP_POLARITY = 0x6407;
inline constexpr std::uint32_t UWM_STRIP_MUTE = 0x6408;
inline constexpr std::uint32_t UWM_STRIP_LOCK_TOGGLED = 0x6409;
inline constexpr std::uint32_t UWM_STRIP_OUTPUT_MODE = 0x640A;

// From the gain and limiter strips: wParam the channel.
inline constexpr std::uint32_t UWM_STRIP_POLARITY_TOGGLED = 0x6501;
inline constexpr std::uint32_t UWM_STRIP_MUTE_TOGGLED = 0x6502;
inline constexpr std::uint32_t UWM_LIMITER_CHANGED = 0x6503;
inline constexpr std::uint32_t UWM_LIMITER_EDITED = 0x6504;

// From an output strip: wParam its 1-based channel number.
inline constexpr std::uint32_t UWM_SELECT_CHANNEL = 0x7400;
inline constexpr std::uint32_t UWM_RENAME_CHANNEL = 0x7401;
// From an output delay control: wParam the output, from 0.
inline constexpr std::uint32_t UWM_OUTPUT_DELAY_CHANGED = 0x7500;
