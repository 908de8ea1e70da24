#pragma once

#include <cstdint>

// The shell's own window messages. Values are fixed.
inline constexpr std::uint32_t UWM_DEVICE_TILE_CLICKED = 0x2400;  // tile index, channel choice
// Sent to the equaliser block diagram when guest mode is entered: non-zero grants the guest
// the compressor.
inline constexpr std::uint32_t UWM_GUEST_COMPRESSOR_ACCESS = 0x2401;
inline constexpr std::uint32_t UWM_RTA_DESTROY = 0x5400;
inline constexpr std::uint32_t UWM_RTA_SHOW = 0x5401;  // non-zero shows, 0 hides
