#pragma once

#include <cstdint>

// The program's private window messages. Values are fixed: pages, controls and the core agree
// on them.
inline constexpr std::uint32_t UWM_LIVE_DATA = 0x1400;
inline constexpr std::uint32_t UWM_GRAPHIC_EQ_CHANGED = 0x1401;
inline constexpr std::uint32_t UWM_PARAMETRIC_CHANGED = 0x1402;
inline constexpr std::uint32_t UWM_BASS_CHANGED = 0x1403;
inline constexpr std::uint32_t UWM_TREBLE_CHANGED = 0x1404;
inline constexpr std::uint32_t UWM_HIGH_PASS_CHANGED = 0x1405;
inline constexpr std::uint32_t UWM_LOW_PASS_CHANGED = 0x1406;
inline constexpr std::uint32_t UWM_COMPRESSOR_CHANGED = 0x1407;
inline constexpr std::uint32_t UWM_HARD_LIMITER_CHANGED = 0x1408;
inline constexpr std::uint32_t UWM_GAIN_CHANGED = 0x1409;
inline constexpr std::uint32_t UWM_PINK_NOISE_CHANGED = 0x140A;
inline constexpr std::uint32_t UWM_ROUTING_CHANGED = 0x140B;
inline constexpr std::uint32_t UWM_TRELL_LIMITER_CHANGED = 0x140D;
inline constexpr std::uint32_t UWM_INPUT_SOURCE_CHANGED = 0x140E;
inline constexpr std::uint32_t UWM_TRELL_PARAMETRIC_CHANGED = 0x140F;

inline constexpr std::uint32_t UWM_ACTIVE_DEVICE_CHANGED = 0x1500;
inline constexpr std::uint32_t UWM_DEVICE_ADDED = 0x1501;
inline constexpr std::uint32_t UWM_DEVICE_REMOVED = 0x1502;
inline constexpr std::uint32_t UWM_DEVICE_STATUS_CHANGED = 0x1503;
inline constexpr std::uint32_t UWM_DEVICES_REORDERED = 0x1504;
inline constexpr std::uint32_t UWM_DEVICE_STATE_CHANGED = 0x1505;
inline constexpr std::uint32_t UWM_DEVICE_DESELECTED = 0x1506;
inline constexpr std::uint32_t UWM_DEVICE_DETACHED = 0x1507;
inline constexpr std::uint32_t UWM_COMM_THREAD_FAILED = 0x1600;

inline constexpr std::uint32_t UWM_DEVICE_TILE_CLICKED = 0x2400;
inline constexpr std::uint32_t UWM_NUMEDIT_CHANGED = 0x3400;
inline constexpr std::uint32_t UWM_ROUTE_SELECTED = 0x4400;
inline constexpr std::uint32_t UWM_RTA_DESTROY = 0x5400;
inline constexpr std::uint32_t UWM_RTA_SHOW = 0x5401;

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

inline constexpr std::uint32_t UWM_FADER_CHANGED = 0x6500;
inline constexpr std::uint32_t UWM_STRIP_POLARITY_TOGGLED = 0x6501;
inline constexpr std::uint32_t UWM_STRIP_MUTE_TOGGLED = 0x6502;
inline constexpr std::uint32_t UWM_LIMITER_CHANGED = 0x6503;
inline constexpr std::uint32_t UWM_LIMITER_EDITED = 0x6504;

inline constexpr std::uint32_t UWM_SELECT_CHANNEL = 0x7400;
inline constexpr std::uint32_t UWM_RENAME_CHANNEL = 0x7401;
inline constexpr std::uint32_t UWM_OUTPUT_DELAY_CHANGED = 0x7500;
inline constexpr std::uint32_t UWM_PROGRESS_START = 0x8400;
