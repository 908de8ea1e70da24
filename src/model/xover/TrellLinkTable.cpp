/*
 * Keeps the link groups as a table of bytes, one record per channel, in which a byte is the mask
 * of the channels linked for a function. ByteOf finds the byte for GetMask and SetMask, Members
 * turns a mask into global channels, and Load and Words convert the table from and to 16-bit
 * words. The last word is a checksum that Words recomputes, so after SetMask it is out of date
 * until Words is called.
 */
#include "model/xover/TrellLinkTable.h"

#include <algorithm>

#include "bus/Frame.h"

namespace {
// Functions that share a mask byte are listed once: 1 stands for the bands 1 to 8, 13 also for 14,
// and 23 also for 24.
constexpr std::array<int, 6> INPUT_FUNCTIONS{21, 0, 1, 13, 17, 28};
constexpr std::array<int, 10> OUTPUT_FUNCTIONS{21, 26, 11, 12, 1, 23, 17, 27, 16, 28};
}  // namespace

// Every byte of a record gets its channel's own bit, which links each channel to itself alone.
void CTrellLinkTable::Reset() {
    bytes_.fill(0);
    for (int k = 0; k < INPUTS; ++k) {
        const auto at = static_cast<long>(INPUT_RECORD_BYTES * static_cast<std::size_t>(k));
        std::fill_n(bytes_.begin() + at, INPUT_RECORD_BYTES, static_cast<std::uint8_t>(1u << k));
    }
    for (int k = 0; k < OUTPUTS; ++k) {
        const auto at =
            static_cast<long>(OUTPUT_RECORDS + OUTPUT_RECORD_BYTES * static_cast<std::size_t>(k));
        std::fill_n(bytes_.begin() + at, OUTPUT_RECORD_BYTES, static_cast<std::uint8_t>(1u << k));
    }
    // Called for its side effect of writing the checksum into bytes_; the returned words are not
    // needed.
    Words();
}

void CTrellLinkTable::Load(std::span<const std::uint16_t> words) {
    // Surplus words are ignored, and a short input leaves the rest of the table as it was.
    const std::size_t count = std::min(words.size(), WORDS);
    for (std::size_t i = 0; i < count; ++i) {
        bytes_[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes_[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
}

std::array<std::uint16_t, CTrellLinkTable::WORDS> CTrellLinkTable::Words() {
    std::array<std::uint16_t, WORDS> words{};
    // Stops one word early, as the last is the sum of the others. The low byte comes first: bytes
    // 0x01, 0x02 give 0x0201.
    for (std::size_t i = 0; i + 1 < WORDS; ++i)
        words[i] = static_cast<std::uint16_t>(bytes_[2 * i] | bytes_[2 * i + 1] << 8);
    const std::uint16_t sum = frame::WordSum(std::span(words).first(WORDS - 1));
    words[WORDS - 1] = sum;
    bytes_[2 * (WORDS - 1)] = static_cast<std::uint8_t>(sum & 0xFF);
    bytes_[2 * (WORDS - 1) + 1] = static_cast<std::uint8_t>(sum >> 8);
    return words;
}

int CTrellLinkTable::ByteOf(int channel, int id) {
    if (!IsChannel(channel)) return -1;
    int offset = -1;
    if (IsInput(channel)) {
        // All eight bands share one byte, so a mask set for one band holds for all of them.
        if (id >= 1 && id <= 8) {
            offset = 3;
        } else {
            switch (id) {
                case 28:
                    offset = 0;
                    break;
                case 21:
                    offset = 1;
                    break;
                case 0:
                    offset = 2;
                    break;
                case 13:
                case 14:
                    offset = 11;
                    break;
                case 17:
                    offset = 13;
                    break;
                case 22:
                    offset = 14;
                    break;
                default:
                    // A function without a byte on this side gives -1, which GetMask turns into 0
                    // and SetMask ignores.
                    return -1;
            }
        }
        return static_cast<int>(INPUT_RECORD_BYTES) * channel + offset;
    }
    if (id >= 1 && id <= 8) {
        offset = 6;
    } else {
        switch (id) {
            case 21:
                offset = 0;
                break;
            case 26:
                offset = 1;
                break;
            case 11:
                offset = 2;
                break;
            case 12:
                offset = 3;
                break;
            case 23:
            case 24:
                offset = 4;
                break;
            case 17:
                offset = 14;
                break;
            case 27:
                offset = 15;
                break;
            case 16:
                offset = 16;
                break;
            case 22:
                offset = 17;
                break;
            case 28:
                offset = 18;
                break;
            default:
                return -1;
        }
    }
    return static_cast<int>(OUTPUT_RECORDS) +
           static_cast<int>(OUTPUT_RECORD_BYTES) * (channel - INPUTS) + offset;
}

std::uint8_t CTrellLinkTable::GetMask(int channel, int id) const {
    const int at = ByteOf(channel, id);
    if (at < 0) return 0;
    const auto stored = bytes_[static_cast<std::size_t>(at)];
    // Stray bits are dropped on reading, and the own bit is always added, so 0 can only mean that
    // there is no such byte.
    return static_cast<std::uint8_t>((stored & SideBits(channel)) | OwnBit(channel));
}

void CTrellLinkTable::SetMask(int channel, int id, std::uint8_t mask) {
    const int at = ByteOf(channel, id);
    // Stored as given, and only for this channel; the bytes of the other members are not touched.
    if (at >= 0) bytes_[static_cast<std::size_t>(at)] = mask;
}

std::uint8_t CTrellLinkTable::OwnBit(int channel) {
    if (!IsChannel(channel)) return 0;
    // Bits count from 0 on each side, so input 2 and global channel 6 both give 0x04; a mask means
    // nothing without its channel.
    return static_cast<std::uint8_t>(1u << (IsInput(channel) ? channel : channel - INPUTS));
}

// The channel only selects the side and is not added by itself: mask 0x05 gives {0, 2} for an
// input and {4, 6} for an output.
std::vector<int> CTrellLinkTable::Members(int channel, std::uint8_t mask) {
    std::vector<int> members;
    if (!IsChannel(channel)) return members;
    const int first = IsInput(channel) ? 0 : INPUTS;
    const int count = IsInput(channel) ? INPUTS : OUTPUTS;
    for (int k = 0; k < count; ++k) {
        if ((mask >> k) & 1u) members.push_back(first + k);
    }
    return members;
}

std::span<const int> CTrellLinkTable::ChannelFunctions(int channel) {
    // The spans point to constants of static duration, so callers may keep them.
    if (IsInput(channel)) return INPUT_FUNCTIONS;
    return OUTPUT_FUNCTIONS;
}
