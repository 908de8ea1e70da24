/*
 * Builds the expected bytes of backup and single-preset files for tests to compare with or load.
 * Both kinds share a 12-byte head, followed by blocks that each carry their size in front.
 * Integers go out high byte first, whereas block contents are copied unchanged except for the
 * owner block, which is scrambled.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "model/FileScramble.h"

// Crossover device files put together byte by byte, independently of the code that writes
// them: big-endian head and sizes, blocks as given.
namespace trell_file_builder {

using Bytes = std::vector<std::uint8_t>;

inline void Put32(Bytes& out, std::uint32_t v) {
    // The counter must be signed: it ends the loop by going to -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
// An empty block still writes its size, as four zero bytes.
inline void PutBlock(Bytes& out, const Bytes& block) {
    Put32(out, static_cast<std::uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
}
inline Bytes Head(std::uint32_t kind, std::uint16_t serial, std::uint16_t type) {
    Bytes out;
    Put32(out, 0x5AA5A55A);
    Put32(out, kind);
    Put16(out, serial);
    Put16(out, type);
    return out;
}
// Byte i XOR (start + i).
inline Bytes Scrambled(Bytes bytes, std::uint8_t start) {
    // The key wraps at 256: from 0xFE it runs 0xFE, 0xFF, 0x00. A second pass with the same start
    // restores the bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ static_cast<std::uint8_t>(start + i));
    }
    return bytes;
}

struct Backup {
    std::uint32_t kind = 0x01000102;
    std::uint16_t serial = 21;
    std::uint16_t type = 2;
    Bytes directory;
    Bytes owner;  // as in the device; scrambled here
    Bytes presets;
    std::uint8_t start = DEFAULT_SCRAMBLE_START;

    // The block order is part of the format, since blocks carry no tag.
    Bytes File() const {
        Bytes out = Head(kind, serial, type);
        PutBlock(out, directory);
        PutBlock(out, Scrambled(owner, start));
        PutBlock(out, presets);
        return out;
    }
};

struct SinglePreset {
    std::uint32_t kind = 0x02000102;
    std::uint16_t serial = 21;
    std::uint16_t type = 2;
    Bytes record;
    Bytes block;

    Bytes File() const {
        Bytes out = Head(kind, serial, type);
        PutBlock(out, record);
        PutBlock(out, block);
        return out;
    }
};

}  // namespace trell_file_builder
