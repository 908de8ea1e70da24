/*
 * Maintains the directory's check word and accesses its 32-bit little-endian fields byte by byte,
 * so host byte order and alignment do not matter. The check word must be stored after the last
 * change to the words before it.
 */
#include "bus/PresetDirectory.h"

#include "bus/Frame.h"

namespace preset_directory {

std::uint16_t ComputeCheckWord(const MemBlock& image, std::size_t count) {
    // With two records the sum covers words 0 to 27, and the check word is word 28.
    return static_cast<std::uint16_t>(~frame::WordSum(image, 0, CheckWordIndex(count)));
}

void StoreCheckWord(MemBlock& image, std::size_t count) {
    image.SetWord(CheckWordIndex(count), ComputeCheckWord(image, count));
}

bool HasValidCheckWord(const MemBlock& image, std::size_t count) {
    return image.Word(CheckWordIndex(count)) == ComputeCheckWord(image, count);
}

std::uint32_t ReadLong(const MemBlock& image, std::size_t byteOffset) {
    if (byteOffset + 4 > image.Size()) return 0;
    const std::uint8_t* p = image.Data() + byteOffset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteLong(MemBlock& image, std::size_t byteOffset, std::uint32_t value) {
    if (byteOffset + 4 > image.Size()) return;
    std::uint8_t* p = image.Data() + byteOffset;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace preset_directory
