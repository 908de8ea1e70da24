#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CSystem;
class CTrellDevice;
class ProgressTask;
class ResourceStore;

// The crossover processors' firmware transfers over the ordinary bus: the DSP download with its
// factory reset (CTrellDevice::DownloadDSPFirmware) and the front controller's upload, line by
// line, under the progress dialog.
namespace trell_firmware {

// Device memory of the download (byte addresses).
inline constexpr std::uint32_t INPUT_MAP_ADDRESS = 0x401200;
inline constexpr std::uint32_t OUTPUT_MAP_ADDRESS = 0x401700;
inline constexpr std::uint32_t INPUT_MAP_SUM_ADDRESS = 0x401C00;
inline constexpr std::uint32_t OUTPUT_MAP_SUM_ADDRESS = 0x401C02;
// Word counts of programs 278 and 279, then their word sums.
inline constexpr std::uint32_t PROGRAM_CHECK_ADDRESS = 0x401C04;
// The marker pair: {0x001A, 0} first, then 0xFFE5 into its second word last.
inline constexpr std::uint32_t MARKER_ADDRESS = 0x401C0C;
inline constexpr std::uint32_t MARKER_DONE_ADDRESS = 0x401C0E;
inline constexpr std::uint16_t MARKER_START = 0x001A;
inline constexpr std::uint16_t MARKER_DONE = 0xFFE5;
inline constexpr std::uint32_t INPUT_PROGRAM_ADDRESS = 0x402100;
inline constexpr std::uint32_t OUTPUT_PROGRAM_ADDRESS = 0x406100;
// The second default form of each configuration image (the first lies at the image itself).
inline constexpr std::uint32_t INPUT_SECOND_FORM_ADDRESS = 0x40C100;
inline constexpr std::uint32_t OUTPUT_SECOND_FORM_ADDRESS = 0x40D100;

inline constexpr std::uint16_t INPUT_PROGRAM_ID = 278;
inline constexpr std::uint16_t OUTPUT_PROGRAM_ID = 279;
inline constexpr std::uint16_t FRONT_FIRMWARE_ID = 296;

inline constexpr int DOWNLOAD_STEPS = 30;  // the download window's bar runs 0 to 30
inline constexpr const char* DOWNLOAD_CAPTION = "Firmware update - dsp engine";
inline constexpr const char* DOWNLOAD_TEXT = "Downloading DSP firmware, please wait...";
inline constexpr const char* DOWNLOAD_FAILED = "The DSP firmware download failed.";
inline constexpr const char* UPLOAD_CAPTION = "Firmware update - front controller";
inline constexpr const char* UPLOAD_INITIALIZING = "Initializing Upload...";
inline constexpr const char* UPLOAD_RUNNING = "Uploading firmware...";
inline constexpr const char* UPLOAD_DONE = "Done...";

// One line of the firmware text: its first byte and its length without the line end.
struct TextLine {
    std::size_t begin;
    std::size_t length;
    bool operator==(const TextLine&) const = default;
};

// The program's images when they hold both DSP programs, else null.
const ResourceStore* ProgramsOf(CSystem* system);

// The lines of a text whose lines end in LF, a CR before the LF not counted as part of the
// line. A last line without a line end is a line too; nothing is read beyond the text.
std::vector<TextLine> SplitLines(std::span<const std::uint8_t> text);

// The front controller's upload worker, on the progress dialog's thread: start frame, one frame
// per line of "FIRMWARE" 296, end frame. The first failed frame or an abort ends it, and every
// way out sends the end frame and resumes polling; nothing escapes it.
void UploadFrontFirmware(ProgressTask& task, CTrellDevice& device);

}  // namespace trell_firmware
