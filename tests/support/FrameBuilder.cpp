/*
 * Lays out bus frames word by word and turns bytes back into words, without any state between
 * calls.
 */
#include "support/FrameBuilder.h"

namespace {

void Put(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

}  // namespace

// Each sum is a 16-bit total that wraps at 65536, and the payload sum starts again from zero.
// Serial 1, type 2, command 3 and payload {5} give the words 1, 2, 3, 1, 7, 5, 5, which is 14
// bytes.
std::vector<std::uint8_t> FrameBuilder::Frame(std::uint16_t serial, std::uint16_t type,
                                              std::uint16_t command,
                                              const std::vector<std::uint16_t>& payload) {
    const auto count = static_cast<std::uint16_t>(payload.size());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(FrameLength(count));
    std::uint16_t sum = 0;
    for (std::uint16_t word : {serial, type, command, count}) {
        Put(bytes, word);
        sum = static_cast<std::uint16_t>(sum + word);
    }
    Put(bytes, sum);
    if (payload.empty()) return bytes;
    sum = 0;
    for (std::uint16_t word : payload) {
        Put(bytes, word);
        sum = static_cast<std::uint16_t>(sum + word);
    }
    Put(bytes, sum);
    return bytes;
}

std::vector<std::uint16_t> FrameBuilder::Words(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint16_t> words;
    words.reserve(bytes.size() / 2);
    // Comparing i + 1 avoids subtracting from a size of zero.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        words.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return words;
}
