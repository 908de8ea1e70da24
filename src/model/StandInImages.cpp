/*
 * Builds byte images and S-record texts of set sizes from a readable marker followed by
 * pseudo-random filler, so that an id gives the same output on each call. DspProgram returns plain
 * bytes; the two firmware functions write an S0 title, data records through AppendData and an S8
 * end record, with SRecord forming each line. One Sequence runs through a whole image, so changing
 * the order or size of its areas changes the filler that comes after.
 */
#include "model/StandInImages.h"

#include <stdexcept>
#include <string_view>

namespace standin {
namespace {

constexpr char HEX[] = "0123456789ABCDEF";
constexpr std::size_t RECORD_DATA_BYTES = 32;

// Front-controller layout: a 16-bit area in S1 records, a paged area above 64 KiB in S2.
constexpr std::uint32_t S1_START = 0xC000;
// 0x2000 bytes from 0xC000 end at 0xDFFF, within the 16-bit address of an S1 record.
constexpr std::size_t S1_BYTES = 0x2000;
constexpr std::uint32_t S2_START = 0x10000;
constexpr std::size_t S2_BYTES = 0x1000;
// Main controllers: one flash area in S2 records.
constexpr std::uint32_t CONTROLLER_START = 0x20000;

// A fixed sequence so that every build makes the same bytes.
class Sequence {
  public:
    // A xorshift state of zero would stay zero, hence the low bit is set. An even seed and the odd
    // one after it therefore start the same sequence, as for ids 278 and 279.
    explicit Sequence(std::uint32_t seed) : state_(seed | 1u) {}
    std::uint8_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<std::uint8_t>(state_ >> 24);
    }

  private:
    std::uint32_t state_;
};

void AppendHex(std::string& text, std::uint32_t value, int digits) {
    // Highest digit first; bits above the digits asked for are dropped, so 0x1234 in 2 digits
    // gives 34.
    for (int d = digits - 1; d >= 0; --d) text += HEX[(value >> (4 * d)) & 0xF];
}

int AddressBytes(int type) {
    switch (type) {
        case 0:
        case 1:
        case 5:
        case 9:
            return 2;
        case 2:
        case 8:
            return 3;
        case 3:
        case 7:
            return 4;
        default:
            throw std::invalid_argument("no such S-record type");
    }
}

// Data records of `bytes` bytes from `start`, RECORD_DATA_BYTES to a line.
// The area opens with `marker`, then takes bytes of the sequence.
void AppendData(std::string& text, int type, std::uint32_t start, std::size_t bytes,
                std::string_view marker, Sequence& sequence) {
    std::vector<std::uint8_t> data;
    for (std::size_t at = 0; at < bytes; at += RECORD_DATA_BYTES) {
        data.clear();
        for (std::size_t i = 0; i < RECORD_DATA_BYTES && at + i < bytes; ++i) {
            // Counts from the start of the area and not of the line, so a marker longer than one
            // record would run on into the next. The sequence is drawn on only past the marker.
            const std::size_t k = at + i;
            data.push_back(k < marker.size() ? static_cast<std::uint8_t>(marker[k])
                                             : sequence.Next());
        }
        text += SRecord(type, start + static_cast<std::uint32_t>(at), data);
        text += "\r\n";
    }
}

}  // namespace

std::string SRecord(int type, std::uint32_t address, std::span<const std::uint8_t> data) {
    // Comes first because it throws for a type outside 0 to 9, which keeps the type to the one
    // digit written below.
    const int addressBytes = AddressBytes(type);
    // The count byte holds at most 255: 4 address bytes, 250 data bytes and the checksum.
    if (data.size() > 250) throw std::invalid_argument("S-record data too long");
    const auto count = static_cast<std::uint32_t>(addressBytes + data.size() + 1);
    // The count takes in address, data and checksum but not itself. Type 8 at 0xC000 without data
    // has count 4 and sum 04 + C0 = C4, whose complement is 3B: S80400C0003B.
    std::uint32_t sum = count;
    for (int b = 0; b < addressBytes; ++b) sum += (address >> (8 * b)) & 0xFF;
    for (std::uint8_t byte : data) sum += byte;

    std::string line = "S";
    line += static_cast<char>('0' + type);
    AppendHex(line, count, 2);
    AppendHex(line, address, 2 * addressBytes);
    for (std::uint8_t byte : data) AppendHex(line, byte, 2);
    AppendHex(line, ~sum & 0xFF, 2);
    return line;
}

std::vector<std::uint8_t> DspProgram(std::uint16_t id) {
    std::size_t size = 0;
    if (id == INPUT_PROGRAM_ID) {
        size = INPUT_PROGRAM_BYTES;
    } else if (id == OUTPUT_PROGRAM_ID) {
        size = OUTPUT_PROGRAM_BYTES;
    } else if (id == EQ_PROGRAM0_ID) {
        size = EQ_PROGRAM0_BYTES;
    } else if (id == EQ_PROGRAM1_ID) {
        size = EQ_PROGRAM1_BYTES;
    } else {
        throw std::invalid_argument("no stand-in for this DSP program");
    }
    const std::string head =
        "CORVANIX STAND-IN DSP PROGRAM " + std::to_string(id) + " - NOT A PROCESSOR PROGRAM";
    std::vector<std::uint8_t> image(head.begin(), head.end());
    // Adds one zero to an odd length and two to an even one, so at least one zero follows the
    // text: with a three-digit id, 59 characters become 60 bytes.
    image.resize(image.size() + 2 - image.size() % 2, 0);  // the words start on an even byte
    Sequence sequence(0x5EED0000u + id);
    while (image.size() < size) image.push_back(sequence.Next());
    return image;
}

std::string FrontFirmware() {
    const std::string title = "CORVANIX STAND-IN FRONT CONTROLLER FIRMWARE 296";
    std::string text =
        SRecord(0, 0, std::span(reinterpret_cast<const std::uint8_t*>(title.data()), title.size()));
    text += "\r\n";
    Sequence sequence(0xF12E0296u);
    AppendData(text, 1, S1_START, S1_BYTES, "STAND-IN, NOT FOR A PROCESSOR", sequence);
    AppendData(text, 2, S2_START, S2_BYTES, "STAND-IN PAGED AREA", sequence);
    // The address of an S8 record is the one at which execution starts.
    text += SRecord(8, S1_START, {});
    text += "\r\n";
    return text;
}

std::string ControllerFirmware(std::uint16_t id) {
    // Data bytes that give about the size of the processor's own image.
    std::size_t bytes = 0;
    if (id == EQ_CONTROLLER_ID) {
        bytes = 0x8A00;
    } else if (id == R10_CONTROLLER_ID || id == R20_CONTROLLER_ID || id == R40_CONTROLLER_ID) {
        // From CONTROLLER_START this reaches 0x3DDFF, which fits the three address bytes of an S2
        // record.
        bytes = 0x1DE00;
    } else {
        throw std::invalid_argument("no stand-in for this controller firmware");
    }
    const std::string title = "CORVANIX STAND-IN MAIN CONTROLLER FIRMWARE " + std::to_string(id);
    std::string text =
        SRecord(0, 0, std::span(reinterpret_cast<const std::uint8_t*>(title.data()), title.size()));
    text += "\r\n";
    Sequence sequence(0xC0270000u + id);
    AppendData(text, 2, CONTROLLER_START, bytes, "STAND-IN, NOT FOR A PROCESSOR", sequence);
    text += SRecord(8, CONTROLLER_START, {});
    text += "\r\n";
    return text;
}

}  // namespace standin
