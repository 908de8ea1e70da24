/*
 * Checks the XOR scrambling of file bytes and the profile setting that supplies its start value.
 * Scrambling is its own inverse, so the same call with the same start both hides and restores the
 * bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "model/FileScramble.h"
#include "platform/Profile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FileScramble, EachByteIsXoredWithARunningValueThatWraps) {
    Bytes bytes{0x00, 0x00, 0x00, 0xFF, 0x0F};
    ScrambleBytes(bytes, 0xFE);
    // The running values are FE, FF, 00, 01, 02, so the fourth byte becomes FF ^ 01 = FE.
    EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0x00, 0xFE, 0x0F ^ 0x02}));
}

TEST(FileScramble, ScramblingTwiceWithTheSameStartGivesTheBytesBack) {
    Bytes original(600);
    std::iota(original.begin(), original.end(), std::uint8_t{3});
    for (const int start : {0x00, 0x5A, 0xFF}) {
        SCOPED_TRACE(start);
        Bytes bytes = original;
        ScrambleBytes(bytes, static_cast<std::uint8_t>(start));
        EXPECT_NE(bytes, original);
        ScrambleBytes(bytes, static_cast<std::uint8_t>(start));
        EXPECT_EQ(bytes, original);
    }
    // Another start does not undo it.
    Bytes bytes = original;
    ScrambleBytes(bytes, 0x5A);
    ScrambleBytes(bytes, 0x5B);
    EXPECT_NE(bytes, original);
}

TEST(FileScramble, TheStartValueIsASettingWithADefault) {
    struct Case {
        bool set;
        int value;
        std::uint8_t expected;
    };
    // Zero is a valid setting, distinct from an unset one. Values outside a byte give the default
    // instead of being cut down: 0x100 must not become 0, nor -1 become 0xFF.
    for (const Case& c :
         {Case{false, 0, DEFAULT_SCRAMBLE_START}, Case{true, 0x17, 0x17}, Case{true, 0, 0},
          Case{true, 0xFF, 0xFF}, Case{true, 0x100, DEFAULT_SCRAMBLE_START},
          Case{true, -1, DEFAULT_SCRAMBLE_START}}) {
        SCOPED_TRACE(c.value);
        MemoryProfile profile;
        if (c.set) profile.WriteProfileInt(SCRAMBLE_SECTION, SCRAMBLE_ENTRY, c.value);
        EXPECT_EQ(ScrambleStart(profile), c.expected);
    }
}

}  // namespace
