#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "support/SimulatedEqualiserPeer.h"

// Reading the simulated M20's memory in the pages' tests.

// 32-bit value `index` of channel 0's configuration image, as a float (low word first).
inline float ImageFloat(const SimulatedEqualiserPeer& peer, std::uint32_t index,
                        std::uint32_t image = SimulatedEqualiserPeer::CHANNEL0_IMAGE) {
    const std::vector<std::uint16_t> w = peer.Words(image + 4 * index, 2);
    return std::bit_cast<float>(static_cast<std::uint32_t>(w[0]) | static_cast<std::uint32_t>(w[1])
                                                                       << 16);
}
inline std::uint32_t ImageWord32(const SimulatedEqualiserPeer& peer, std::uint32_t index) {
    const std::vector<std::uint16_t> w =
        peer.Words(SimulatedEqualiserPeer::CHANNEL0_IMAGE + 4 * index, 2);
    return static_cast<std::uint32_t>(w[0]) | static_cast<std::uint32_t>(w[1]) << 16;
}
inline std::uint16_t StateWord(const SimulatedEqualiserPeer& peer, std::uint32_t word) {
    return peer.Words(SimulatedEqualiserPeer::STATE_BLOCK + 2 * word, 1).front();
}
