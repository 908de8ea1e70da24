/*
 * Builds and edits the in-memory image of a crossover processor's setup block. All field access
 * goes through Byte and SetByte, on which the word and long versions are built, so the
 * little-endian layout and the bounds check are each settled in one place. The setters leave the
 * two sums alone: call StoreSums after the last change, as FactoryBlock does.
 */
#include "model/xover/TrellSetupBlock.h"

#include <span>

#include "bus/BusConstants.h"
#include "bus/Frame.h"

namespace trell_setup {

namespace {
constexpr std::size_t FIRST_SUM_WORDS = FIRST_SUM / 2;
// The sums cover 19 words from word 0 and 98 words from word 128. Each is stored right behind its
// range and so never counts itself.
constexpr std::size_t SECOND_SUM_FIRST = SECOND_HALF / 2;
constexpr std::size_t SECOND_SUM_WORDS = (SECOND_SUM - SECOND_HALF) / 2;

std::uint16_t Sum(const Block& block, std::size_t first, std::size_t count) {
    return frame::WordSum(std::span<const std::uint16_t>(block).subspan(first, count));
}
}  // namespace

// FactoryBlock copies LABEL_BYTES characters without checking the length, so each label must have
// exactly 16.
std::string ModelLabel(std::uint16_t deviceType) {
    switch (deviceType) {
        case DEVICE_TYPE_R40:
            return "Nolt Corvane-R40";
        case DEVICE_TYPE_R10:
            return "Nolt Corvane-R10";
        case DEVICE_TYPE_R20:
            return "Nolt Corvane-R20";
        default:
            return "----------------";
    }
}

Block FactoryBlock(std::uint16_t deviceType) {
    // Fields not set below stay 0.
    Block block{};
    SetWord(block, 0x00, 5);
    SetByte(block, NOMINAL_LEVELS, 5);
    SetByte(block, DELAY_UNIT, 1);
    SetByte(block, DELAY_TEMPERATURE, 220);
    SetByte(block, CURRENT_PRESET, 1);
    SetByte(block, LED_BRIGHTNESS, 2);
    SetWord(block, 0x0C, 45);
    SetWord(block, 0x0E, 40);
    const std::string label = ModelLabel(deviceType);
    for (std::size_t i = 0; i < LABEL_BYTES; ++i) {
        SetByte(block, LABEL + i, static_cast<std::uint8_t>(label[i]));
    }
    SetWord(block, SECOND_HALF, 3);
    SetLong(block, ROUTING, 0x88442211);
    SetWord(block, GAIN_BLOCK_WORD, 10);
    SetWord(block, MUTE, 0x0FF0);  // every output muted
    const std::string name = "Label   ";
    // Twelve names of 8 bytes fill 0x164 to 0x1C3, right up to the second sum.
    for (std::size_t ch = 0; ch < CHANNELS; ++ch) {
        for (std::size_t i = 0; i < NAME_BYTES; ++i) {
            SetByte(block, NAMES + NAME_BYTES * ch + i, static_cast<std::uint8_t>(name[i]));
        }
    }
    StoreSums(block);
    return block;
}

void StoreSums(Block& block) {
    block[FIRST_SUM / 2] = Sum(block, 0, FIRST_SUM_WORDS);
    block[SECOND_SUM / 2] = Sum(block, SECOND_SUM_FIRST, SECOND_SUM_WORDS);
}

// An even offset is the low byte of its word: 0x1234 at offset 0 reads 0x34 there and 0x12 at
// offset 1. Shifts keep this independent of the host's byte order.
std::uint8_t Byte(const Block& block, std::size_t offset) {
    if (offset >= 2 * WORDS) return 0;
    const std::uint16_t word = block[offset / 2];
    return static_cast<std::uint8_t>(offset % 2 == 0 ? word & 0xFF : word >> 8);
}

void SetByte(Block& block, std::size_t offset, std::uint8_t value) {
    // A write outside the block is dropped.
    if (offset >= 2 * WORDS) return;
    std::uint16_t& word = block[offset / 2];
    word = offset % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                           : static_cast<std::uint16_t>((word & 0x00FF) | value << 8);
}

// Going byte by byte allows odd offsets. At the last byte, 511, the upper half reads 0.
std::uint16_t Word(const Block& block, std::size_t offset) {
    return static_cast<std::uint16_t>(Byte(block, offset) | Byte(block, offset + 1) << 8);
}

void SetWord(Block& block, std::size_t offset, std::uint16_t value) {
    SetByte(block, offset, static_cast<std::uint8_t>(value & 0xFF));
    SetByte(block, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

std::uint32_t Long(const Block& block, std::size_t offset) {
    return static_cast<std::uint32_t>(Word(block, offset)) |
           static_cast<std::uint32_t>(Word(block, offset + 2)) << 16;
}

// The low word comes first: 0x88442211 at 0x11A puts 0x2211 in word 141 and 0x8844 in word 142.
void SetLong(Block& block, std::size_t offset, std::uint32_t value) {
    SetWord(block, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    SetWord(block, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace trell_setup
