#pragma once

#include <cstdint>

// The ten lamp, key and mute masks of a crossover processor's status reply. Bit n of an input
// mask is input n, bit n of an output mask is output n + 1.
struct TrellStatusMasks {
    std::uint8_t inputSelect = 0;
    std::uint8_t inputGreen = 0;
    std::uint8_t inputRed = 0;
    std::uint8_t inputMute = 0;
    std::uint8_t outputSelect = 0;
    std::uint8_t outputGreen = 0;
    std::uint8_t outputRed = 0;
    std::uint8_t outputYellow = 0;
    std::uint8_t outputOrange = 0;
    std::uint8_t outputMute = 0;

    bool operator==(const TrellStatusMasks&) const = default;

    // From the reply words w1 to w4 (w0 is the status word).
    static TrellStatusMasks FromReply(std::uint16_t w1, std::uint16_t w2, std::uint16_t w3,
                                      std::uint16_t w4) {
        TrellStatusMasks m;
        m.inputSelect = static_cast<std::uint8_t>(w4 & 0x0F);
        m.outputSelect = static_cast<std::uint8_t>((w4 >> 4) & 0xFF);
        m.inputMute = static_cast<std::uint8_t>((w4 >> 12) & 0x0F);
        m.inputGreen = static_cast<std::uint8_t>(w3 & 0x0F);
        m.outputGreen = static_cast<std::uint8_t>((w3 >> 4) & 0xFF);
        m.inputRed = static_cast<std::uint8_t>(w2 & 0x0F);
        m.outputRed = static_cast<std::uint8_t>((w2 >> 4) & 0xFF);
        m.outputYellow = static_cast<std::uint8_t>(w1 & 0xFF);
        m.outputOrange = static_cast<std::uint8_t>(w1 >> 8);
        m.outputMute = static_cast<std::uint8_t>(((w3 >> 12) & 0x0F) | ((w2 >> 12) & 0x0F) << 4);
        return m;
    }

    // The state's 12-bit mute mask: inputs in bits 0-3, outputs in bits 4-11.
    std::uint16_t MuteMask() const {
        return static_cast<std::uint16_t>(inputMute | outputMute << 4);
    }
};
