#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/MemBlock.h"

// Layout of a bus frame: five header words (serial number, device type, command word, payload
// count, header sum), the payload words, and the payload sum when there is a payload.
namespace frame {

inline constexpr std::size_t HEADER_WORDS = 5;
inline constexpr std::size_t WORD_SERIAL = 0;
inline constexpr std::size_t WORD_TYPE = 1;
inline constexpr std::size_t WORD_COMMAND = 2;
inline constexpr std::size_t WORD_COUNT = 3;
inline constexpr std::size_t WORD_HEADER_SUM = 4;
inline constexpr std::size_t FIRST_PAYLOAD_WORD = 5;

// Bytes of a frame that carries n payload words.
constexpr std::size_t FrameBytes(std::size_t n) { return n == 0 ? 10 : 12 + 2 * n; }

// Sum of 16-bit words modulo 65536: the one sum of frames, device blocks and device files.
std::uint16_t WordSum(std::span<const std::uint16_t> words);
// Of the little-endian words the bytes hold; an odd last byte belongs to no word.
std::uint16_t WordSum(std::span<const std::uint8_t> littleEndianWords);
// Of `count` words of the block from `firstWord`; words beyond the block count as 0.
std::uint16_t WordSum(const MemBlock& block, std::size_t firstWord, std::size_t count);

// Writes the whole frame into `block`, which must already be FrameBytes(payload.size()) long.
void Write(MemBlock& block, std::uint16_t serial, std::uint16_t type, std::uint16_t command,
           std::span<const std::uint16_t> payload);

// Sets the count word to n and recomputes both sums of a frame whose payload words are in
// place; the block must be FrameBytes(n) long.
void Seal(MemBlock& block, std::size_t n);

// Result codes of a reply check.
inline constexpr int CHECK_OK = 0;
inline constexpr int CHECK_HEADER_SUM = 2;
inline constexpr int CHECK_PAYLOAD_SUM = 3;

// Checks the sums of a complete reply of reply.Size() bytes: the header sum always, the
// payload sum when the reply is longer than an acknowledgement. Nothing else is compared.
int CheckReply(const MemBlock& reply);

}  // namespace frame
