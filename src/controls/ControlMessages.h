#pragma once

#include <cstdint>

// What the custom controls report to the window that holds them. Values are fixed.
inline constexpr std::uint32_t UWM_NUMEDIT_CHANGED = 0x3400;  // sent: control id, 0
inline constexpr std::uint32_t UWM_ROUTE_SELECTED = 0x4400;   // posted: point index, selector
inline constexpr std::uint32_t UWM_FADER_CHANGED = 0x6500;    // sent: 0, value x 10
