#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// What the processors' bootloaders say and take on the line: identity banners, the firmware
// image each selects, and how an S-record image is cut into the lines it is sent in.
namespace bootloader {

inline constexpr std::size_t BANNER_BYTES = 27;
inline constexpr std::uint8_t ESCAPE = 0x1B;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t IGNORED = 'E';
inline constexpr std::string_view DOWNLOAD_COMMAND = "HEXDWL\r";
inline constexpr std::string_view RESET_COMMAND = "RST\r";
inline constexpr int BAUD = 57600;

struct Banner {
    std::string_view text;
    std::uint16_t firmware;  // "FIRMWARE" resource
};

// In the order they are compared.
inline constexpr std::array<Banner, 4> BANNERS{{
    {"Zelcomatics Bootloader v1.0", 267},
    {"Corvane-R10 BootM B01.01 H0", 318},
    {"Corvane-R20 BootM B01.01 H0", 320},
    {"Corvane-R40 BootM B01.01 H0", 294},
}};

// The firmware resource of the banner that fills `window` (compared as a whole), or 0.
std::uint16_t MatchBanner(std::span<const std::uint8_t, BANNER_BYTES> window);

// One line of an image: from `at` up to the next LF (not included; its CR is), or to the end
// of the image when no LF follows. `next` is where the following line starts.
struct Line {
    std::size_t at = 0;
    std::size_t size = 0;
    std::size_t next = 0;
};
// The line that starts at `at`; `at` must lie inside the image.
Line LineAt(std::span<const std::uint8_t> image, std::size_t at);
// True when the line holds no record: nothing, or its CR alone. The bootloader answers only
// records, so such a line is not sent.
bool IsEmptyLine(std::span<const std::uint8_t> image, const Line& line);

}  // namespace bootloader
