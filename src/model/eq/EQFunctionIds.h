#pragma once

#include <cstdint>

// Function ids of an equaliser channel: the index of each function object in its channel.
namespace eq {
inline constexpr std::uint16_t FUNC_GRAPHIC_EQ = 0;
inline constexpr std::uint16_t FUNC_PARAMETRIC_1 = 1;  // bands 1 to 10: ids 1 to 10
inline constexpr std::uint16_t FUNC_HIGH_PASS = 11;
inline constexpr std::uint16_t FUNC_LOW_PASS = 12;
inline constexpr std::uint16_t FUNC_BASS = 13;
inline constexpr std::uint16_t FUNC_TREBLE = 14;
inline constexpr std::uint16_t FUNC_COMPRESSOR = 15;
inline constexpr std::uint16_t FUNC_LIMITER = 16;
inline constexpr std::uint16_t FUNC_GAIN = 17;
inline constexpr std::uint16_t FUNC_PINK_NOISE = 18;
inline constexpr std::uint16_t FUNC_ROUTING = 19;

}  // namespace eq
