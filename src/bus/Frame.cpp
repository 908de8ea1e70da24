/*
 * Builds and verifies bus frames, with one wrapping 16-bit sum behind both checks. Write lays down
 * the header and payload words and hands over to Seal, which fills in the count and then the sums.
 * CheckReply recomputes the sums the same way over what came back.
 */
#include "bus/Frame.h"

namespace frame {

namespace {
template <typename WordAt>
std::uint16_t Sum(std::size_t count, WordAt wordAt) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint16_t>(sum + wordAt(i));
    return sum;
}
}  // namespace

std::uint16_t WordSum(std::span<const std::uint16_t> words) {
    return Sum(words.size(), [&](std::size_t i) { return words[i]; });
}

std::uint16_t WordSum(std::span<const std::uint8_t> littleEndianWords) {
    return Sum(littleEndianWords.size() / 2, [&](std::size_t i) {
        return static_cast<std::uint16_t>(littleEndianWords[2 * i] | littleEndianWords[2 * i + 1]
                                                                         << 8);
    });
}

std::uint16_t WordSum(const MemBlock& block, std::size_t firstWord, std::size_t count) {
    return Sum(count, [&](std::size_t i) { return block.Word(firstWord + i); });
}

void Write(MemBlock& block, std::uint16_t serial, std::uint16_t type, std::uint16_t command,
           std::span<const std::uint16_t> payload) {
    block.SetWord(WORD_SERIAL, serial);
    block.SetWord(WORD_TYPE, type);
    block.SetWord(WORD_COMMAND, command);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        block.SetWord(FIRST_PAYLOAD_WORD + i, payload[i]);
    }
    Seal(block, payload.size());
}

void Seal(MemBlock& block, std::size_t n) {
    block.SetWord(WORD_COUNT, static_cast<std::uint16_t>(n));
    // The count is one of the four words under this sum, so it has to be stored first.
    block.SetWord(WORD_HEADER_SUM, WordSum(block, 0, WORD_HEADER_SUM));
    if (n > 0) block.SetWord(FIRST_PAYLOAD_WORD + n, WordSum(block, FIRST_PAYLOAD_WORD, n));
}

int CheckReply(const MemBlock& reply) {
    if (reply.Word(WORD_HEADER_SUM) != WordSum(reply, 0, WORD_HEADER_SUM)) {
        return CHECK_HEADER_SUM;
    }
    if (reply.Size() <= FrameBytes(0)) return CHECK_OK;
    // Twelve bytes are the header and the payload sum: a 20-byte reply gives n = 4, with its sum
    // in word 9. The length decides n; the reply's own count word is not consulted.
    const std::size_t n = (reply.Size() - 12) / 2;
    if (reply.Word(FIRST_PAYLOAD_WORD + n) != WordSum(reply, FIRST_PAYLOAD_WORD, n)) {
        return CHECK_PAYLOAD_SUM;
    }
    return CHECK_OK;
}

}  // namespace frame
