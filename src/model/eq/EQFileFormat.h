/*
 * Holds the constants that describe the equaliser's two preset file kinds: their kind numbers,
 * section sizes, dialog filters and the texts shown during or after a transfer.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The equaliser's preset files: all presets (m20ap) and one preset (m20sp).
namespace eq_files {

// The two kinds share their low bytes and differ only in the top byte, 1 against 2.
inline constexpr std::uint32_t FILE_KIND_M20_ALL_PRESETS = 0x01000003;
inline constexpr std::uint32_t FILE_KIND_M20_PRESET = 0x02000003;

inline constexpr std::size_t ALL_DIRECTORY_BYTES = 0x400;
// Both totals stand for 41 entries: 0x29000 / PRESET_BYTES and 0x2900 / STATE_BYTES each give 41.
// Change them together, or presets and states no longer pair up.
inline constexpr std::size_t ALL_PRESETS_BYTES = 0x29000;
inline constexpr std::size_t ALL_STATES_BYTES = 0x2900;
inline constexpr std::size_t RECORD_BYTES = 0x18;
inline constexpr std::size_t PRESET_BYTES = 0x1000;
inline constexpr std::size_t STATE_BYTES = 0x100;

inline constexpr const char* ALL_EXTENSION = "m20ap";
// Pairs of description and pattern separated by bars, closed by a double bar. The pattern repeats
// ALL_EXTENSION, so the two must change together.
inline constexpr const char* ALL_FILTER =
    "Corvane-M20 all presets (*.m20ap)|*.m20ap|All Files (*.*)|*.*||";
inline constexpr const char* PRESET_EXTENSION = "m20sp";
inline constexpr const char* PRESET_FILTER =
    "Corvane-M20 single preset (*.m20sp)|*.m20sp|All Files (*.*)|*.*||";

inline constexpr const char* ALL_TO_DISK_TEXT = "Copying presets from the device to disk...";
inline constexpr const char* ALL_TO_DEVICE_TEXT = "Copying presets from disk to the device...";
inline constexpr const char* PRESET_TO_DISK_TEXT = "Copying preset from the device to disk...";
inline constexpr const char* PRESET_TO_DEVICE_TEXT = "Copying preset from disk to the device...";

inline constexpr const char* INVALID_FORMAT_TEXT = "Invalid file format.";
inline constexpr const char* OLD_FORMAT_TEXT = "Old file format.";
inline constexpr const char* UNSUPPORTED_FORMAT_TEXT = "Unsupported file format.";
inline constexpr const char* WRONG_DEVICE_TEXT = "Wrong device type.";
inline constexpr const char* DEVICE_FAILED_TEXT =
    "The device did not answer. The transfer was not completed.";

}  // namespace eq_files
