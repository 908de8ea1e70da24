#pragma once

#include <bit>
#include <cstdint>
#include <vector>

// Packed values as the 32-bit patterns the device receives. Float equality takes -0.0 for
// +0.0, so packings are compared by these patterns.
template <typename Floats>
std::vector<std::uint32_t> BitsOf(const Floats& values) {
    std::vector<std::uint32_t> bits;
    for (float v : values) bits.push_back(std::bit_cast<std::uint32_t>(v));
    return bits;
}

inline constexpr std::uint32_t kNegativeZeroBits = 0x80000000u;
