/*
 * Checks the object that mirrors the device's 59-word state block: how it parses the block into
 * fields, and which request a setter sends when a field changes. Most tests load a known block,
 * call setters, then compare the payloads on the line and the number of change messages. Setters
 * for packed fields send the whole word, so their expected payloads depend on the block loaded
 * first and on earlier setter calls. A repeated value generally sends nothing, but the level word
 * goes out regardless.
 */
#include <gtest/gtest.h>

#include <string>

#include "EQChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "support/FrameBuilder.h"

namespace {

// Adds a way to load a chosen starting state and to look at requests without their header and sum.
// Parse clears the recorded frames and messages, so the cases of a loop each count from zero.
class EQState : public EQChannelFixture {
  protected:
    // A state block as the device holds it: the default one with these words changed.
    void Parse(std::initializer_list<std::pair<std::size_t, std::uint16_t>> changes = {}) {
        block_ = CEQDeviceState::DefaultStateBlock();
        // The sum in word 58 is not brought up to date, and the tests still expect the changed
        // words to be taken over.
        for (const auto& [word, value] : changes) block_[word] = value;
        state_->ParseStateBlock(block_.data());
        ClearAll();
    }
    std::vector<std::vector<std::uint16_t>> Payloads() const {
        std::vector<std::vector<std::uint16_t>> payloads;
        for (const auto& f : Frames()) {
            const auto w = FrameBuilder::Words(f);
            // The payload starts after five header words and ends before the closing sum word.
            payloads.emplace_back(w.begin() + 5, w.size() > 5 ? w.end() - 1 : w.end());
        }
        return payloads;
    }
    CEQDeviceState::Block block_{};
};

TEST(EQStateBlock, DefaultBlock) {
    const auto block = CEQDeviceState::DefaultStateBlock();
    EXPECT_EQ(block[0], 118);
    EXPECT_EQ(block[1], 165);
    EXPECT_EQ(block[2], 0xCCCC);
    EXPECT_EQ(block[3], 0xC4C4);
    EXPECT_EQ(block[4], 0xB4B4);
    EXPECT_EQ(block[5], 2);
    EXPECT_EQ(block[7 + 6], 'N');
    EXPECT_EQ(block[7], ' ');
    EXPECT_EQ(block[23 + 4], 'C');
    EXPECT_EQ(block[43], 432);
    EXPECT_EQ(block[48], 6);
    EXPECT_EQ(block[52], 21);
    EXPECT_EQ(block[53], 3);
    EXPECT_EQ(block[55], 2);
    std::uint16_t sum = 0;
    // The sum covers words 0 to 57 and wraps at 16 bits, hence the cast at every step.
    for (std::size_t i = 0; i < 58; ++i) sum = static_cast<std::uint16_t>(sum + block[i]);
    EXPECT_EQ(block[58], sum);
}

TEST_F(EQState, ParseFillsEveryField) {
    // Mode 1 in word 6 makes the getters answer for the second channel. Flags 0xD3 are 11 010 011
    // in binary: microphone gain 3, second source 2, first source 3. Levels 0x27 are 10 01 11:
    // input 2, output 1, and 3 for the last.
    Parse({{0, 0x00D3},
           {1, 0x0050},
           {5, 7},
           {6, 1},
           {44, 0x0002},
           {45, 0x0001},
           {46, 20},
           {47, 0},
           {49, 0xBEEF},
           {52, 0x0027},
           {53, 2},
           {54, 1},
           {55, 3},
           {56, 1},
           {57, 4},
           {7, 0xFFE9}});
    EXPECT_EQ(state_->GetCurrentPreset(), 3);
    EXPECT_EQ(state_->GetSelectedChannel(), 1);
    EXPECT_EQ(state_->GetInputSource(), 2);  // bits 3-5 in mode 1
    EXPECT_EQ(state_->GetMicGain(), 3);
    EXPECT_TRUE(state_->GetGroundLift());
    EXPECT_FALSE(state_->IsPhantomPower());
    EXPECT_EQ(state_->GetDelay(), 10u);  // delay B / 2 in mode 1
    EXPECT_TRUE(state_->IsDelayBypassed());
    EXPECT_EQ(state_->GetWord49(), 0xBEEF);
    std::uint16_t it = 0, ot = 0, st = 0;
    std::uint32_t in = 0, on = 0, sn = 0;
    state_->GetLevels(it, in, ot, on, st, sn);
    EXPECT_EQ(it, 0xC4C4);
    EXPECT_EQ(ot, 0xB4B4);
    EXPECT_EQ(st, 0xCCCC);
    EXPECT_EQ(in, 2u);
    EXPECT_EQ(on, 1u);
    EXPECT_EQ(sn, 3u);
    EXPECT_TRUE(state_->IsAESInput());
    EXPECT_EQ(state_->GetAESSampleRate(), 3);
    EXPECT_TRUE(state_->IsGuest());
    EXPECT_EQ(state_->GetMidiChannel(), 5);
    // Word 7 was 0xFFE9, so a character is taken from the low byte alone.
    EXPECT_EQ(state_->GetDisplayLine(1), "\xE9     Nolt      ");
    EXPECT_EQ(state_->GetDisplayLine(2), "    Corvane-M   ");
}

TEST_F(EQState, DisplayLinesEndAtTheirFirstZeroByte) {
    struct Case {
        const char* name;
        std::string text;  // the line's 16 characters as the block holds them
        std::string line;
    };
    const Case cases[] = {
        {"zeroed line", std::string(16, '\0'), ""},
        {"zero in the middle", std::string("Hall\0B  stale   ", 16), "Hall"},
        {"zero first", std::string("\0Stage          ", 16), ""},
        {"no zero", "    Front of H\xE9 ", "    Front of H\xE9 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.text.size(), 16u);
        block_ = CEQDeviceState::DefaultStateBlock();
        for (std::size_t i = 0; i < 16; ++i) {
            // Sign-extended, with a high byte that must not count as the end.
            block_[7 + i] = static_cast<std::uint16_t>(
                static_cast<std::int16_t>(static_cast<signed char>(c.text[i])));
            // A zero character becomes 0xAB00 here, which is not zero as a word, so the end of the
            // line has to be found by the low byte.
            block_[23 + i] =
                static_cast<std::uint16_t>(0xAB00 | static_cast<std::uint8_t>(c.text[i]));
        }
        state_->ParseStateBlock(block_.data());
        EXPECT_EQ(state_->GetDisplayLine(1), c.line);
        EXPECT_EQ(state_->GetDisplayLine(2), c.line);
    }
}

TEST_F(EQState, InputSourceByChannelMode) {
    struct Case {
        std::uint16_t mode;
        std::uint16_t flags;
        std::uint16_t source;
        std::uint16_t expected;
    };
    // Mode 0 replaces bits 0-2, mode 1 bits 3-5 and mode 2 both. From 0x76, or 01 110 110, source
    // 3 gives 01 110 011, 01 011 110 and 01 011 011. In the last case bit 8 of 0x1C0 is dropped,
    // so 11 101 101 remains.
    const Case cases[] = {
        {0, 0x76, 3, 0x73}, {1, 0x76, 3, 0x5E}, {2, 0x76, 3, 0x5B}, {2, 0x1C0, 5, 0xED}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Parse({{0, c.flags}, {6, c.mode}});
        state_->SetInputSource(c.source);
        EXPECT_EQ(state_->GetFlags0(), c.expected);
        ASSERT_EQ(Payloads().size(), 1u);
        // A state word is sent as its new value followed by its position in the block, here word
        // 0.
        EXPECT_EQ(Payloads()[0], (std::vector<std::uint16_t>{c.expected, 0}));
        EXPECT_EQ(Changes(UWM_DEVICE_STATE_CHANGED), 1u);
    }
    // Unchanged: nothing happens.
    Parse({{0, 0x73}, {6, 0}});
    state_->SetInputSource(3);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(EQState, DisplayLinesAreSixteenCharactersPaddedWithBlanks) {
    Parse();
    state_->SetDisplayLines("ABCDEFGHIJKLMNOPQRST", "");
    EXPECT_EQ(state_->GetDisplayLine(1), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(state_->GetDisplayLine(2), std::string(16, ' '));
    std::vector<std::uint16_t> payload;
    const std::string chars = "ABCDEFGHIJKLMNOP" + std::string(16, ' ');
    for (std::size_t i = 0; i < 32; i += 2)
        payload.push_back(static_cast<std::uint16_t>(chars[i] << 8 | chars[i + 1]));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Request(OP_EQ_DISPLAY_LINES, payload));
    EXPECT_EQ(Changes(UWM_DEVICE_STATE_CHANGED), 1u);
    // Announced even when the device did not answer.
    SetSilent(true);
    state_->SetDisplayLines("x", "y");
    EXPECT_EQ(Changes(UWM_DEVICE_STATE_CHANGED), 2u);
}

TEST_F(EQState, LevelsSendChangedTrimsInOrderThenTheLevelWordAlways) {
    Parse();
    state_->SetLevels(0x1111, 2, 0xB4B4, 0, 0x2222, 1);
    const auto payloads = Payloads();
    ASSERT_EQ(payloads.size(), 3u);
    // The trims go out in the order of their words in the block, 2 before 3. The one in word 4
    // already holds 0xB4B4 and is skipped.
    EXPECT_EQ(payloads[0], (std::vector<std::uint16_t>{0x2222, 2}));
    EXPECT_EQ(payloads[1], (std::vector<std::uint16_t>{0x1111, 3}));
    // The three levels are packed two bits apart: 2 << 4, 0 << 2 and 1 make 33.
    EXPECT_EQ(payloads[2], (std::vector<std::uint16_t>{(2 << 4) + 1}));
    EXPECT_EQ(FrameBuilder::Words(Frames()[2])[2], CommandWord(OP_EQ_LEVELS));
    ClearAll();
    state_->SetLevels(0x1111, 2, 0xB4B4, 0, 0x2222, 1);
    ASSERT_EQ(Payloads().size(), 1u);  // the level word only
}

TEST_F(EQState, DelayWritesBothChannelsOnlyWhenSomethingChanged) {
    struct Case {
        const char* name;
        std::uint16_t mode;
        std::uint32_t samples;
        bool bypassed;
        std::vector<std::uint16_t> payload;  // empty: nothing sent
    };
    // Start: delay A 200 (100 samples), delay B 40, both bypassed.
    const Case cases[] = {
        {"first channel", 0, 50, false, {100, 0, 40, 0, 2}},
        {"second channel", 1, 100000, true, {200, 0, 0x0D40, 3, 3}},
        {"linked, new delay", 2, 30, false, {60, 0, 60, 0, 0}},
        {"linked, same delay A: flags only", 2, 100, false, {200, 0, 40, 0, 0}},
        {"unchanged", 0, 100, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parse({{6, c.mode}, {44, 200}, {46, 40}, {53, 3}});
        state_->SetDelay(c.samples, c.bypassed);
        const auto payloads = Payloads();
        if (c.payload.empty()) {
            EXPECT_TRUE(payloads.empty());
            continue;
        }
        ASSERT_EQ(payloads.size(), 1u);
        EXPECT_EQ(payloads[0], c.payload);
        EXPECT_EQ(FrameBuilder::Words(Frames()[0])[2], CommandWord(OP_SET_DELAY));
        EXPECT_EQ(Changes(UWM_DEVICE_STATE_CHANGED), 1u);
    }
}

TEST_F(EQState, FlagSettersSendTheirStateWord) {
    Parse();                        // flags 0 = 0x76, flags 1 = 0xA5
    state_->SetPhantomPower(true);  // already on
    state_->SetGroundLift(false);   // already off
    state_->SetMicGain(1);          // already 1
    EXPECT_TRUE(Frames().empty());
    state_->SetPhantomPower(false);
    state_->SetGroundLift(true);
    state_->SetMicGain(2);
    const auto payloads = Payloads();
    ASSERT_EQ(payloads.size(), 3u);
    // Phantom power is stored inverted: switching it off sets bit 6 and turns 0xA5 into 0xE5.
    // Ground lift then sets bit 4 on top of that result, giving 0xF5. The gain lies in bits 6-7 of
    // the other word, so 2 turns 0x76 into 0xB6.
    EXPECT_EQ(payloads[0], (std::vector<std::uint16_t>{0xE5, 1}));
    EXPECT_EQ(payloads[1], (std::vector<std::uint16_t>{0xF5, 1}));
    EXPECT_EQ(payloads[2], (std::vector<std::uint16_t>{0xB6, 0}));
    EXPECT_EQ(Changes(UWM_DEVICE_STATE_CHANGED), 3u);
}

TEST_F(EQState, FailedSetterKeepsTheValueAndAnnouncesNothing) {
    Parse();
    SetSilent(true);
    state_->SetMidiChannel(16);
    state_->SetPhantomPower(false);
    // The fields keep the requested values although no answer came; what the failure holds back is
    // the change message. SetDisplayLines differs, as it announces even then.
    EXPECT_EQ(state_->GetMidiChannel(), 16);
    EXPECT_FALSE(state_->IsPhantomPower());
    EXPECT_EQ(Changes(UWM_DEVICE_STATE_CHANGED), 0u);
}

TEST_F(EQState, MidiAndAesFrames) {
    Parse();
    state_->SetMidiChannel(16);
    state_->SetAESInput(true);
    state_->SetAESSampleRate(1);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    // MIDI channels count from 1 in the interface and from 0 on the line, so 16 is sent as 15.
    EXPECT_EQ(frames[0], Request(OP_EQ_MIDI_CHANNEL, {15}));
    // Input switch and sample rate travel together, so changing one repeats the other's current
    // value, here the default rate 2.
    EXPECT_EQ(frames[1], Request(OP_EQ_AES_INPUT, {1, 2}));
    EXPECT_EQ(frames[2], Request(OP_EQ_AES_INPUT, {1, 1}));
    EXPECT_EQ(state_->GetMidiChannel(), 16);
}

TEST_F(EQState, ReadAndWriteTheBlockInDeviceMemory) {
    auto block = CEQDeviceState::DefaultStateBlock();
    block[57] = 9;
    processor_.SetWords(CEQDeviceState::ADDRESS,
                        std::vector<std::uint16_t>(block.begin(), block.end()));
    state_->ReadStateBlock();
    EXPECT_EQ(state_->GetMidiChannel(), 10);
    // Clearing the memory first makes sure that the words compared below come from the write and
    // not from the block stored earlier.
    processor_.SetWords(CEQDeviceState::ADDRESS, std::vector<std::uint16_t>(59, 0));
    ClearAll();
    state_->WriteDefaultStateBlock();
    ASSERT_EQ(Frames().size(), 1u);
    const auto written = processor_.Words(CEQDeviceState::ADDRESS, 59);
    const auto expected = CEQDeviceState::DefaultStateBlock();
    EXPECT_EQ(written, std::vector<std::uint16_t>(expected.begin(), expected.end()));
    EXPECT_EQ(state_->GetMidiChannel(), 10);  // the fields stay as they were
    EXPECT_EQ(Changes(UWM_DEVICE_STATE_CHANGED), 0u);
}

}  // namespace
