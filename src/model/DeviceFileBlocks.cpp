/*
 * Converts device words to file bytes and back, and moves length-prefixed blocks through a
 * CByteStream. A block is a signed 32-bit byte count followed by its bytes: WriteBytesBlock
 * produces it, and ReadExactBlock accepts it only when the count equals the size its caller
 * expects.
 */
#include "model/DeviceFileBlocks.h"

#include <cstdio>
#include <limits>

#include "model/ByteStream.h"

namespace device_files {

std::vector<std::uint8_t> BytesOfWords(std::span<const std::uint16_t> words) {
    std::vector<std::uint8_t> bytes(2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Low byte first: 0x1234 is stored as 34 12.
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return bytes;
}

std::vector<std::uint16_t> WordsOfBytes(std::span<const std::uint8_t> bytes) {
    // The division drops an odd last byte, so five bytes give two words.
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return words;
}

std::vector<std::uint8_t> ReadExactBlock(CByteStream& stream, std::size_t size) {
    std::int32_t stored = 0;
    stream.ReadLong(stored);
    // The sign is tested before the cast, which would turn -1 into a huge size.
    if (stored < 0 || static_cast<std::size_t>(stored) != size) throw FileFormatError();
    std::vector<std::uint8_t> bytes(size);
    if (stream.Read(bytes.data(), size) != size) throw FileFormatError();
    return bytes;
}

void WriteBytesBlock(CByteStream& stream, std::span<const std::uint8_t> bytes) {
    // A larger size would not fit the signed count; the check comes before anything is written.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw CorvanixError("The block is too large for a file.");
    }
    stream.WriteLong(static_cast<std::int32_t>(bytes.size()));
    stream.Write(bytes.data(), bytes.size());
}

std::string FileNameTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d_%02d_%04d %02dh%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

}  // namespace device_files
