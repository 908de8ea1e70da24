#pragma once

#include <cstddef>
#include <cstdint>

// The crossover processors' device files: their kinds, their blocks and where in device memory
// the blocks come from. Every model of the family writes the R40 kinds.
inline constexpr std::uint32_t FILE_KIND_R40_BACKUP = 0x01000102;
inline constexpr std::uint32_t FILE_KIND_R40_BACKUP_V1 = 0x01000101;  // read and converted
inline constexpr std::uint32_t FILE_KIND_R40_PRESET = 0x02000102;
inline constexpr std::uint32_t FILE_KIND_R40_PRESET_V1 = 0x02000101;  // read and converted
inline constexpr std::uint32_t FILE_KIND_R40_DUMP = 0x03000001;       // written only

namespace trell_files {

// One stored preset: input image, output image, copies of the setup, owner and link blocks,
// then a sum word and its complement.
inline constexpr std::size_t PRESET_BYTES = 0x2300;
inline constexpr std::size_t PRESET_WORDS = PRESET_BYTES / 2;
inline constexpr std::size_t PRESET_SUM_WORD = 0x117E;
inline constexpr std::uint32_t PRESET_BASE_ADDRESS = 0x40E100;  // preset 1
constexpr std::uint32_t PresetAddress(int preset) {
    return PRESET_BASE_ADDRESS +
           static_cast<std::uint32_t>(PRESET_BYTES) * static_cast<std::uint32_t>(preset - 1);
}

// Backup: directory image, owner block B (scrambled), presets 2 to 50.
inline constexpr std::size_t DIRECTORY_BYTES = 1210;
inline constexpr std::size_t OWNER_B_BYTES = 18;
inline constexpr int BACKUP_PRESETS = 49;
inline constexpr std::uint32_t BACKUP_PRESETS_ADDRESS = PresetAddress(2);
inline constexpr std::size_t BACKUP_PRESETS_BYTES = BACKUP_PRESETS * PRESET_BYTES;

// Single preset: its directory record, then its preset block.
inline constexpr std::size_t RECORD_BYTES = 24;
inline constexpr std::uint32_t RECORDS_ADDRESS = 0x400A08;
constexpr std::uint32_t RecordAddress(int preset) {
    return RECORDS_ADDRESS +
           static_cast<std::uint32_t>(RECORD_BYTES) * static_cast<std::uint32_t>(preset - 1);
}

// Memory dump: the whole of device memory from the setup block up (scrambled).
inline constexpr std::uint32_t DUMP_ADDRESS = 0x400400;
inline constexpr std::size_t DUMP_BYTES = 0x7FC00;

inline constexpr const char* BACKUP_EXTENSION = "r40ap";
inline constexpr const char* BACKUP_FILTER =
    "Corvane-R40 device backup (*.r40ap)|*.r40ap|All Files (*.*)|*.*||";
inline constexpr const char* PRESET_EXTENSION = "r40sp";
inline constexpr const char* PRESET_FILTER =
    "Corvane-R40 single preset (*.r40sp)|*.r40sp|All Files (*.*)|*.*||";
inline constexpr const char* DUMP_EXTENSION = "r40d";
inline constexpr const char* DUMP_FILTER =
    "Corvane-R40 device dump (*.r40d)|*.r40d|All Files (*.*)|*.*||";

inline constexpr const char* INVALID_FORMAT_TEXT = "Invalid file format.";
inline constexpr const char* UNSUPPORTED_FORMAT_TEXT = "Unsupported file format.";
inline constexpr const char* WRONG_DEVICE_TEXT = "Wrong device type.";
inline constexpr const char* DEVICE_FAILED_TEXT =
    "The device did not answer. The transfer was not completed.";

}  // namespace trell_files
