/*
 * Checks the link table, the locks and the owner texts that a device keeps in memory and mirrors
 * in its processor. Each link is a bit mask per function and channel, and linking or unlinking
 * changes the masks of the whole group and then writes the table with its sum. The tests make a
 * change through the device and compare both GetLinkMask and the words left in the fake processor
 * with an image built independently by LinkImage. The loading test goes the other way: it fills
 * the processor's memory first and then reads the device.
 */
#include <gtest/gtest.h>

#include "TrellFixture.h"
#include "bus/Opcodes.h"

namespace {

constexpr std::uint32_t LINKS = 0x400800;

// The link table as the device should hold it: every channel alone except where `set` says,
// each entry (byte offset, mask), and the sum of the first 106 words.
std::vector<std::uint16_t> LinkImage(const std::vector<std::pair<int, std::uint8_t>>& set) {
    // Four inputs of 15 bytes and eight outputs of 19 make 60 + 152 = 212 bytes, or 106 words. The
    // last two bytes leave room for the sum word.
    std::vector<std::uint8_t> bytes(214, 0);
    for (int k = 0; k < 4; ++k) {
        // Bits count within a side, so input 1 and output 1 both use bit 0. A mask therefore
        // cannot express a link between an input and an output.
        for (int b = 0; b < 15; ++b) bytes[static_cast<std::size_t>(15 * k + b)] = 1u << k;
    }
    for (int k = 0; k < 8; ++k) {
        for (int b = 0; b < 19; ++b) bytes[static_cast<std::size_t>(60 + 19 * k + b)] = 1u << k;
    }
    // The exceptions overwrite the defaults, so a mask given here has to include the channel's own
    // bit.
    for (auto [at, mask] : set) bytes[static_cast<std::size_t>(at)] = mask;
    std::vector<std::uint16_t> words(107, 0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 106; ++i) {
        // The even byte goes into the low half of the word, and the sum wraps at 16 bits.
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        sum = static_cast<std::uint16_t>(sum + words[i]);
    }
    words[106] = sum;
    return words;
}

// Outputs count from 0 here: output index 2 has its gain byte at 60 + 38 + 14 = 112.
int OutputGainByte(int output) { return 60 + 19 * output + 14; }
// One byte serves all eight bands of an input, which is why a link of one band links them all.
int InputBandsByte(int input) { return 15 * input + 3; }

class TrellLinks : public TrellFixture {
  protected:
    // The processor has to exist before Register. ResetLinks leaves each channel with just its own
    // bit and writes no table, which the write counts in the tests rely on.
    CTrellDevice& Device() {
        AddProcessor(21, 2);
        CTrellDevice& device = Register();
        device.ResetLinks();
        return device;
    }
    std::size_t TableWrites() const {
        std::size_t n = 0;
        for (const auto& p : Payloads(CommandWord(OP_WRITE_MEMORY))) {
            // The first two payload words are the target address, high word first, so writes to
            // other blocks are not counted.
            n += (static_cast<std::uint32_t>(p[0]) << 16 | p[1]) == LINKS;
        }
        return n;
    }
};

TEST_F(TrellLinks, LinkingGainsKeepsBothGainsAndWritesTheGroup) {
    CTrellDevice& device = Device();
    auto block = trell_setup::FactoryBlock(2);
    trell_setup::SetWord(block, 0x102 + 2 * 4, static_cast<std::uint16_t>(-30));
    trell_setup::SetWord(block, 0x102 + 2 * 6, 60);
    // Parsing the block sets the gains in memory without sending a frame. Channels 4 and 6 are
    // outputs 1 and 3, with gains two bytes apart from byte 0x102.
    device.GetTrellState()->ParseStateBlock(block.data());

    device.LinkFunction(17, 6, 4);  // output 3 joins output 1, the source

    EXPECT_EQ(device.GetLinkMask(4, 17), 0b101);
    EXPECT_EQ(device.GetLinkMask(6, 17), 0b101);
    EXPECT_EQ(device.GetLinkMask(5, 17), 0b010);
    EXPECT_EQ(device.GetTrellState()->GetGain(4), -30);
    EXPECT_EQ(device.GetTrellState()->GetGain(6), 60);
    // Linking does not level the gains: they differ before and after, and no gain frame goes out.
    // Later changes are what move the group together.
    EXPECT_TRUE(Written(CommandWord(OP_XO_GAIN_BLOCK)).empty());
    EXPECT_EQ(processor_->Words(LINKS, 107),
              LinkImage({{OutputGainByte(0), 0b101}, {OutputGainByte(2), 0b101}}));
    const auto announced = windows_.Messages(UWM_DEVICE_STATE_CHANGED);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].lParam, reinterpret_cast<LParam>(device.GetState()));
}

TEST_F(TrellLinks, UnlinkingOutput2FromOutputs1To3) {
    CTrellDevice& device = Device();
    // SetLinkMask stores the mask of one channel, so a group needs a call for each of its members.
    for (int ch : {4, 5, 6}) device.SetLinkMask(ch, 17, 0b111);

    device.UnlinkFunction(17, 5);

    EXPECT_EQ(device.GetLinkMask(4, 17), 0b101);
    EXPECT_EQ(device.GetLinkMask(5, 17), 0b010);
    EXPECT_EQ(device.GetLinkMask(6, 17), 0b101);
    EXPECT_EQ(processor_->Words(LINKS, 107),
              LinkImage({{OutputGainByte(0), 0b101}, {OutputGainByte(2), 0b101}}));
}

TEST_F(TrellLinks, Band2LinksAllEightBands) {
    CTrellDevice& device = Device();

    device.LinkFunction(2, 0, 1);  // input A with input B, B the source

    for (int band = 1; band <= 8; ++band) {
        EXPECT_EQ(device.GetLinkMask(0, band), 0b11) << band;
        EXPECT_EQ(device.GetLinkMask(1, band), 0b11) << band;
    }
    EXPECT_EQ(device.GetLinkMask(0, 0), 0b01);  // the graphic equaliser stays apart
    // Eight ids change, yet the table goes out once.
    EXPECT_EQ(TableWrites(), 1u);
    EXPECT_EQ(processor_->Words(LINKS, 107),
              LinkImage({{InputBandsByte(0), 0b11}, {InputBandsByte(1), 0b11}}));
}

TEST_F(TrellLinks, LinkingMergesBothGroups) {
    CTrellDevice& device = Device();
    for (int ch : {0, 1}) device.SetLinkMask(ch, 21, 0b0011);
    // The result is the union of both groups: 0b1000 of input D joins 0b0011 and gives 0b1011,
    // also for input A, which the call does not name.
    device.LinkFunction(21, 3, 1);
    for (int ch : {0, 1, 3}) EXPECT_EQ(device.GetLinkMask(ch, 21), 0b1011) << ch;
    EXPECT_EQ(device.GetLinkMask(2, 21), 0b0100);
}

TEST_F(TrellLinks, WholeChannelLinksAndUnlinksEveryFunctionOfTheList) {
    CTrellDevice& device = Device();
    device.LinkFunction(28, 9, 8);  // outputs 6 and 5
    for (int id : {21, 26, 11, 12, 1, 5, 8, 23, 24, 17, 27, 16, 28}) {
        EXPECT_EQ(device.GetLinkMask(8, id), 0b110000) << id;
        EXPECT_EQ(device.GetLinkMask(9, id), 0b110000) << id;
    }
    EXPECT_EQ(device.GetLinkMask(9, 22), 0b100000);  // mute is not part of the channel link

    device.UnlinkFunction(28, 9);
    for (int id : {21, 26, 11, 12, 1, 23, 17, 27, 16, 28}) {
        EXPECT_EQ(device.GetLinkMask(8, id), 0b010000) << id;
        EXPECT_EQ(device.GetLinkMask(9, id), 0b100000) << id;
    }
    // Comparing the full table also covers the ids that the second list leaves out, such as 5 and
    // 8, which share their byte with band 1.
    EXPECT_EQ(processor_->Words(LINKS, 107), LinkImage({}));
}

TEST_F(TrellLinks, LinksAcrossSidesOrOfUnknownFunctionsChangeNothing) {
    CTrellDevice& device = Device();
    // The three calls fail for different reasons: an input with an output, an id that cannot be
    // linked, and channel 12, one past the last.
    device.LinkFunction(17, 2, 5);
    device.LinkFunction(30, 4, 5);
    device.LinkFunction(17, 4, 12);
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_EQ(device.GetLinkMask(ch, 17), CTrellLinkTable::OwnBit(ch)) << ch;
    }
    EXPECT_EQ(TableWrites(), 0u);
}

TEST_F(TrellLinks, OwnerBlocksAreWrittenWithTheirSums) {
    CTrellDevice& device = Device();
    auto locks = device.GetOutputLocks(1);
    locks[9] = 1;
    device.SetOutputLocks(1, locks);
    device.SetGlobalLocks(0x20);

    device.SetOwner(0, "Ann", "secret");
    const auto a = processor_->Words(0x400600, 86);
    // Output locks start at byte 48 with 13 bytes per output. Byte 48 + 13 + 9 = 70 is the low
    // half of word 35.
    EXPECT_EQ(a[(48 + 13 + 9) / 2] & 0xFF, 1);  // output 2's limiter byte
    EXPECT_EQ(a[76] & 0xFF, 0x20);
    // Name and password take four words each, at 77 and 81, so the sum over words 0 to 84 ends the
    // block in word 85.
    EXPECT_EQ(a[77], 'A' | 'n' << 8);
    EXPECT_EQ(a[81], 's' | 'e' << 8);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 85; ++i) sum = static_cast<std::uint16_t>(sum + a[i]);
    EXPECT_EQ(a[85], sum);

    device.SetOwner(1, "Dev", "pin");
    EXPECT_EQ(processor_->Words(0x400700, 9),
              (std::vector<std::uint16_t>{
                  'D' | 'e' << 8, 'v', 0, 0, 'p' | 'i' << 8, 'n', 0, 0,
                  static_cast<std::uint16_t>(('D' | 'e' << 8) + 'v' + ('p' | 'i' << 8) + 'n')}));
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 2u);
    EXPECT_TRUE(device.IsOwnerPassword(1, "pin"));
    EXPECT_EQ(device.GetOwnerName(0), "Ann");
}

// The password dialogs compare with what is in memory: a block the device did not take must
// not open with the new password.
TEST_F(TrellLinks, AFailedOwnerWriteKeepsTheOldTextsAndAnnouncesNothing) {
    CTrellDevice& device = Device();
    ASSERT_EQ(device.SetOwner(1, "Dev", "pin"), 0);
    ASSERT_EQ(device.SetOwner(0, "Ann", "secret"), 0);
    const std::size_t announced = windows_.Count(UWM_ACTIVE_DEVICE_CHANGED);
    for (const int block : {0, 1}) {
        // A silent processor does not answer, so the write fails and SetOwner returns something
        // other than 0.
        processor_->SetSilent(true);
        EXPECT_NE(device.SetOwner(block, "Eve", "new"), 0) << block;
        processor_->SetSilent(false);
        EXPECT_EQ(device.GetOwnerName(block), block == 0 ? "Ann" : "Dev") << block;
        EXPECT_TRUE(device.IsOwnerPassword(block, block == 0 ? "secret" : "pin")) << block;
        EXPECT_FALSE(device.IsOwnerPassword(block, "new")) << block;
    }
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), announced);
}

TEST_F(TrellLinks, LoadingTheConfigurationReadsLocksAndLinks) {
    FakeProcessor& processor = AddProcessor(21, 2);
    std::vector<std::uint16_t> ownerA(86, 0);
    ownerA[76] = 0x0020;                     // linking locked
    // Byte 48 + 39 + 1 = 88 is even and so the low half of word 44. The output is counted from 0
    // here, while IsFunctionLocked below takes it as channel 7.
    ownerA[(48 + 13 * 3 + 1) / 2] = 0x0001;  // output 4's high-pass, byte 88
    processor.SetWords(0x400600, ownerA);
    processor.SetWords(LINKS,
                       LinkImage({{OutputGainByte(1), 0b1010}, {OutputGainByte(3), 0b1010}}));
    processor.SetWords(0x400700, {'B' | 'o' << 8, 's', 0, 0, 'x', 0, 0, 0, 0});
    processor.SetWords(0x400A00, DirectoryWords({}));
    CTrellDevice& device = Register();

    device.LoadConfiguration(true);

    EXPECT_NE(device.IsFunctionLocked(LOCK_LINKING, -1), 0);
    EXPECT_EQ(device.IsFunctionLocked(LOCK_HIGH_PASS, 7), 1);
    EXPECT_EQ(device.IsFunctionLocked(LOCK_HIGH_PASS, 6), 0);
    EXPECT_EQ(device.GetLinkMask(5, 17), 0b1010);
    EXPECT_EQ(device.GetLinkMask(7, 17), 0b1010);
    EXPECT_EQ(device.GetOwnerName(1), "Bos");
    EXPECT_TRUE(device.IsDirectoryLoaded());
    EXPECT_EQ(device.GetConfigurationLoaded(), 1u);
    EXPECT_TRUE(system_->IsStatusPolling());
    EXPECT_TRUE(ui_.Messages().empty());
}

}  // namespace
