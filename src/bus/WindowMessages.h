#pragma once

#include <cstdint>

// The private window messages the core posts (device manager, devices, DSP functions, the
// workers of the progress dialog). Values are fixed. The messages of the user interface live
// with the layer that sends them: controls/ControlMessages.h, app/ShellMessages.h and each
// page folder's own.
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
// The guest-mode frames of a switch have been sent (wParam 1 on, 0 off): CSystem::OnGuestModeSent.
inline constexpr std::uint32_t UWM_GUEST_MODE_SENT = 0x1508;
inline constexpr std::uint32_t UWM_COMM_THREAD_FAILED = 0x1600;
// The controller download holds the port (wParam 1) or has given it back to the bus (wParam 0);
// lParam 0. The devices stay in their slots meanwhile.
inline constexpr std::uint32_t UWM_PORT_LENT = 0x1601;
