/*
 * Recognises a bootloader by comparing a full 27-byte banner and cuts a firmware image into lines,
 * each Line giving the offset at which the following one starts.
 */
#include "bus/Bootloader.h"

#include <algorithm>

namespace bootloader {

std::uint16_t MatchBanner(std::span<const std::uint8_t, BANNER_BYTES> window) {
    for (const Banner& banner : BANNERS) {
        if (std::equal(
                window.begin(), window.end(), banner.text.begin(), banner.text.end(),
                [](std::uint8_t byte, char c) { return byte == static_cast<std::uint8_t>(c); })) {
            return banner.firmware;
        }
    }
    return 0;
}

Line LineAt(std::span<const std::uint8_t> image, std::size_t at) {
    const auto begin = image.begin() + static_cast<std::ptrdiff_t>(at);
    const auto lf = std::find(begin, image.end(), std::uint8_t{'\n'});
    Line line;
    line.at = at;
    line.size = static_cast<std::size_t>(lf - begin);
    // For "S1\r\nS2" at 0, size is 3 and next is 4; at 4 no LF follows, so next becomes 6, the
    // image size, which ends a walk.
    line.next = lf == image.end() ? image.size() : at + line.size + 1;
    return line;
}

bool IsEmptyLine(std::span<const std::uint8_t> image, const Line& line) {
    return line.size == 0 || (line.size == 1 && image[line.at] == '\r');
}

}  // namespace bootloader
