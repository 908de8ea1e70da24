/*
 * Checks the table of owner locks, which answers whether an item, a parametric band or a function
 * id is locked for a channel. Channels 0 to 3 are inputs, 4 to 11 are outputs, and -1 asks about
 * the device as a whole through the global byte. The tests start from a fresh table with nothing
 * locked, change the global byte or one channel's record, and then put the questions. A record is
 * fetched, altered and set back before the table answers from it. The last tests turn to the word
 * images that carry the owner names, passwords, locks and sums.
 */
#include <gtest/gtest.h>

#include "model/xover/TrellOwnerLocks.h"

namespace {

// Adds modulo 65536, the width of the sum words it is compared with. The operands are promoted to
// int, so the cast is what brings each step back to 16 bits.
std::uint16_t SumOf(const std::uint16_t* words, std::size_t count) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint16_t>(sum + words[i]);
    return sum;
}

TEST(TrellOwnerLocks, GlobalItemsAnswerWithTheirBitAndChannelItemsAreAlwaysLockedThere) {
    CTrellOwnerLocks locks;
    locks.SetGlobalLocks(0x20);
    // The answer for a global item is its bit in the byte, here 0x20, and not 1, so callers have
    // to test for non-zero.
    EXPECT_NE(locks.IsFunctionLocked(LOCK_LINKING, -1), 0);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_DEVICE_LABEL, -1), 0);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_LIM_OV, -1), 0);
    // LOCK_DELAY belongs to channels, so with channel -1 it answers 1 whether the global byte is
    // empty, partly set or full. The number 22 is treated in the same way.
    for (std::uint8_t global : {0x00, 0x20, 0xFF}) {
        locks.SetGlobalLocks(global);
        EXPECT_EQ(locks.IsFunctionLocked(LOCK_DELAY, -1), 1) << int(global);
        EXPECT_EQ(locks.IsFunctionLocked(22, -1), 1);
    }
    // A global item is locked for every channel, whatever the byte.
    locks.SetGlobalLocks(0);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_LINKING, 2), 1);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_GROUNDLIFT, 9), 1);
}

TEST(TrellOwnerLocks, GlobalBitsFollowTheirItems) {
    const struct {
        int item;
        std::uint8_t bit;
    } cases[] = {{LOCK_DEVICE_LABEL, 0x01}, {LOCK_INPUT_OUTPUT, 0x02},   {LOCK_GROUNDLIFT, 0x04},
                 {LOCK_EQ_Q, 0x08},         {LOCK_LED_BRIGHTNESS, 0x10}, {LOCK_LINKING, 0x20},
                 {LOCK_LIM_OV, 0x40}};
    CTrellOwnerLocks locks;
    for (const auto& c : cases) {
        // Setting all the other bits shows that an item looks at its own bit alone: for
        // LOCK_LINKING the byte is 0xDF and the answer is still 0. The cast is needed because ~
        // works on an int.
        locks.SetGlobalLocks(static_cast<std::uint8_t>(~c.bit));
        EXPECT_EQ(locks.IsFunctionLocked(c.item, -1), 0) << c.item;
        locks.SetGlobalLocks(c.bit);
        EXPECT_EQ(locks.IsFunctionLocked(c.item, -1), c.bit) << c.item;
    }
}

// One set byte (or bit) of a channel's record locks exactly its item.
TEST(TrellOwnerLocks, RecordBytesLockTheirItems) {
    // Each row names the byte of the record that holds the item's lock. Channel 4 and up use the
    // output layout, where the same item can lie elsewhere: LOCK_BASS is byte 7 of an input but
    // byte 3 of an output. LOCK_ALIGN and LOCK_DELAY share byte 0 of an output as two separate
    // bits, while an input has a whole byte for its delay.
    const struct {
        int item;
        int channel;
        std::size_t offset;
        std::uint8_t value;
    } cases[] = {
        {LOCK_CHANNEL_NAME, 0, 0, 1},
        {LOCK_CHANNEL_BUTTON, 1, 1, 1},
        {LOCK_INPUT_SELECTOR, 2, 2, 1},
        {LOCK_DELAY, 3, 3, 1},
        {LOCK_EQ, 0, 4, 1},
        {LOCK_BASS, 1, 7, 1},
        {LOCK_TREBLE, 2, 8, 1},
        {LOCK_GAIN, 3, 9, 1},
        {LOCK_MUTE, 0, 10, 1},
        {LOCK_ROUTING, 1, 11, 1},
        {LOCK_ALIGN, 4, 0, 0x01},
        {LOCK_DELAY, 5, 0, 0x02},
        {LOCK_HIGH_PASS, 6, 1, 1},
        {LOCK_LOW_PASS, 7, 2, 1},
        {LOCK_BASS, 8, 3, 1},
        {LOCK_TREBLE, 9, 4, 1},
        {LOCK_OUTPUT_MODE, 10, 6, 1},
        {LOCK_GAIN, 11, 7, 1},
        {LOCK_POLARITY, 4, 8, 1},
        {LOCK_LIMITER, 5, 9, 1},
        {LOCK_MUTE, 6, 10, 1},
        {LOCK_CHANNEL_BUTTON, 7, 11, 1},
        {LOCK_CHANNEL_NAME, 8, 12, 1},
    };
    for (const auto& c : cases) {
        // A new table for each row keeps the lock set by one row from answering for the next.
        CTrellOwnerLocks locks;
        EXPECT_EQ(locks.IsFunctionLocked(c.item, c.channel), 0) << c.item << " " << c.channel;
        if (c.channel < 4) {
            // This is a copy, so the changed byte counts only once SetInputLocks has put the
            // record back.
            auto record = locks.GetInputLocks(c.channel);
            record[c.offset] = c.value;
            locks.SetInputLocks(c.channel, record);
        } else {
            // Output records are numbered from 0, so channel 11 is output 7.
            auto record = locks.GetOutputLocks(c.channel - 4);
            record[c.offset] = c.value;
            locks.SetOutputLocks(c.channel - 4, record);
        }
        EXPECT_EQ(locks.IsFunctionLocked(c.item, c.channel), 1) << c.item << " " << c.channel;
        // The neighbouring channel of the same side stays free.
        const int other = c.channel < 4 ? (c.channel + 1) % 4 : 4 + (c.channel - 3) % 8;
        // The neighbour wraps round within its side: channel 3 is compared with 0, channel 4 with
        // 5, and channel 11 with 4 + 8 % 8 = 4. Crossing to the other side would bring in a
        // different record layout.
        EXPECT_EQ(locks.IsFunctionLocked(c.item, other), 0) << c.item << " " << other;
    }
}

TEST(TrellOwnerLocks, ItemsASideDoesNotHaveAndOutOfRangeQuestionsAreLocked) {
    CTrellOwnerLocks locks;
    // The records are all clear here, so the answer comes from the item not existing on that side.
    // Such questions are answered as locked and not as an error.
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_HIGH_PASS, 0), 1);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_EQ, 4), 1);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_ROUTING, 11), 1);
    EXPECT_EQ(locks.IsFunctionLocked(22, 5), 1);
    EXPECT_EQ(locks.IsFunctionLocked(25, 0), 1);
    EXPECT_EQ(locks.IsFunctionLocked(-1, 0), 1);
    // Channels end at 11, and -1 is the one negative number with a meaning, so 12 and -2 both fall
    // outside.
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_GAIN, 12), 1);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_GAIN, -2), 1);
    // Bands are numbered 0 to 7, which makes 8 the first one out of range.
    EXPECT_TRUE(locks.IsBandLocked(0, 8));
    EXPECT_TRUE(locks.IsBandLocked(12, 0));
    // Channel -1 is the exception among the band questions: it answers free, while channel 12
    // answers locked.
    EXPECT_FALSE(locks.IsBandLocked(-1, 0));
    EXPECT_TRUE(locks.IsFunctionIdLocked(17, 12));
    EXPECT_TRUE(locks.IsFunctionIdLocked(11, 0));  // an input has no high-pass
    EXPECT_TRUE(locks.IsFunctionIdLocked(0, 4));   // an output has no graphic equaliser
}

TEST(TrellOwnerLocks, ParametricLocksAllBandsOnlyWhenEveryBandIsLocked) {
    CTrellOwnerLocks locks;
    auto input = locks.GetInputLocks(1);
    input[5] = 0x7F;  // band mask word 0x007F
    input[6] = 0x00;
    locks.SetInputLocks(1, input);
    // Bits 0 to 6 of 0x7F lock seven bands. LOCK_PARAMETRIC stands for the whole equaliser, so one
    // free band is enough to leave it unlocked.
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_PARAMETRIC, 1), 0);
    EXPECT_TRUE(locks.IsBandLocked(1, 6));
    EXPECT_FALSE(locks.IsBandLocked(1, 7));
    // Function ids 1 to 8 stand for bands 0 to 7, so id 7 reads bit 6, which is set, and id 8
    // reads bit 7, which is clear.
    EXPECT_TRUE(locks.IsFunctionIdLocked(7, 1));
    EXPECT_FALSE(locks.IsFunctionIdLocked(8, 1));
    input[5] = 0xFF;
    locks.SetInputLocks(1, input);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_PARAMETRIC, 1), 1);
    // Only 0x00FF counts: a stray high byte makes it a band set, not "all bands".
    input[6] = 0x01;
    locks.SetInputLocks(1, input);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_PARAMETRIC, 1), 0);

    auto output = locks.GetOutputLocks(2);
    // Output 2 is channel 6. An output keeps its band mask in byte 5 alone, since byte 6 there
    // belongs to LOCK_OUTPUT_MODE. With 0xFE only band 0 is free.
    output[5] = 0xFE;
    locks.SetOutputLocks(2, output);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_PARAMETRIC, 6), 0);
    EXPECT_FALSE(locks.IsBandLocked(6, 0));
    EXPECT_TRUE(locks.IsBandLocked(6, 1));
    output[5] = 0xFF;
    locks.SetOutputLocks(2, output);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_PARAMETRIC, 6), 1);
}

TEST(TrellOwnerLocks, FunctionIdLocksFollowTheRecords) {
    // Function ids are a second numbering over the same records. An id can read different bytes on
    // the two sides: 21 is byte 3 of an input but bit 0x02 of byte 0 of an output. Two ids can
    // also share one byte, as 13 and 23 do with byte 3 of an output.
    const struct {
        int id;
        int channel;
        std::size_t offset;
        std::uint8_t value;
    } cases[] = {
        {21, 0, 3, 1}, {0, 1, 4, 1},  {1, 2, 5, 0x01},  {5, 3, 5, 0x10},  {13, 0, 7, 1},
        {14, 1, 8, 1}, {17, 2, 9, 1}, {1, 4, 5, 0x01},  {8, 5, 5, 0x80},  {11, 6, 1, 1},
        {12, 7, 2, 1}, {13, 8, 3, 1}, {23, 9, 3, 1},    {14, 10, 4, 1},   {24, 11, 4, 1},
        {16, 4, 9, 1}, {17, 5, 7, 1}, {21, 6, 0, 0x02}, {26, 7, 0, 0x01}, {27, 8, 8, 1},
    };
    for (const auto& c : cases) {
        CTrellOwnerLocks locks;
        EXPECT_FALSE(locks.IsFunctionIdLocked(c.id, c.channel)) << c.id << " " << c.channel;
        if (c.channel < 4) {
            auto record = locks.GetInputLocks(c.channel);
            record[c.offset] = c.value;
            locks.SetInputLocks(c.channel, record);
        } else {
            auto record = locks.GetOutputLocks(c.channel - 4);
            record[c.offset] = c.value;
            locks.SetOutputLocks(c.channel - 4, record);
        }
        EXPECT_TRUE(locks.IsFunctionIdLocked(c.id, c.channel)) << c.id << " " << c.channel;
    }
}

TEST(TrellOwnerLocks, AWholeChannelIsLockedByAnyOfItsBlocks) {
    CTrellOwnerLocks locks;
    // Id 28 asks about the channel as a whole and is free as long as none of the blocks it covers
    // is locked.
    EXPECT_FALSE(locks.IsFunctionIdLocked(28, 0));
    auto input = locks.GetInputLocks(0);
    input[5] = 0x02;  // band 2 is not one of the whole channel's blocks
    locks.SetInputLocks(0, input);
    EXPECT_FALSE(locks.IsFunctionIdLocked(28, 0));
    input[5] = 0x01;  // band 1 is
    locks.SetInputLocks(0, input);
    EXPECT_TRUE(locks.IsFunctionIdLocked(28, 0));

    EXPECT_FALSE(locks.IsFunctionIdLocked(28, 9));
    auto output = locks.GetOutputLocks(5);
    output[9] = 1;  // limiter
    locks.SetOutputLocks(5, output);
    EXPECT_TRUE(locks.IsFunctionIdLocked(28, 9));
    // Output 5 is channel 9, so channel 8 next to it must not be affected.
    EXPECT_FALSE(locks.IsFunctionIdLocked(28, 8));
}

TEST(TrellOwnerLocks, OwnerTextsAreCutToEightAndTheBlockSumsFollow) {
    CTrellOwnerLocks locks;
    locks.SetOwnerTexts(CTrellOwnerLocks::PRESET_OWNER, "Alexandria", "pw");
    locks.SetOwnerTexts(1, "Dev", "12345678");
    EXPECT_EQ(locks.GetOwnerName(0), "Alexandr");
    EXPECT_EQ(locks.GetOwnerName(1), "Dev");
    EXPECT_TRUE(locks.IsOwnerPassword(0, "pw"));
    // The whole text has to match, so a trailing space is enough to fail.
    EXPECT_FALSE(locks.IsOwnerPassword(0, "pw "));
    EXPECT_FALSE(locks.IsOwnerPassword(0, "12345678"));
    EXPECT_TRUE(locks.IsOwnerPassword(1, "12345678"));
    // The text offered is not cut to eight before the comparison, or this longer one would match
    // the stored password.
    EXPECT_FALSE(locks.IsOwnerPassword(1, "123456789"));

    const auto a = locks.BlockAWords();
    // Two characters share a word with the first in the low byte, so byte 154 is the low half of
    // word 77. 'A' and 'l' give 0x6C41.
    EXPECT_EQ(a[77], 'A' | 'l' << 8);  // name at byte 154
    EXPECT_EQ(a[81], 'p' | 'w' << 8);  // password at byte 162
    // A password shorter than its field is followed by zeros.
    EXPECT_EQ(a[82], 0);
    // The word after the contents holds their sum: word 85 covers words 0 to 84, and in block B
    // word 8 covers words 0 to 7.
    EXPECT_EQ(a[85], SumOf(a.data(), 85));
    const auto b = locks.BlockBWords();
    EXPECT_EQ(b[0], 'D' | 'e' << 8);
    EXPECT_EQ(b[1], 'v');
    EXPECT_EQ(b[4], '1' | '2' << 8);
    EXPECT_EQ(b[8], SumOf(b.data(), 8));
}

TEST(TrellOwnerLocks, ImagesLoadAsTheDeviceHoldsThem) {
    // Byte n of the image is in word n / 2, in the low half when n is even. Output 0 is asked
    // about as channel 4 below.
    std::array<std::uint16_t, CTrellOwnerLocks::BLOCK_A_WORDS> a{};
    a[76] = 0x0020;  // global byte 152
    a[24] = 0x0100;  // output 0 record starts at byte 48: byte 49 high-pass
    a[2] = 0xFF00;   // input 0 bytes 4 (EQ) and 5 (band mask low byte)
    CTrellOwnerLocks locks;
    locks.LoadBlockA(a);
    EXPECT_NE(locks.IsFunctionLocked(LOCK_LINKING, -1), 0);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_HIGH_PASS, 4), 1);
    // Of the word 0xFF00 the low half, byte 4, is 0 and the high half, byte 5, is 0xFF. The two
    // halves swapped would lock LOCK_EQ and leave the bands free.
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_EQ, 0), 0);
    EXPECT_EQ(locks.IsFunctionLocked(LOCK_PARAMETRIC, 0), 1);
}

}  // namespace
