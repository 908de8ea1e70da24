#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/MemBlock.h"

// The preset directory image as it lies in device memory: an 8-byte head, one 24-byte record
// per preset and a check word, the complement of the 16-bit sum of every word before it.
namespace preset_directory {

inline constexpr std::size_t IMAGE_BYTES = 2048;
inline constexpr std::size_t HEAD_BYTES = 8;
inline constexpr std::size_t RECORD_BYTES = 24;
inline constexpr std::size_t NAME_BYTES = 18;

inline constexpr std::uint32_t EQ_BASE_ADDRESS = 0x402200;
inline constexpr std::uint32_t XO_BASE_ADDRESS = 0x400A00;
inline constexpr std::uint32_t XO_VERSION = 0x01000000;

constexpr std::size_t RecordOffset(std::size_t index) { return HEAD_BYTES + RECORD_BYTES * index; }
// Word index of the check word for `count` records.
constexpr std::size_t CheckWordIndex(std::size_t count) { return 4 + 12 * count; }
// Words of a whole directory read: head, records and check word.
constexpr std::size_t ImageWords(std::size_t count) { return CheckWordIndex(count) + 1; }

std::uint16_t ComputeCheckWord(const MemBlock& image, std::size_t count);
void StoreCheckWord(MemBlock& image, std::size_t count);
bool HasValidCheckWord(const MemBlock& image, std::size_t count);

std::uint32_t ReadLong(const MemBlock& image, std::size_t byteOffset);
void WriteLong(MemBlock& image, std::size_t byteOffset, std::uint32_t value);

}  // namespace preset_directory
