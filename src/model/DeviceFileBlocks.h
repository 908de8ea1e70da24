#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "platform/CorvanixError.h"

class CByteStream;

// The blocks of device memory that both families' device files carry, and the pieces of their
// proposed file names.
namespace device_files {

inline constexpr const char* INVALID_FORMAT_TEXT = "Invalid file format.";

// A file that is not what its kind says: cut short, or a block of the wrong size.
class FileFormatError : public CorvanixError {
  public:
    FileFormatError() : CorvanixError(INVALID_FORMAT_TEXT) {}
};

// Device memory moves as little-endian words; files carry those bytes unchanged.
std::vector<std::uint8_t> BytesOfWords(std::span<const std::uint16_t> words);
std::vector<std::uint16_t> WordsOfBytes(std::span<const std::uint8_t> bytes);

// Reads a block that must hold exactly `size` bytes; any other size, or a file that ends
// inside it, throws FileFormatError. Nothing larger than `size` is ever allocated.
std::vector<std::uint8_t> ReadExactBlock(CByteStream& stream, std::size_t size);
void WriteBytesBlock(CByteStream& stream, std::span<const std::uint8_t> bytes);

// "%02d_%02d_%04d %02dh%02d" of a time in local time: day, month, year, hour, minute.
std::string FileNameTime(std::time_t time);

}  // namespace device_files
