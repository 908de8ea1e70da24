/*
 * Rearranges a crossover preset block of version 0x101 in place and renews its sum words. The
 * block begins with two configuration images of 0x1000 bytes, inputs first. ConvertPresetV1 copies
 * the outputs' shelving values and bypass bits into the input image, then shifts the parametric
 * bands and calls StorePresetSum last. Nothing in the block marks it as converted, so a block must
 * be passed in only once.
 */
#include "model/xover/PresetConversion.h"

#include <cstring>

#include "bus/Frame.h"
#include "model/xover/TrellFileFormat.h"

namespace {
constexpr std::uint32_t OLD_VERSION = 0x0101;

constexpr int OUTPUTS = 8;
constexpr int INPUTS = 4;
constexpr std::size_t OUTPUT_STRIDE = 0x174;  // bytes of one output's values
constexpr std::size_t INPUT_STRIDE = 0x268;   // bytes of one input's values

constexpr std::size_t OLD_OUTPUT_SHELVING = 0x10A0;
constexpr std::size_t NEW_SHELVING = 0xD70;  // in the input image, values 860 + 10 o
constexpr std::size_t SHELVING_BYTES = 40;

constexpr std::size_t INPUT_BYPASS_64 = 0xFF8;  // input bypass bits of sections 64-95
constexpr std::size_t OUTPUT_BYPASS = 0x1FF0;
constexpr std::uint32_t SHELVING_BYPASS_BITS = 0xFFFFu << 14;  // bits 14 to 29

constexpr std::size_t OLD_INPUT_BANDS = 0x174;    // value 93 of input 0
constexpr std::size_t OLD_OUTPUT_BANDS = 0x10C8;  // value 50 of output 0
constexpr std::size_t BANDS_BYTES = 160;
constexpr std::size_t BANDS_SHIFT = 40;

void PutWord(std::span<std::uint8_t> block, std::size_t word, std::uint16_t value) {
    block[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
    block[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
}

bool BitAt(std::span<const std::uint8_t> block, std::size_t offset, unsigned bit) {
    return ((block[offset + bit / 8] >> (bit % 8)) & 1u) != 0;
}

std::uint32_t LongAt(std::span<const std::uint8_t> block, std::size_t offset) {
    return static_cast<std::uint32_t>(block[offset]) |
           static_cast<std::uint32_t>(block[offset + 1]) << 8 |
           static_cast<std::uint32_t>(block[offset + 2]) << 16 |
           static_cast<std::uint32_t>(block[offset + 3]) << 24;
}

void PutLong(std::span<std::uint8_t> block, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// memmove, because source and target overlap: 160 bytes of bands move by only 40.
void Move(std::span<std::uint8_t> block, std::size_t to, std::size_t from, std::size_t bytes) {
    std::memmove(block.data() + to, block.data() + from, bytes);
}
}  // namespace

void StorePresetSum(std::span<std::uint8_t> block) {
    const std::uint16_t sum = frame::WordSum(
        std::span<const std::uint8_t>(block).first(2 * trell_files::PRESET_SUM_WORD));
    PutWord(block, trell_files::PRESET_SUM_WORD, sum);
    PutWord(block, trell_files::PRESET_SUM_WORD + 1, static_cast<std::uint16_t>(~sum));
}

void ConvertPresetV1(std::uint32_t kind, std::span<std::uint8_t> block) {
    // The high half of kind is ignored, so 0x00050101 converts too.
    if ((kind & 0xFFFFu) != OLD_VERSION || block.size() < trell_files::PRESET_BYTES) return;

    for (int o = 0; o < OUTPUTS; ++o) {
        const auto k = static_cast<std::size_t>(o);
        Move(block, NEW_SHELVING + SHELVING_BYTES * k, OLD_OUTPUT_SHELVING + OUTPUT_STRIDE * k,
             SHELVING_BYTES);
    }

    std::uint32_t bypass = LongAt(block, INPUT_BYPASS_64) & ~SHELVING_BYPASS_BITS;
    // Output 3 has its old bits at 44 and 45 of the output bitmap, byte 5 bits 4 and 5; they
    // become bits 20 and 21 here, which are sections 84 and 85 of the input image.
    for (unsigned o = 0; o < OUTPUTS; ++o) {
        if (BitAt(block, OUTPUT_BYPASS, 14 * o + 2)) bypass |= 1u << (14 + 2 * o);
        if (BitAt(block, OUTPUT_BYPASS, 14 * o + 3)) bypass |= 1u << (15 + 2 * o);
    }
    PutLong(block, INPUT_BYPASS_64, bypass);

    // Each input's values 93 to 132 go up to 103 to 142, still inside its 154 values.
    for (int ch = 0; ch < INPUTS; ++ch) {
        const std::size_t from = OLD_INPUT_BANDS + INPUT_STRIDE * static_cast<std::size_t>(ch);
        Move(block, from + BANDS_SHIFT, from, BANDS_BYTES);
    }
    // Values 50 to 89 of each output go down to 40 to 79, over the old shelving values 40 to 49,
    // so those must have been copied out by now.
    for (int o = 0; o < OUTPUTS; ++o) {
        const std::size_t from = OLD_OUTPUT_BANDS + OUTPUT_STRIDE * static_cast<std::size_t>(o);
        Move(block, from - BANDS_SHIFT, from, BANDS_BYTES);
    }

    StorePresetSum(block);
}
