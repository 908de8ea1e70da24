#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bus frames as a processor sends them, built independently of the bus code so that tests can
// check it: five header words (serial number, device type, command word, payload count, header
// sum), the payload words and, when there is a payload, the payload sum; every word low byte first.
class FrameBuilder {
  public:
    // Bytes of a frame whose count word is `count`.
    static std::size_t FrameLength(std::uint16_t count) {
        return count == 0 ? 10 : 12 + 2 * static_cast<std::size_t>(count);
    }

    // A whole frame with both sums right.
    static std::vector<std::uint8_t> Frame(std::uint16_t serial, std::uint16_t type,
                                           std::uint16_t command,
                                           const std::vector<std::uint16_t>& payload = {});

    // The 10-byte acknowledgement.
    static std::vector<std::uint8_t> Ack(std::uint16_t serial, std::uint16_t type,
                                         std::uint16_t command) {
        return Frame(serial, type, command);
    }

    // The little-endian words of `bytes`; an odd last byte is left out.
    static std::vector<std::uint16_t> Words(const std::vector<std::uint8_t>& bytes);
};
