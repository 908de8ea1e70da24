#pragma once

#include <cstdint>

class CByteStream;

// The high byte of a device file's kind word.
enum class DeviceFileKind : std::uint8_t {
    AllPresets = 1,  // all presets, or a backup
    SinglePreset = 2,
    MemoryDump = 3,
};

// The kind word: the kind in the high byte, the family and format version in the low three.
constexpr std::uint32_t MakeFileKind(DeviceFileKind kind, std::uint32_t version) {
    return (static_cast<std::uint32_t>(kind) << 24) | (version & 0xFFFFFFu);
}
constexpr std::uint8_t FileKindOf(std::uint32_t kindWord) {
    return static_cast<std::uint8_t>(kindWord >> 24);
}
constexpr std::uint32_t FileVersionOf(std::uint32_t kindWord) { return kindWord & 0xFFFFFFu; }

// The head of every device file: magic, kind word, and the two address words of the device the
// file was taken from. The blocks of the file kind follow it.
struct DeviceFileHeader {
    static constexpr std::uint32_t kMagic = 0x5AA5A55A;

    std::uint32_t kind = 0;
    std::uint16_t serialNumber = 0;
    std::uint16_t deviceType = 0;

    void Write(CByteStream& stream) const;

    // Reads the magic and, when it matches, the rest of the head. Returns false, having read
    // only the magic, for a file that is not a device file; throws CorvanixError when the file
    // ends inside the head, leaving the fields as they were.
    bool Read(CByteStream& stream);

    bool operator==(const DeviceFileHeader&) const = default;
};
