/*
 * Checks the table that says which channels are linked for which function. The tests compute byte
 * positions on their own, build raw tables with Image, and compare what Load, SetMask, GetMask and
 * Words make of them. A mask has one bit per channel of a side, counted from that side's first
 * channel, so channel 9 (output 5) owns bit 0x20. Several functions can share one byte, and a mask
 * that is read back includes the channel's own bit.
 */
#include <gtest/gtest.h>

#include "model/xover/TrellLinkTable.h"

namespace {

// Byte offsets of the table, written out independently of the table's code.
int InputByte(int input, int offset) { return 15 * input + offset; }
// Outputs follow the 4 * 15 = 60 input bytes. The last one, OutputByte(7, 18), is 60 + 133 + 18 =
// 211, which leaves bytes 212 and 213 for the check word.
int OutputByte(int output, int offset) { return 60 + 19 * output + offset; }

// Packs the bytes low byte first, so 0x34, 0x12 becomes 0x1234. No sum is worked out here: the
// check word is whatever the last two bytes hold, which is zero in these tests.
std::array<std::uint16_t, 107> Image(const std::array<std::uint8_t, 214>& bytes) {
    std::array<std::uint16_t, 107> words{};
    for (std::size_t i = 0; i < 107; ++i) {
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return words;
}

TEST(TrellLinkTable, ResetLeavesEveryChannelAloneAndTheSumRight) {
    CTrellLinkTable table;
    // Gives Reset a link to undo; a fresh table alone would not show that it clears anything.
    table.SetMask(0, 17, 0x0F);
    table.Reset();
    const auto words = table.Words();
    std::uint16_t sum = 0;
    // The 212 mask bytes fill 106 words, and their sum, cut to 16 bits, is word 106.
    for (std::size_t i = 0; i < 106; ++i) sum = static_cast<std::uint16_t>(sum + words[i]);
    EXPECT_EQ(words[106], sum);
    for (int input = 0; input < 4; ++input) {
        for (int offset = 0; offset < 15; ++offset) {
            const int at = InputByte(input, offset);
            // An odd byte position is the high half of its word.
            const std::uint8_t byte = at % 2 ? words[at / 2] >> 8 : words[at / 2] & 0xFF;
            EXPECT_EQ(byte, 1u << input) << input << ":" << offset;
        }
    }
    for (int output = 0; output < 8; ++output) {
        for (int offset = 0; offset < 19; ++offset) {
            const int at = OutputByte(output, offset);
            const std::uint8_t byte = at % 2 ? words[at / 2] >> 8 : words[at / 2] & 0xFF;
            EXPECT_EQ(byte, 1u << output) << output << ":" << offset;
        }
    }
    for (int id : {0, 1, 8, 13, 14, 17, 21, 22, 28}) EXPECT_EQ(table.GetMask(2, id), 0x04) << id;
    // These are ids an output can link; asking for one it cannot link would give 0 instead of the
    // own bit.
    for (int id : {1, 11, 12, 16, 17, 21, 22, 23, 24, 26, 27, 28}) {
        EXPECT_EQ(table.GetMask(9, id), 0x20) << id;
    }
}

TEST(TrellLinkTable, EachFunctionHasItsByte) {
    const struct {
        int channel;
        int id;
        int byte;
    } cases[] = {
        {1, 28, InputByte(1, 0)},   {1, 21, InputByte(1, 1)},   {1, 0, InputByte(1, 2)},
        {1, 1, InputByte(1, 3)},    {1, 8, InputByte(1, 3)},    {1, 13, InputByte(1, 11)},
        {1, 14, InputByte(1, 11)},  {1, 17, InputByte(1, 13)},  {1, 22, InputByte(1, 14)},
        {6, 21, OutputByte(2, 0)},  {6, 26, OutputByte(2, 1)},  {6, 11, OutputByte(2, 2)},
        {6, 12, OutputByte(2, 3)},  {6, 23, OutputByte(2, 4)},  {6, 24, OutputByte(2, 4)},
        {6, 4, OutputByte(2, 6)},   {6, 17, OutputByte(2, 14)}, {6, 27, OutputByte(2, 15)},
        {6, 16, OutputByte(2, 16)}, {6, 22, OutputByte(2, 17)}, {6, 28, OutputByte(2, 18)},
    };
    // Setting one byte links exactly the functions that share it.
    for (const auto& c : cases) {
        std::array<std::uint8_t, 214> bytes{};
        // Both groups stay within their side and contain the tested channel's own bit (0x02 for
        // input 1, 0x04 for output 2), so GetMask has nothing to add or remove.
        const std::uint8_t group = c.channel < 4 ? 0x0B : 0xC4;
        bytes[static_cast<std::size_t>(c.byte)] = group;
        CTrellLinkTable table;
        table.Load(Image(bytes));
        for (const auto& other : cases) {
            if (other.channel != c.channel) continue;
            const std::uint8_t expected =
                other.byte == c.byte ? group : CTrellLinkTable::OwnBit(c.channel);
            // The other bytes were loaded as zero, yet they read as the own bit, because a channel
            // always belongs to its own group.
            EXPECT_EQ(table.GetMask(other.channel, other.id), expected)
                << "byte of " << c.id << ", asking " << other.id;
        }
    }
}

TEST(TrellLinkTable, FunctionsASideCannotLinkHaveNoMask) {
    CTrellLinkTable table;
    EXPECT_EQ(table.GetMask(0, 11), 0);  // high-pass is an output function
    EXPECT_EQ(table.GetMask(0, 26), 0);
    EXPECT_EQ(table.GetMask(0, 23), 0);
    EXPECT_EQ(table.GetMask(5, 0), 0);   // graphic equaliser is an input function
    EXPECT_EQ(table.GetMask(5, 13), 0);  // an output's shelves go by 23 and 24
    EXPECT_EQ(table.GetMask(5, 31), 0);
    EXPECT_EQ(table.GetMask(12, 17), 0);
    EXPECT_EQ(table.GetMask(-1, 17), 0);
    table.SetMask(5, 0, 0xFF);  // ignored
    // Comparing all the words also covers the check word, which an ignored SetMask must not
    // disturb.
    EXPECT_EQ(table.Words(), CTrellLinkTable().Words());
}

TEST(TrellLinkTable, SharedBytesMoveTogether) {
    CTrellLinkTable table;
    // Each mask set in this test includes the channel's own bit (0x10 for output 4 here), so it
    // reads back unaltered.
    table.SetMask(8, 23, 0x31);
    EXPECT_EQ(table.GetMask(8, 24), 0x31);
    table.SetMask(2, 3, 0x06);
    for (int band = 1; band <= 8; ++band) EXPECT_EQ(table.GetMask(2, band), 0x06);
    table.SetMask(3, 14, 0x0C);
    EXPECT_EQ(table.GetMask(3, 13), 0x0C);
}

// A table from the device may hold anything: masks keep to their side and their own channel.
TEST(TrellLinkTable, MasksFromTheDeviceAreKeptToTheirSideAndOwnChannel) {
    std::array<std::uint8_t, 214> bytes{};
    bytes[static_cast<std::size_t>(InputByte(1, 13))] = 0xF4;  // outputs' bits, not its own
    bytes[static_cast<std::size_t>(OutputByte(3, 14))] = 0x00;
    CTrellLinkTable table;
    table.Load(Image(bytes));
    // 0xF4 cut to the four input bits is 0x04, and the own bit 0x02 makes it 0x06.
    EXPECT_EQ(table.GetMask(1, 17), 0x06);
    EXPECT_EQ(table.GetMask(7, 17), 0x08);
    EXPECT_EQ(CTrellLinkTable::Members(1, table.GetMask(1, 17)), (std::vector<int>{1, 2}));
    // Members returns channel numbers, not bit numbers: output bit 0 is channel 4. The same mask
    // 0xFF gives only four channels when asked for an input.
    EXPECT_EQ(CTrellLinkTable::Members(7, 0xFF), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(CTrellLinkTable::Members(0, 0xFF), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
