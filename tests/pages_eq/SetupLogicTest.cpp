// The setup and AES/EBU pages' arithmetic: trim words, linked sliders, readouts and lamps.
#include <gtest/gtest.h>

#include "app/DeviceReadout.h"
#include "pages_eq/SetupLogic.h"

namespace {

constexpr int ZERO_DBU = 2;

TEST(TrimWords, FactoryTrimsAtZeroDbuShowEverySliderAtZero) {
    EXPECT_EQ(TrimPositions(TrimStage::Input, 0xC4C4, ZERO_DBU), (TrimPair{0, 0}));
    EXPECT_EQ(TrimPositions(TrimStage::Output, 0xB4B4, ZERO_DBU), (TrimPair{0, 0}));
    EXPECT_EQ(TrimPositions(TrimStage::Sidechain, 0xCCCC, ZERO_DBU), (TrimPair{0, 0}));
    EXPECT_EQ(TrimText(0), "0.0");
}

TEST(TrimWords, NominalLevelsMoveTheBase) {
    struct Case {
        TrimStage stage;
        int nominal;
        std::uint16_t word;
    };
    const Case cases[] = {
        {TrimStage::Input, 0, 0xB8B8},  // +6 dBu
        {TrimStage::Input, 1, 0xBCBC},  // +4 dBu
        {TrimStage::Input, 2, 0xC4C4},  // 0 dBu
        {TrimStage::Input, 3, 0xD4D4},  // -10 dBV
        {TrimStage::Output, 0, 0xC0C0},    {TrimStage::Output, 3, 0xA4A4},
        {TrimStage::Sidechain, 0, 0xC0C0}, {TrimStage::Sidechain, 3, 0xDCDC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stage " << static_cast<int>(c.stage) << " nominal " << c.nominal);
        EXPECT_EQ(TrimWord(c.stage, 0, 0, c.nominal), c.word);
        EXPECT_EQ(TrimPositions(c.stage, c.word, c.nominal), (TrimPair{0, 0}));
    }
}

TEST(TrimWords, LeftInTheLowByteRightInTheHigh) {
    // Input at 0 dBu: left 10 steps up (+5.0 dB), right 4 steps down (-2.0 dB).
    const std::uint16_t word = TrimWord(TrimStage::Input, -10, 4, ZERO_DBU);
    EXPECT_EQ(word, (0xC4 - 4) << 8 | (0xC4 + 10));
    EXPECT_EQ(TrimPositions(TrimStage::Input, word, ZERO_DBU), (TrimPair{-10, 4}));
    EXPECT_EQ(TrimText(-10), "5.0");
    EXPECT_EQ(TrimText(4), "-2.0");
    // The output trims the other way round from its base.
    EXPECT_EQ(TrimWord(TrimStage::Output, -10, 4, ZERO_DBU), (0xB4 - 4) << 8 | (0xB4 + 10));
}

TEST(TrimLink, ThePartnerFollowsAndBothStopAtABound) {
    // Left at 0, right at -18: dragging the left to -6 moves the right to the bound -20, and
    // the left only as far as the right could go.
    EXPECT_EQ(MoveLinked(0, -6, -18), (TrimPair{-2, -20}));
    EXPECT_EQ(TrimText(-2), "1.0");
    EXPECT_EQ(TrimText(-20), "10.0");
    EXPECT_EQ(MoveLinked(3, 5, -1), (TrimPair{5, 1}));
    EXPECT_EQ(MoveLinked(10, 20, 18), (TrimPair{12, 20}));
}

TEST(SetupReadout, CommunicationErrorsAndStatus) {
    EXPECT_EQ(CommErrorText(0), "0");
    EXPECT_EQ(StatusWordText(0), "0x0000");
    EXPECT_EQ(StatusWordText(0x48000), "0x48000");
    EXPECT_EQ(StatusWordText(0x8000), "0x8000");
}

TEST(SetupIdentity, TextOfTheIdentityWords) {
    std::array<std::uint16_t, 43> id{};
    id[0] = 66;
    id[2] = 1;
    id[3] = 0x0201;
    id[21] = 29;
    id[33] = ('3' << 8) | '6';
    id[34] = 1;
    id[35] = 2;  // 258
    id[38] = 0;
    id[39] = 7;
    id[40] = 0x1A;
    id[41] = 0x05;
    EXPECT_EQ(DeviceIdentityText(id),
              "Serial Number\n   00066\n\nFUJ : 1/02.01\nDSP :29\nPIC :258-7-1A.05\nBattery :3.6");
}

TEST(SetupIdentity, FrontControllerVersionsAreSixteenBits) {
    std::array<std::uint16_t, 43> id{};
    id[33] = 0;  // the text ends after "Battery :"
    // 0x1234 x 256 + 0x56 is 0x123456 in full; the version keeps its low 16 bits, 0x3456.
    id[34] = 0x1234;
    id[35] = 0x56;
    // A low word above one byte carries into the high byte: 0x01 x 256 + 0x1FF = 0x2FF.
    id[38] = 0x01;
    id[39] = 0x1FF;
    const std::string text = DeviceIdentityText(id);
    EXPECT_NE(text.find("PIC :13398-767-00.00\n"), std::string::npos) << text;
}

using Lamps = std::array<std::optional<ColorRef>, AES_LAMPS>;
constexpr int NO_LOCK = AES_RATE_LAMPS;
constexpr int LOCK_NO_AUDIO = AES_RATE_LAMPS + 1;
constexpr int LOCK_AUDIO = AES_RATE_LAMPS + 2;

Lamps Lit(std::initializer_list<std::pair<int, ColorRef>> lit) {
    Lamps lamps{};
    for (const auto& [lamp, colour] : lit) lamps[static_cast<std::size_t>(lamp)] = colour;
    return lamps;
}

TEST(AesLamps, RateAndLockFromTheStatusWord) {
    // 44.1 kHz (rate 2), locked, no audio.
    EXPECT_EQ(AesLamps(0x00240000), Lit({{2, LAMP_GREEN}, {LOCK_NO_AUDIO, LAMP_ORANGE}}));
    // The same with audio.
    EXPECT_EQ(AesLamps(0x002C0000), Lit({{2, LAMP_GREEN}, {LOCK_AUDIO, LAMP_GREEN}}));
    // Without lock only "No lock" is lit, in red, whatever the rate and audio bits say.
    EXPECT_EQ(AesLamps(0x00680000), Lit({{NO_LOCK, LAMP_RED}}));
    EXPECT_EQ(AesLamps(0), Lit({{NO_LOCK, LAMP_RED}}));
    // Rate 7 lights no rate lamp; rate 6 the last one.
    EXPECT_EQ(AesLamps(0x007C0000), Lit({{LOCK_AUDIO, LAMP_GREEN}}));
    EXPECT_EQ(AesLamps(0x006C0000), Lit({{6, LAMP_GREEN}, {LOCK_AUDIO, LAMP_GREEN}}));
    EXPECT_EQ(AesInputRate(0x00240000), 2);
    EXPECT_EQ(AesInputRate(0xFFFFFFFF), 7);
}

}  // namespace
