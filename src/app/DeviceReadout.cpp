/*
 * Turns raw words of a device into the short texts that the pages print. Each function works only
 * on its arguments and returns a new string, so nothing here touches the bus or keeps state. The
 * helpers split an identity word into its two bytes or join two words into one version number.
 */
#include "app/DeviceReadout.h"

#include <cstdio>

namespace {
template <class... Args>
std::string Format(const char* format, Args... args) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n < 0 ? 0 : static_cast<std::size_t>(n));
}

int High(std::uint16_t word) { return word >> 8; }
int Low(std::uint16_t word) { return word & 0xFF; }
// A version made of two identity words, high word first; the front controller keeps it in
// 16 bits, so the high word's own high byte falls away.
int Version16(std::uint16_t high, std::uint16_t low) {
    // With high 0x0102 and low 0x0003 the sum is 0x10203, and the cast keeps 0x0203, which prints
    // as 515.
    return static_cast<std::uint16_t>(high * 256u + low);
}
}  // namespace

std::string DeviceIdentityText(const std::array<std::uint16_t, 43>& w) {
    std::string text = Format("Serial Number\n   %05d\n\n", static_cast<int>(w[0]));
    text += Format("FUJ : %d/%02x.%02x\n", static_cast<int>(w[2]), High(w[3]), Low(w[3]));
    text += Format("DSP :%d\n", static_cast<int>(w[21]));
    text += Format("PIC :%d-%d-%02X.%02X\n", Version16(w[34], w[35]), Version16(w[38], w[39]),
                   static_cast<int>(w[40]), static_cast<int>(w[41]));
    text += "Battery :";
    const char first = static_cast<char>(High(w[33]));
    const char second = static_cast<char>(Low(w[33]));
    // A zero first character leaves the text at "Battery :", without the dot. A zero second one
    // comes too late for that: 0x4100 gives "Battery :A.".
    if (first == '\0') return text;
    text += first;
    text += '.';
    if (second != '\0') text += second;
    return text;
}

std::string CommErrorText(std::uint32_t errors) { return std::to_string(errors); }

std::string StatusWordText(std::uint32_t status) {
    char text[16];
    // Four digits are the least width, not a limit: 0x1F becomes 0x001F, while 0x12345 keeps its
    // five digits.
    std::snprintf(text, sizeof text, "0x%04X", status);
    return text;
}
