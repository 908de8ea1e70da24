#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/xover/PresetConversion.h"
#include "model/xover/TrellFileFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t BLOCK = 0x2300;

std::uint16_t Word(const Bytes& b, std::size_t word) {
    return static_cast<std::uint16_t>(b[2 * word] | b[2 * word + 1] << 8);
}

std::uint32_t Long(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

// A block whose every byte tells where it came from: low byte of (offset * 7 + 1).
Bytes OldBlock() {
    Bytes b(BLOCK);
    for (std::size_t i = 0; i < BLOCK; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return b;
}

std::uint8_t From(std::size_t offset) { return static_cast<std::uint8_t>(offset * 7 + 1); }

class PresetConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = OldBlock();
        // Input bypass bits of sections 64-95, every bit set; the output bypass bitmap with
        // the shelving bits of outputs 1 (bits 2, 3), 2 (bit 17 only) and 8 (bit 101 only).
        for (std::size_t i = 0; i < 4; ++i) old_[0xFF8 + i] = 0xFF;
        for (std::size_t i = 0; i < 16; ++i) old_[0x1FF0 + i] = 0;
        old_[0x1FF0] = 0x0C;                      // bits 2 and 3
        old_[0x1FF0 + 17 / 8] = 1 << (17 % 8);    // 14 * 1 + 3
        old_[0x1FF0 + 101 / 8] = 1 << (101 % 8);  // 14 * 7 + 3
        converted_ = old_;
        ConvertPresetV1(FILE_KIND_R40_BACKUP_V1, converted_);
    }
    Bytes old_;
    Bytes converted_;
};

TEST_F(PresetConversion, OutputShelvingMovesIntoTheInputImage) {
    for (std::size_t o = 0; o < 8; ++o) {
        for (std::size_t i = 0; i < 40; ++i) {
            ASSERT_EQ(converted_[0xD70 + 40 * o + i], old_[0x10A0 + 0x174 * o + i])
                << "output " << o << " byte " << i;
        }
    }
}

TEST_F(PresetConversion, ShelvingBypassBitsComeFromTheOutputBitmap) {
    // Bits 0-13 and 30-31 kept; of 14-29 only those of the output bits: output 1 both (14, 15),
    // output 2 its second (17), output 8 its second (29).
    const std::uint32_t expected =
        0x00003FFFu | 0xC0000000u | 1u << 14 | 1u << 15 | 1u << 17 | 1u << 29;
    EXPECT_EQ(Long(converted_, 0xFF8), expected);
    // The words around it are untouched.
    EXPECT_EQ(Long(converted_, 0xFF4), Long(old_, 0xFF4));
    EXPECT_EQ(Long(converted_, 0xFFC), Long(old_, 0xFFC));
}

TEST_F(PresetConversion, ParametricBandsMoveToTheirNewValues) {
    for (std::size_t ch = 0; ch < 4; ++ch) {
        for (std::size_t i = 0; i < 160; ++i) {
            ASSERT_EQ(converted_[0x19C + 0x268 * ch + i], From(0x174 + 0x268 * ch + i))
                << "input " << ch << " byte " << i;
        }
        // The 40 bytes before the moved bands keep what they held.
        EXPECT_EQ(converted_[0x174 + 0x268 * ch], From(0x174 + 0x268 * ch));
    }
    for (std::size_t o = 0; o < 8; ++o) {
        for (std::size_t i = 0; i < 160; ++i) {
            ASSERT_EQ(converted_[0x10A0 + 0x174 * o + i], From(0x10C8 + 0x174 * o + i))
                << "output " << o << " byte " << i;
        }
    }
}

TEST_F(PresetConversion, TheSumWordsAreMadeAnew) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 0x117E; ++i)
        sum = static_cast<std::uint16_t>(sum + Word(converted_, i));
    EXPECT_EQ(Word(converted_, 0x117E), sum);
    EXPECT_EQ(Word(converted_, 0x117F), static_cast<std::uint16_t>(~sum));
    // The copies of the device blocks after the images are not touched.
    EXPECT_TRUE(std::equal(converted_.begin() + 0x2000, converted_.begin() + 0x22FC,
                           old_.begin() + 0x2000));
}

TEST_F(PresetConversion, OnlyTheOldVersionIsConverted) {
    for (const std::uint32_t kind : {FILE_KIND_R40_BACKUP, FILE_KIND_R40_PRESET, 0x01000103u}) {
        Bytes block = old_;
        ConvertPresetV1(kind, block);
        EXPECT_EQ(block, old_) << std::hex << kind;
    }
    Bytes preset = old_;
    ConvertPresetV1(FILE_KIND_R40_PRESET_V1, preset);
    EXPECT_EQ(preset, converted_);
    Bytes shorter(old_.begin(), old_.end() - 2);
    const Bytes before = shorter;
    ConvertPresetV1(FILE_KIND_R40_BACKUP_V1, shorter);
    EXPECT_EQ(shorter, before);
}

}  // namespace
