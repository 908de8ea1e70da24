/*
 * Turns a backup or preset stream into byte blocks held in memory, with no device involved. Both
 * readers go the same way: header, file kind, device type, then the blocks in the order the file
 * stores them. A failed check returns its Outcome at once, and an error thrown while reading
 * becomes one through ReadFailure. The caller's image is filled as blocks arrive, so its content
 * counts only when the Outcome is Ok.
 */
#include "model/xover/TrellFileReaders.h"

#include <cstddef>
#include <span>

#include "bus/Frame.h"
#include "bus/PresetDirectory.h"
#include "model/DeviceFileHeader.h"
#include "model/FileScramble.h"
#include "model/xover/PresetConversion.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellFileFormat.h"
#include "platform/MemBlock.h"

namespace trell_files {
namespace {
namespace pd = preset_directory;

constexpr std::size_t OWNER_SUM_WORD = 8;

// A matching check word is not enough: the long at offset 0 must equal XO_VERSION too, so an
// undamaged directory of another version is refused.
bool IsSoundDirectory(const std::vector<std::uint8_t>& bytes) {
    const MemBlock image(bytes);
    return pd::HasValidCheckWord(image, CTrellDevice::PRESETS) &&
           pd::ReadLong(image, 0) == pd::XO_VERSION;
}

bool IsSoundOwnerBlock(const std::vector<std::uint8_t>& bytes) {
    // The sum follows the eight words it covers and is stored low byte first: 0x34 in byte 16 and
    // 0x12 in byte 17 give 0x1234.
    const std::uint16_t stored =
        static_cast<std::uint16_t>(bytes[2 * OWNER_SUM_WORD] | bytes[2 * OWNER_SUM_WORD + 1] << 8);
    return frame::WordSum(std::span(bytes).first(2 * OWNER_SUM_WORD)) == stored;
}
}  // namespace

Outcome ReadBackup(CByteStream& stream, std::uint16_t type, std::uint8_t start,
                   BackupImage& image) {
    DeviceFileHeader header;
    try {
        if (!header.Read(stream)) return {Result::InvalidFormat, {}};
        if (header.kind != FILE_KIND_R40_BACKUP && header.kind != FILE_KIND_R40_BACKUP_V1) {
            return {Result::UnsupportedFormat, {}};
        }
        // The serial number is not compared: a backup may go to another device of the type.
        if (header.deviceType != type) return {Result::WrongDeviceType, {}};
        image.directory = ReadExactBlock(stream, DIRECTORY_BYTES);
        image.owner = ReadExactBlock(stream, OWNER_B_BYTES);
        image.presets = ReadExactBlock(stream, BACKUP_PRESETS_BYTES);
    } catch (const CorvanixError& error) {
        return ReadFailure(error);
    }
    // Must come before the check below, because the owner block's sum is taken over the
    // unscrambled bytes.
    ScrambleBytes(image.owner, start);
    if (!IsSoundDirectory(image.directory) || !IsSoundOwnerBlock(image.owner)) {
        return {Result::InvalidFormat, {}};
    }
    const std::span<std::uint8_t> presets(image.presets);
    // Converts in place through the span. Index 0 is preset 2, and index 1, at byte 8960, is
    // preset 3.
    for (std::size_t i = 0; i < BACKUP_PRESETS; ++i) {
        ConvertPresetV1(header.kind, presets.subspan(i * PRESET_BYTES, PRESET_BYTES));
    }
    return {};
}

Outcome ReadPresetFile(CByteStream& stream, std::uint16_t type, PresetImage& image) {
    DeviceFileHeader header;
    try {
        if (!header.Read(stream)) return {Result::InvalidFormat, {}};
        if (header.kind != FILE_KIND_R40_PRESET && header.kind != FILE_KIND_R40_PRESET_V1) {
            return {Result::UnsupportedFormat, {}};
        }
        if (header.deviceType != type) return {Result::WrongDeviceType, {}};
        image.record = ReadExactBlock(stream, RECORD_BYTES);
        image.block = ReadExactBlock(stream, PRESET_BYTES);
    } catch (const CorvanixError& error) {
        return ReadFailure(error);
    }
    ConvertPresetV1(header.kind, image.block);
    return {};
}

}  // namespace trell_files
