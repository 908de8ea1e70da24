/*
 * Checks the device state of a crossover: how it is parsed from a setup block of 256 words, and
 * which frames its setters send. The first tests build blocks in memory and read them through a
 * device without a line. The tests on TrellStateOnLine register a device against a fake processor,
 * call setters and inspect the logged payloads, the window messages and the state afterwards.
 * State, links and processor memory persist within a test, so a loop over cases either builds on
 * the previous case or resets them itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TrellFixture.h"
#include "bus/Opcodes.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellSetupBlock.h"
#include "platform/CorvanixError.h"

namespace {

namespace ts = trell_setup;

// Adds count words from first on, wrapping at 16 bits. It is computed here apart from the tested
// code, so a wrong sum in a factory block cannot confirm itself.
std::uint16_t Sum(const ts::Block& block, std::size_t first, std::size_t count) {
    std::uint16_t sum = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        sum = static_cast<std::uint16_t>(sum + block[i]);
    }
    return sum;
}

// The first character goes into the low byte, so 'L' and 'a' give 0x614C. Going through an
// unsigned byte keeps a negative char from spreading its sign into the other half.
std::uint16_t Chars(char a, char b) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b)
                                                                         << 8);
}

TEST(TrellSetupBlock, R20FactoryBlockWordForWord) {
    const ts::Block block = ts::FactoryBlock(5);
    ts::Block expected{};
    expected[0x00] = 5;
    // Each input level takes two bits, A in the lowest and B above it: level 1 for both is 1 | 1
    // << 2 = 5.
    expected[0x01] = 5;             // levels byte 0x02
    // The expected values are indexed by word while the offsets in the comments count bytes, so
    // word 0x02 holds byte 0x04 in its low half and byte 0x05 in its high half.
    expected[0x02] = 1 | 220 << 8;  // delay unit, temperature
    expected[0x03] = 1;             // current preset
    expected[0x04] = 2 << 8;        // LED brightness at byte 0x09
    expected[0x06] = 45;
    expected[0x07] = 40;
    const std::string label = "Nolt Corvane-R20";
    // The label has exactly 16 characters and fills its eight words with no terminating zero.
    for (std::size_t i = 0; i < 8; ++i) expected[8 + i] = Chars(label[2 * i], label[2 * i + 1]);
    // The sum covers words 0 to 18 and must be taken after they are filled in; a field set later
    // would not be in it.
    expected[0x13] = Sum(expected, 0, 19);
    expected[0x80] = 3;
    expected[0x8D] = 0x2211;  // routing, low word first
    expected[0x8E] = 0x8844;
    expected[0x8F] = 10;
    expected[0x90] = 0x0FF0;  // every output muted
    // Twelve names of four words run from 0xB2 to 0xE1, each holding "Label" padded with three
    // blanks. The second sum follows at 0xE2 and covers the 98 words from 0x80 on.
    for (std::size_t ch = 0; ch < 12; ++ch) {
        expected[0xB2 + 4 * ch] = Chars('L', 'a');
        expected[0xB3 + 4 * ch] = Chars('b', 'e');
        expected[0xB4 + 4 * ch] = Chars('l', ' ');
        expected[0xB5 + 4 * ch] = Chars(' ', ' ');
    }
    expected[0xE2] = Sum(expected, 0x80, 98);
    EXPECT_EQ(block, expected);
}

TEST(TrellSetupBlock, FactoryLabelsByModel) {
    const struct {
        std::uint16_t type;
        const char* label;
    } cases[] = {{2, "Nolt Corvane-R40"},
                 {4, "Nolt Corvane-R10"},
                 {5, "Nolt Corvane-R20"},
                 {1, "----------------"},
                 {9, "----------------"}};
    // Types 1 and 9 have no model label and get 16 dashes, yet their blocks still carry both sums.
    for (const auto& c : cases) {
        const ts::Block block = ts::FactoryBlock(c.type);
        std::string label;
        for (std::size_t i = 0; i < 16; ++i) label += static_cast<char>(ts::Byte(block, 0x10 + i));
        EXPECT_EQ(label, c.label) << c.type;
        EXPECT_EQ(block[0x13], Sum(block, 0, 19)) << c.type;
        EXPECT_EQ(block[0xE2], Sum(block, 0x80, 98)) << c.type;
    }
}

// What the device leaves after a DSP download is what the state reads back, for every model.
TEST(TrellDeviceState, ParsesTheFactoryBlockOfEachModel) {
    LineFreeSystem line;
    for (std::uint16_t type : {2, 4, 5}) {
        const auto device = line.Make(type);
        const CTrellDeviceState& state = *device->GetTrellState();
        EXPECT_EQ(state.GetDeviceLabel(), ts::ModelLabel(type));
        EXPECT_EQ(device->GetDeviceName(), ts::ModelLabel(type));
        EXPECT_EQ(state.GetRouting(), 0x88442211u);
        EXPECT_EQ(state.GetGainBlockWord(), 10);
        EXPECT_EQ(state.GetMuteMask(), 0x0FF0);
        EXPECT_EQ(state.GetDelayUnit(), 1u);
        EXPECT_EQ(state.GetDelayTemperature(), 220);
        EXPECT_EQ(state.GetCurrentPreset(), 1);
        EXPECT_EQ(state.GetLedBrightness(), 2);
        EXPECT_EQ(state.GetInputLevelA(), 1);
        EXPECT_EQ(state.GetInputLevelB(), 1);
        EXPECT_FALSE(state.GetGroundLift());
        for (int ch = 0; ch < 12; ++ch) {
            EXPECT_EQ(state.GetChannelName(ch), "Label   ");
            EXPECT_EQ(state.GetGain(ch), 0);
            EXPECT_EQ(state.GetDelay(ch), 0);
        }
    }
}

TEST(TrellDeviceState, ParsesEveryFieldFromItsOffset) {
    // Starting from zeros and giving the fields distinct values makes a read from a wrong offset
    // visible. The zeros also end the label and the one-letter names.
    ts::Block block{};
    const std::string label = "Front of House";
    for (std::size_t i = 0; i < label.size(); ++i) {
        ts::SetByte(block, 0x10 + i, static_cast<std::uint8_t>(label[i]));
    }
    ts::SetByte(block, 0x02, 2 | 3 << 2);
    ts::SetByte(block, 0x04, 2);
    ts::SetByte(block, 0x05, 190);
    ts::SetByte(block, 0x06, 17);
    ts::SetByte(block, 0x09, 4);
    ts::SetByte(block, 0x0A, 0x05);
    ts::SetWord(block, 0x20, 0x0A31);
    ts::SetWord(block, 0x22, 1);
    ts::SetWord(block, 0x24, 1);
    for (std::size_t ch = 0; ch < 12; ++ch) {
        // Gains are signed and stored in two's complement: channel 3 gets -300, which is the word
        // 0xFED4.
        ts::SetWord(block, 0x102 + 2 * ch, static_cast<std::uint16_t>(-100 * static_cast<int>(ch)));
        // A value above 65535 shows that both words of a delay are read.
        ts::SetLong(block, 0x122 + 4 * ch, 70000 + static_cast<std::uint32_t>(ch));
        // For channels 0 to 3 these words fall on the delays of channels 10 and 11, since 0x122 +
        // 4 * 10 = 0x14A. The loop writes those delays later, so they survive. Moving this into a
        // loop of its own after the delays would destroy them. Inputs must report an align delay
        // of 0 whatever is stored there.
        ts::SetWord(block, 0x14A + 2 * ch, static_cast<std::uint16_t>(1000 + ch));
        ts::SetByte(block, 0x164 + 8 * ch, static_cast<std::uint8_t>('A' + ch));
    }
    ts::SetLong(block, 0x11A, 0x12345678);
    ts::SetWord(block, 0x11E, 0x0BAD);
    ts::SetWord(block, 0x120, 0xF00F);
    ts::SetWord(block, 0x162, 0xBEEF);

    LineFreeSystem line;
    const auto device = line.Make(2, 0xC000, &block);
    const CTrellDeviceState& state = *device->GetTrellState();
    EXPECT_EQ(state.GetDeviceLabel(), label);
    EXPECT_EQ(state.GetInputLevelA(), 2);
    EXPECT_EQ(state.GetInputLevelB(), 3);
    EXPECT_EQ(state.GetDelayUnit(), 2u);
    EXPECT_EQ(state.GetDelayTemperature(), 190);
    EXPECT_EQ(state.GetCurrentPreset(), 17);
    EXPECT_EQ(state.GetLedBrightness(), 4);
    EXPECT_EQ(state.GetAesOutputMask(), 0x05);
    EXPECT_EQ(state.GetPolarityMask(), 0x0A31);
    // The polarity mask has one bit per channel: 0x0A31 ends in binary 0001, so channel 0 is
    // inverted and channel 1 is not.
    EXPECT_TRUE(state.IsInverted(0));
    EXPECT_FALSE(state.IsInverted(1));
    EXPECT_TRUE(state.GetInputFlag());
    EXPECT_TRUE(state.GetGroundLift());
    EXPECT_EQ(state.GetRouting(), 0x12345678u);
    EXPECT_EQ(state.GetGainBlockWord(), 0x0BAD);
    EXPECT_EQ(state.GetMuteMask(), 0x000F);  // twelve channels only
    EXPECT_EQ(state.GetKeptWord(), 0xBEEF);
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_EQ(state.GetGain(ch), -100 * ch);
        EXPECT_EQ(state.GetDelay(ch), 70000 + ch);
        EXPECT_EQ(state.GetAlignDelay(ch), ch < 4 ? 0 : 1000 + ch) << ch;
        EXPECT_EQ(state.GetChannelName(ch), std::string(1, static_cast<char>('A' + ch)));
    }
}

TEST(TrellDeviceState, ChannelOutsideTheModelThrows) {
    LineFreeSystem line;
    const auto device = line.Make(2);
    CTrellDeviceState& state = *device->GetTrellState();
    // The valid channels are 0 to 11, and these are the nearest values on either side.
    for (int channel : {-1, 12}) {
        EXPECT_THROW(state.GetGain(channel), CorvanixError);
        EXPECT_THROW(state.SetChannelName(channel, "x"), CorvanixError);
        EXPECT_THROW(state.ShiftGain(channel, 0), CorvanixError);
        EXPECT_THROW(state.SetMute(channel, true), CorvanixError);
    }
}

TEST(TrellDeviceState, TemperatureIsRefusedWhilePollingIsPaused) {
    LineFreeSystem line;
    const auto device = line.Make(2);
    try {
        device->GetTrellState()->GetTemperature();
        FAIL() << "no exception";
    } catch (const CorvanixError& e) {
        EXPECT_STREQ(e.what(), "no monitoring now");
    }
}

class TrellStateOnLine : public TrellFixture {
  protected:
    // An aes of 0 gives a processor without the AES option; the default has it. The device is
    // registered after its processor has been added.
    CTrellDevice& Device(std::uint16_t type = 2, std::uint16_t aes = 1) {
        AddProcessor(21, type, aes);
        return Register();
    }
};

// Each setter sends its one frame; the acknowledged change is announced where it should be.
// The cases run in order on one device, each starting from where the one before left it.
TEST_F(TrellStateOnLine, SettersSendTheirFrames) {
    // Because the state carries over, the payloads build on each other. The factory mute mask
    // 0x0FF0 becomes 0x0FF4 when channel 2 is muted and 0x0FE4 when channel 4 is released, and the
    // polarity frame repeats the routing set just before it. Inserting or moving a case changes
    // the payloads expected after it.
    const struct {
        const char* what;
        std::function<void(CTrellDeviceState&)> set;
        std::uint16_t opcode;
        std::vector<std::uint16_t> payload;
        bool announced;
    } cases[] = {
        {"input config",
         [](auto& s) { s.SetInputConfig(2, 1, true, false); },
         OP_XO_INPUT_CONFIG,
         {6, 0, 1},
         true},
        {"ground lift keeps levels and flag",
         [](auto& s) {
             // The payload is the levels, the flag and the ground lift. This call sets levels 3
             // and 0 with the lift off and the flag on, and the next one changes the lift alone,
             // giving {3, 1, 1}. Two frames are sent here, and the test compares the last.
             s.SetInputConfig(3, 0, false, true);
             s.SetGroundLift(true);
         },
         OP_XO_INPUT_CONFIG,
         {3, 1, 1},
         true},
        {"name cut to 8",
         [](auto& s) { s.SetChannelName(5, "Subwoofers"); },
         OP_XO_CHANNEL_NAME,
         {5, Chars('S', 'u'), Chars('b', 'w'), Chars('o', 'o'), Chars('f', 'e')},
         true},
        {"short name zero-filled",
         [](auto& s) { s.SetChannelName(0, "Top"); },
         OP_XO_CHANNEL_NAME,
         {0, Chars('T', 'o'), Chars('p', 0), 0, 0},
         true},
        {"label",
         [](auto& s) { s.SetDeviceLabel("Main Hall"); },
         OP_XO_DEVICE_LABEL,
         {Chars('M', 'a'), Chars('i', 'n'), Chars(' ', 'H'), Chars('a', 'l'), Chars('l', 0), 0, 0,
          0},
         true},
        {"delay display",
         [](auto& s) { s.SetDelayTemperature(-55); },
         OP_XO_DELAY_DISPLAY,
         {1, 0xFFC9},
         true},
        {"mute bit", [](auto& s) { s.SetMute(2, true); }, OP_MUTE_MASK, {0x0FF4}, true},
        {"unmute", [](auto& s) { s.SetMute(4, false); }, OP_MUTE_MASK, {0x0FE4}, true},
        {"mute mask kept to twelve bits",
         [](auto& s) { s.SetMuteMask(0xF00F); },
         OP_MUTE_MASK,
         {0x000F},
         true},
        {"LED", [](auto& s) { s.SetLedBrightness(3); }, OP_XO_LED_BRIGHTNESS, {3}, false},
        {"AES with the option",
         [](auto& s) { s.SetAesOutputMask(0x05); },
         OP_XO_AES_OUTPUTS,
         {5},
         false},
        {"routing",
         [](auto& s) { s.SetRouting(0x11223344); },
         OP_XO_GAIN_BLOCK,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1122, 0x3344, 10, 0},
         true},
        {"polarity",
         [](auto& s) { s.SetPolarity(9, true); },
         OP_XO_GAIN_BLOCK,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1122, 0x3344, 10, 0x0200},
         true},
    };
    CTrellDevice& device = Device();
    CTrellDeviceState& state = *device.GetTrellState();
    for (const auto& c : cases) {
        // Log and messages are emptied per case, so that a frame or an announcement left by an
        // earlier case cannot satisfy this one.
        ClearLog();
        windows_.Clear();
        c.set(state);
        const auto command = CommandWord(c.opcode);
        const auto payloads = Payloads(command);
        // This has to be an ASSERT: back() on an empty list would be undefined behaviour.
        ASSERT_FALSE(payloads.empty()) << c.what;
        EXPECT_EQ(payloads.back(), c.payload) << c.what;
        const auto frame = Written(command).back();
        EXPECT_EQ(frame[0], 21);
        EXPECT_EQ(frame[1], 2);
        // The comparison works in both directions, so a case marked false fails if its setter does
        // announce a change.
        EXPECT_EQ(windows_.Count(UWM_DEVICE_STATE_CHANGED) > 0, c.announced) << c.what;
        if (c.announced) {
            // The pointer is converted to the base class first, because it travels as a plain
            // integer and a base part may have another address than the whole object.
            EXPECT_EQ(windows_.Messages(UWM_DEVICE_STATE_CHANGED).back().lParam,
                      reinterpret_cast<LParam>(static_cast<CDeviceState*>(&state)));
        }
    }
    EXPECT_EQ(state.GetChannelName(5), "Subwoofe");
    EXPECT_EQ(state.GetChannelName(0), "Top");
    EXPECT_EQ(device.GetDeviceName(), "Main Hall");
    EXPECT_TRUE(state.IsMuted(2));
}

TEST_F(TrellStateOnLine, AesOutputsStayOffWithoutTheOption) {
    CTrellDeviceState& state = *Device(2, 0).GetTrellState();
    // Without the option the requested mask is replaced by 0, and the frame is still sent with
    // that 0.
    state.SetAesOutputMask(0x0F);
    EXPECT_EQ(state.GetAesOutputMask(), 0);
    EXPECT_EQ(Payloads(CommandWord(OP_XO_AES_OUTPUTS)),
              (std::vector<std::vector<std::uint16_t>>{{0}}));
}

TEST_F(TrellStateOnLine, PolarityFollowsItsLinkGroup) {
    CTrellDevice& device = Device();
    // Link masks count outputs from bit 0, while the polarity mask counts channels. Link bits 1
    // and 2 are therefore channels 5 and 6, which appear in the polarity mask as 0x0020 and
    // 0x0040, together 0x0060.
    device.SetLinkMask(5, 27, 0x06);  // outputs 2 and 3
    device.SetLinkMask(6, 27, 0x06);
    device.GetTrellState()->SetPolarity(6, true);
    EXPECT_EQ(device.GetTrellState()->GetPolarityMask(), 0x0060);
    device.GetTrellState()->SetPolarity(5, false);
    EXPECT_EQ(device.GetTrellState()->GetPolarityMask(), 0);
}

TEST_F(TrellStateOnLine, ShiftGainMovesTheLinkGroupByTheDifferenceClamped) {
    // Gains are in tenths of a decibel, from -800 to 150. The group moves by the change of the
    // named channel: A going from 0 to 50 would take B from 120 to 170, which is cut to 150. In
    // the group of outputs 1 and 3, output 2 keeps its 7.
    const struct {
        const char* what;
        std::vector<int> group;  // linked channels
        int channel;
        int gain;
        std::vector<std::pair<int, int>> before;
        std::vector<std::pair<int, int>> after;
    } cases[] = {
        {"B clamped at +15 dB", {0, 1}, 0, 50, {{0, 0}, {1, 120}}, {{0, 50}, {1, 150}}},
        {"both clamped at -80 dB", {0, 1}, 0, -900, {{0, 0}, {1, -100}}, {{0, -800}, {1, -800}}},
        {"unlinked leaves B", {}, 0, 50, {{0, 0}, {1, 120}}, {{0, 50}, {1, 120}}},
        {"outputs 1 and 3",
         {4, 6},
         6,
         100,
         {{4, 100}, {6, 0}, {5, 7}},
         {{4, 150}, {6, 100}, {5, 7}}},
        {"own gain clamped", {}, 9, 400, {{9, 0}}, {{9, 150}}},
    };
    CTrellDevice& device = Device();
    CTrellDeviceState& state = *device.GetTrellState();
    for (const auto& c : cases) {
        // The gains as the device reports them.
        ts::Block block = ts::FactoryBlock(2);
        for (auto [ch, gain] : c.before) {
            ts::SetWord(block, 0x102 + 2 * static_cast<std::size_t>(ch),
                        static_cast<std::uint16_t>(gain));
        }
        state.ParseStateBlock(block.data());
        // Drops the group of the previous case, which would otherwise still move in the unlinked
        // cases.
        device.ResetLinks();
        std::uint8_t mask = 0;
        // The members of a group here are on one side, so their own bits can be combined into one
        // mask that is stored for each of them.
        for (int ch : c.group) mask |= CTrellLinkTable::OwnBit(ch);
        for (int ch : c.group) device.SetLinkMask(ch, 17, mask);
        ClearLog();

        state.ShiftGain(c.channel, c.gain);

        // Channels missing from the case keep the factory gain of 0, and the frame carries the
        // gains of all twelve.
        std::vector<std::uint16_t> expected(12, 0);
        for (auto [ch, gain] : c.after) {
            EXPECT_EQ(state.GetGain(ch), gain) << c.what << " ch " << ch;
            expected[static_cast<std::size_t>(ch)] = static_cast<std::uint16_t>(gain);
        }
        // After the gains come the routing with its high word first, unlike in the setup block,
        // then the gain block word 10 and the polarity mask.
        expected.insert(expected.end(), {0x8844, 0x2211, 10, 0});
        const auto payloads = Payloads(CommandWord(OP_XO_GAIN_BLOCK));
        // One frame is enough for the whole group, however many channels moved.
        ASSERT_EQ(payloads.size(), 1u) << c.what;
        EXPECT_EQ(payloads[0], expected) << c.what;
    }
}

TEST_F(TrellStateOnLine, DefaultBlockIsWrittenAndTakesTheModelLabel) {
    AddProcessor(21, 5);
    // The memory is filled before Register, because registering reads the state block. The byte
    // 0x5A is the letter Z, which explains the name checked below.
    processor_->SetWords(0x400400, std::vector<std::uint16_t>(256, 0x5A5A));
    CTrellDevice& device = Register();
    EXPECT_EQ(device.GetTrellState()->GetChannelName(3), "ZZZZZZZZ");
    device.GetTrellState()->WriteDefaultStateBlock();
    const ts::Block factory = ts::FactoryBlock(5);
    EXPECT_EQ(processor_->Words(0x400400, 256),
              std::vector<std::uint16_t>(factory.begin(), factory.end()));
    EXPECT_EQ(device.GetDeviceName(), "Nolt Corvane-R20");
    EXPECT_EQ(device.GetTrellState()->GetChannelName(3), "Label   ");
    // Only label and names follow: the rest stays as read until the block is read again.
    EXPECT_EQ(device.GetTrellState()->GetGainBlockWord(), 0x5A5A);
    // Reading the block again brings in the other fields, here the gain block word going from
    // 0x5A5A to the factory value 10.
    device.GetTrellState()->ReadStateBlock();
    EXPECT_EQ(device.GetTrellState()->GetGainBlockWord(), 10);
}

}  // namespace
