/*
 * Checks how the information and AES/EBU pages turn raw device words into text, lamps and a
 * floater width, without opening a page. Identity words become a block of text, and a status word
 * is decoded per receiver and then mapped to ten lamps. The lamp cases compare both stages, so a
 * failure shows whether decoding or lighting went wrong.
 */
#include <gtest/gtest.h>

#include "app/DeviceReadout.h"
#include "pages_xover/TrellInfoPagesLogic.h"
#include "support/ParamName.h"

namespace {

// The serial number is padded to five digits. Words 34 and 35 are the high and low byte of one
// number, 1 * 256 + 2 = 258, while 0x0311 is printed as hexadecimal bytes, 03.11. The battery word
// holds two characters, high byte first.
TEST(DeviceIdentityText, FormatsEveryVersionAndTheBattery) {
    std::array<std::uint16_t, 43> identity{};
    identity[0] = 1234;
    identity[2] = 1;
    identity[3] = 0x0311;
    identity[21] = 7;
    identity[33] = '3' << 8 | '6';
    identity[34] = 1;
    identity[35] = 2;
    identity[38] = 0;
    identity[39] = 5;
    identity[40] = 0x0A;
    identity[41] = 0x1F;
    EXPECT_EQ(DeviceIdentityText(identity),
              "Serial Number\n   01234\n\nFUJ : 1/03.11\nDSP :7\nPIC :258-5-0A.1F\nBattery :3.6");
    // A battery reading without characters ends the text, as a C string would.
    identity[33] = 0;
    EXPECT_EQ(DeviceIdentityText(identity).substr(DeviceIdentityText(identity).rfind('\n') + 1),
              "Battery :");
    // With only the second character missing, the point is still printed.
    identity[33] = '4' << 8;
    EXPECT_EQ(DeviceIdentityText(identity).substr(DeviceIdentityText(identity).rfind('\n') + 1),
              "Battery :4.");
}

TEST(DeviceIdentityText, ErrorAndStatusTexts) {
    EXPECT_EQ(CommErrorText(0), "0");
    EXPECT_EQ(CommErrorText(4096), "4096");
    EXPECT_EQ(StatusWordText(0), "0x0000");
    EXPECT_EQ(StatusWordText(0xC0A5), "0xC0A5");
}

// The lamps written as one letter each: '.' button face, G green, R red, O orange; the seven
// rates, then "No lock", "Lock, no audio", "Lock + audio".
std::string Letters(const AesLamps& lamps) {
    // Colours have red in the lowest byte, so 0x0000FF is red. An unexpected colour becomes '?'
    // and shows up in the compared string.
    std::string text;
    for (const auto& lamp : lamps) {
        if (!lamp) {
            text += '.';
        } else if (*lamp == 0x00FF00) {
            text += 'G';
        } else if (*lamp == 0x0000FF) {
            text += 'R';
        } else if (*lamp == 0x0080FF) {
            text += 'O';
        } else {
            text += '?';
        }
    }
    return text;
}

// The receiver counts from 0, although the case names count from 1. The decoded values are rate
// index, lock and audio.
struct AesCase {
    const char* what;
    std::uint32_t status;
    int receiver;
    AesReceiverStatus decoded;
    const char* lamps;
};
void PrintTo(const AesCase& c, std::ostream* os) { *os << c.what; }

class AesLampsTest : public ::testing::TestWithParam<AesCase> {};

TEST_P(AesLampsTest, LightTheRateAndTheLockOfTheReceiver) {
    const AesCase& c = GetParam();
    const AesReceiverStatus decoded = DecodeAesReceiver(c.status, c.receiver);
    EXPECT_EQ(decoded, c.decoded);
    EXPECT_EQ(Letters(AesReceiverLamps(decoded)), c.lamps);
}

// Receiver 1 has lock in bit 5, audio in bit 6 and its rate from bit 7; receiver 2 has them in
// bits 0, 1 and from bit 2. For example, 0x0060 | 3u << 7 gives receiver 1 rate 3 with lock and
// audio, and leaves receiver 2 all zeros. Without lock the rate stays dark, and index 7 has no
// lamp among the seven rates.
INSTANTIATE_TEST_SUITE_P(
    StatusWords, AesLampsTest,
    ::testing::Values(
        AesCase{
            "receiver 1 at 48 kHz with audio", 0x0060 | 3u << 7, 0, {3, true, true}, "...G.....G"},
        AesCase{"receiver 2 of the same word without lock",
                0x0060 | 3u << 7,
                1,
                {0, false, false},
                ".......R.."},
        AesCase{"receiver 1 locked without audio at 96 kHz",
                0x0020 | 5u << 7,
                0,
                {5, true, false},
                ".....G..O."},
        AesCase{"receiver 1 rate without lock lights no rate",
                2u << 7,
                0,
                {2, false, false},
                ".......R.."},
        AesCase{"receiver 2 above 96 kHz with audio",
                0x0003 | 6u << 2,
                1,
                {6, true, true},
                "......G..G"},
        AesCase{"receiver 2 rate index 7 has no lamp",
                0x0001 | 7u << 2,
                1,
                {7, true, false},
                "........O."},
        AesCase{
            "receiver 1 ignores receiver 2's bits", 0x001F, 0, {0, false, false}, ".......R.."}),
    NameByWhat{});

// The second column, needed for four inputs, adds 140 pixels.
TEST(AesFloaterWidth, OneColumnForTwoInputs) {
    EXPECT_EQ(AesFloaterWidth(2), 150);
    EXPECT_EQ(AesFloaterWidth(4), 290);
}

}  // namespace
