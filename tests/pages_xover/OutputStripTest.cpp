/*
 * Works the output strips of the crossover page the way a user does, with clicks, right-click
 * menus and typed names, and checks each edit where it should arrive: in the widgets, in the
 * frames the simulator received and in the simulator's memory. A test calls Start() first and
 * calls Flush() before it reads something that arrives by way of the simulator. Outputs are
 * indexed from 0 on the page but follow the four inputs in channel numbers, so output 1 is channel
 * 4 and output 8 is channel 11. Owner locks are stored in the simulator as byte records, and the
 * strip must then grey its controls or drop their menus.
 */
#include <QLineEdit>

#include "StripTestSupport.h"
#include "app/SettingsClipboard.h"
#include "bus/Opcodes.h"
#include "controls/StateButton.h"
#include "controls/TrellRClickButton.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellGainFunction.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellOutputStrip.h"

namespace {

constexpr std::uint32_t SETUP = 0x400400;
constexpr std::uint32_t LINK_TABLE = 0x400800;
constexpr std::size_t OUTPUT_LINKS = 60;  // after the four input records
// Size in bytes of one output's link record. Output 3 has index 2, so its record starts at byte 60
// + 2 * 19 = 98.
constexpr std::size_t OUTPUT_LINK_RECORD = 19;

// Picks one byte out of memory that is read as words: an even offset is the low half and an odd
// one the high half. Byte 0x0A is therefore the low half of word 5. at() throws if the words read
// do not reach that far.
std::uint8_t ByteOf(const std::vector<std::uint16_t>& words, std::size_t byte) {
    const std::uint16_t word = words.at(byte / 2);
    return static_cast<std::uint8_t>(byte % 2 == 0 ? word & 0xFF : word >> 8);
}

// The eight bytes of a name, two to a word, first character low.
std::vector<std::uint16_t> NameWords(const std::string& name) {
    // The four words start at zero, so a short name is padded: "Bass" becomes 0x6142, 0x7373, 0,
    // 0. Characters after the eighth are dropped.
    std::vector<std::uint16_t> words(4, 0);
    for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
        // The step through unsigned char keeps a character above 0x7F from being sign-extended,
        // which would fill the other byte of the word with ones.
        words[i / 2] |=
            static_cast<std::uint16_t>(static_cast<unsigned char>(name[i]) << (8 * (i % 2)));
    }
    return words;
}

using OutputStrip = XoverPageTest;

TEST_F(OutputStrip, DelayOfOutput3LinkedToOutput1ShowsOnePrimeInItsColour) {
    Start();
    CTrellOutputStrip* one = page_->OutputStrip(0);
    CTrellOutputStrip* three = page_->OutputStrip(2);
    // The menu runner has to be in place before the right click, because that click opens the menu
    // and takes the choice at once. Link items count outputs from 0, so + 0 means output 1.
    three->SetMenuRunner(Choose(xo::ID_LINK_FIRST + 0));
    RightClick(three->Button(1));
    Flush();
    EXPECT_EQ(Describe(three->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink (grey) | "
              "Rel Link with [1 | 2 | 3 (grey) | 4 | 5 | 6 | 7 | 8]");
    EXPECT_EQ(three->Button(1)->text(), "1'");
    // The follower takes the colour of its master's channel, and output 1 is channel 4. Only the
    // delay block is linked, so Align still has output 3's own colour, that of channel 6.
    EXPECT_EQ(three->Button(1)->SecondColor(), TrellChannelColor(4));
    EXPECT_EQ(one->Button(1)->text(), "Delay");
    EXPECT_EQ(three->Button(2)->text(), "Align");
    EXPECT_EQ(three->Button(2)->SecondColor(), TrellChannelColor(6));
    const std::vector<std::uint16_t> table = SimulatorWords(LINK_TABLE, 107);
    // Both members store the same group mask, with one bit for each output: bit 0 for output 1 and
    // bit 2 for output 3 give 0b101. A mask in one record alone would leave the other output
    // unaware of the link.
    EXPECT_EQ(ByteOf(table, OUTPUT_LINKS + 0 * OUTPUT_LINK_RECORD), 0b101);
    EXPECT_EQ(ByteOf(table, OUTPUT_LINKS + 2 * OUTPUT_LINK_RECORD), 0b101);
}

TEST_F(OutputStrip, TheDacButtonSwitchesTheOutputPair) {
    Start();
    CTrellOutputStrip* one = page_->OutputStrip(0);
    QTest::mouseClick(one->Button(CTrellOutputStrip::BUTTON_DAC), Qt::LeftButton);
    Flush();
    // Exactly one frame must exist before it is indexed. The mask it carries has one bit for each
    // output pair, and pair 1+2 is bit 0, hence 1.
    ASSERT_EQ(simulator_->Frames(OP_XO_AES_OUTPUTS).size(), 1u);
    EXPECT_EQ(simulator_->Frames(OP_XO_AES_OUTPUTS)[0],
              simulator_->Expected(OP_XO_AES_OUTPUTS, {1}));
    EXPECT_EQ(one->Button(CTrellOutputStrip::BUTTON_DAC)->text(), "AES");
    EXPECT_EQ(one->Button(CTrellOutputStrip::BUTTON_NUMBER)->text(), "1+2");
    EXPECT_EQ(ByteOf(SimulatorWords(SETUP, 8), 0x0A), 1);

    // Pair 5+6 is bit 2; pair 1+2 keeps its mode.
    QTest::mouseClick(page_->OutputStrip(4)->Button(CTrellOutputStrip::BUTTON_DAC), Qt::LeftButton);
    // The frame carries the modes of all pairs, so the new bit is joined to the old one: 1 | 4 =
    // 5.
    EXPECT_EQ(simulator_->Frames(OP_XO_AES_OUTPUTS).back(),
              simulator_->Expected(OP_XO_AES_OUTPUTS, {5}));
    EXPECT_EQ(page_->OutputStrip(4)->Button(CTrellOutputStrip::BUTTON_NUMBER)->text(), "5+6");

    QTest::mouseClick(one->Button(CTrellOutputStrip::BUTTON_DAC), Qt::LeftButton);
    Flush();
    // Switching back clears only this pair's bit, 5 without 1 being 4, and the number button
    // returns from the pair's name to the output's own.
    EXPECT_EQ(simulator_->Frames(OP_XO_AES_OUTPUTS).back(),
              simulator_->Expected(OP_XO_AES_OUTPUTS, {4}));
    EXPECT_EQ(one->Button(CTrellOutputStrip::BUTTON_DAC)->text(), "DAC");
    EXPECT_EQ(one->Button(CTrellOutputStrip::BUTTON_NUMBER)->text(), "1");
    EXPECT_EQ(ByteOf(SimulatorWords(SETUP, 8), 0x0A), 4);

    // The second output of a pair never switches it.
    for (int j = 1; j < 8; j += 2) {
        EXPECT_FALSE(page_->OutputStrip(j)->Button(CTrellOutputStrip::BUTTON_DAC)->isEnabled())
            << j;
    }
    // The message goes straight to the page, past the greyed buttons, and still must not send
    // anything. The count stays at the three frames from the clicks above, with masks 1, 5 and 4.
    page_->SendMessage(UWM_STRIP_OUTPUT_MODE, 2, 2);
    EXPECT_EQ(simulator_->Frames(OP_XO_AES_OUTPUTS).size(), 3u);
}

TEST_F(OutputStrip, TheOutputModeLockOfTheFirstOutputOfAPairGreysItsDacButton) {
    Start();
    CTrellOwnerLocks::OutputRecord record{};
    // Byte 6 of an output's lock record holds the output mode lock. The record is stored for index
    // 2, so pair 3+4 is greyed while pair 1+2 stays free.
    record[6] = 1;
    StoreOutputLocks(*simulator_, 2, record);  // output 3
    Flush();
    EXPECT_TRUE(page_->OutputStrip(0)->Button(CTrellOutputStrip::BUTTON_DAC)->isEnabled());
    EXPECT_FALSE(page_->OutputStrip(2)->Button(CTrellOutputStrip::BUTTON_DAC)->isEnabled());
}

TEST_F(OutputStrip, OwnerLocksGreyTheBlocksTheyForbid) {
    Start();
    CTrellOutputStrip* strip = page_->OutputStrip(5);
    // One lock pattern and its full effect. The controls that a case does not list must stay
    // enabled, so a lock that greys too much fails as surely as one that greys too little.
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
        std::vector<int> disabled;  // button ids; 12 is the name edit
        std::vector<int> noMenu;    // buttons whose right click is off
    };
    // Delay and align share byte 0 as two separate bits, 2 and 1. The button for bass and treble
    // is greyed only when both are locked, since with one lock the other can still be edited. Gain
    // and limiter locks leave their buttons enabled and take away only the menu.
    const std::vector<Case> cases = {
        {"nothing locked", {}, {}, {}},
        {"delay", {{0, 2}}, {1}, {}},
        {"align", {{0, 1}}, {2}, {}},
        {"high-pass and low-pass", {{1, 1}, {2, 1}}, {3, 4}, {}},
        {"bass only", {{3, 1}}, {}, {}},
        {"bass and treble", {{3, 1}, {4, 1}}, {5}, {}},
        {"all bands", {{5, 0xFF}}, {6}, {}},
        {"gain", {{7, 1}}, {}, {7}},
        {"polarity", {{8, 1}}, {8}, {}},
        {"limiter", {{9, 1}}, {}, {9}},
        {"mute", {{10, 1}}, {10}, {}},
        {"channel button and name", {{11, 1}, {12, 1}}, {11, 12}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a cleared record, so no lock is carried over from the case before.
        CTrellOwnerLocks::OutputRecord record{};
        for (const auto& [offset, value] : c.bytes) record[offset] = value;
        StoreOutputLocks(*simulator_, 5, record);
        Flush();
        for (const int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
            const bool enabled =
                id == 12 ? strip->NameEdit()->isEnabled() : strip->Button(id)->isEnabled();
            const bool locked =
                std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
            EXPECT_EQ(enabled, !locked) << id;
        }
        for (const int id : {7, 9}) {
            // The counter is reset before each right click, so 0 or 1 tells whether this one
            // button opened its menu.
            menusShown_ = 0;
            strip->SetMenuRunner(Choose(0));
            RightClick(strip->Button(id));
            const bool off = std::find(c.noMenu.begin(), c.noMenu.end(), id) != c.noMenu.end();
            EXPECT_EQ(menusShown_, off ? 0 : 1) << id;
        }
    }
}

TEST_F(OutputStrip, MuteOpensNoMenuAndTheNumberButtonLinksTheWholeOutput) {
    Start(DEVICE_TYPE_R20);
    CTrellOutputStrip* two = page_->OutputStrip(1);
    two->SetMenuRunner(Choose(0));
    RightClick(two->Button(CTrellOutputStrip::BUTTON_MUTE));
    // The counter is not reset in this test: it stays at 0 through the mute and DAC buttons, and
    // the number button alone raises it to 1.
    EXPECT_EQ(menusShown_, 0);
    RightClick(two->Button(CTrellOutputStrip::BUTTON_DAC));
    EXPECT_EQ(menusShown_, 0);
    RightClick(two->Button(CTrellOutputStrip::BUTTON_NUMBER));
    EXPECT_EQ(menusShown_, 1);
    // The R20 has six outputs.
    EXPECT_EQ(Describe(two->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink (grey) | "
              "Link channel with [1 | 2 (grey) | 3 | 4 | 5 | 6]");
}

TEST_F(OutputStrip, PolarityIsSetAndAFollowerShowsItsMaster) {
    Start();
    CTrellOutputStrip* two = page_->OutputStrip(1);
    QTest::mouseClick(two->Button(CTrellOutputStrip::BUTTON_POLARITY), Qt::LeftButton);
    Flush();
    // The gain block: twelve gains, the routing (high word first), its word, the polarity mask.
    std::vector<std::uint16_t> block(12, 0);
    // The routing is 0x88442211, sent as 0x8844 and then 0x2211. Output 2 is channel 5, so its
    // inversion is bit 5 of the polarity mask.
    for (const std::uint16_t w : std::initializer_list<std::uint16_t>{0x8844, 0x2211, 10, 1 << 5})
        block.push_back(w);
    ASSERT_EQ(simulator_->Frames(OP_XO_GAIN_BLOCK).size(), 1u);
    EXPECT_EQ(simulator_->Frames(OP_XO_GAIN_BLOCK)[0],
              simulator_->Expected(OP_XO_GAIN_BLOCK, block));
    EXPECT_EQ(two->Button(CTrellOutputStrip::BUTTON_POLARITY)->text(), "-");
    EXPECT_NE(two->Button(CTrellOutputStrip::BUTTON_POLARITY)->GetState(), 0);
    // The same mask must also be in the setup memory, at offset 0x20.
    EXPECT_EQ(SimulatorWords(SETUP + 0x20, 1).at(0), 1u << 5);

    // Output 4 joins output 2's polarity: it takes the inversion and names its master.
    CTrellOutputStrip* four = page_->OutputStrip(3);
    four->SetMenuRunner(Choose(xo::ID_LINK_FIRST + 1));
    RightClick(four->Button(CTrellOutputStrip::BUTTON_POLARITY));
    Flush();
    EXPECT_TRUE(four->IsInverted());
    EXPECT_EQ(four->Button(CTrellOutputStrip::BUTTON_POLARITY)->text(), "2'");
    // The master goes on showing its own sign; only the follower shows a primed number.
    EXPECT_EQ(two->Button(CTrellOutputStrip::BUTTON_POLARITY)->text(), "-");
}

TEST_F(OutputStrip, MuteAndNameReachTheProcessor) {
    Start();
    CTrellOutputStrip* five = page_->OutputStrip(4);
    // The expected mask is derived from the present one by flipping bit 8, the bit of output 5
    // (channel 4 + 4), so the test holds whether that output starts muted or not.
    const std::uint16_t before = simulator_->GetTrellState()->GetMuteMask();
    const bool wasMuted = five->IsMuteLit();
    ASSERT_EQ(wasMuted, (before & (1u << 8)) != 0);
    const auto after = static_cast<std::uint16_t>(before ^ (1u << 8));
    QTest::mouseClick(five->Button(CTrellOutputStrip::BUTTON_MUTE), Qt::LeftButton);
    Flush();
    EXPECT_EQ(simulator_->Frames(OP_MUTE_MASK).back(), simulator_->Expected(OP_MUTE_MASK, {after}));
    EXPECT_EQ(SimulatorWords(SETUP + 0x120, 1).at(0), after);
    EXPECT_EQ(five->IsMuteLit(), !wasMuted);

    CTrellOutputStrip* three = page_->OutputStrip(2);
    // Selecting the old name first makes the first key replace it; otherwise the letters would be
    // added to what is there.
    three->NameEdit()->selectAll();
    QTest::keyClicks(three->NameEdit(), "Bass");
    Flush();
    const auto names = simulator_->Frames(OP_XO_CHANNEL_NAME);
    ASSERT_EQ(names.size(), 4u);  // every keystroke
    // The payload starts with the channel number, 6 for output 3, followed by the four words of
    // the name.
    std::vector<std::uint16_t> payload{6};
    for (std::uint16_t w : NameWords("Bass")) payload.push_back(w);
    EXPECT_EQ(names.back(), simulator_->Expected(OP_XO_CHANNEL_NAME, payload));
    EXPECT_EQ(three->NameEdit()->text(), "Bass");
    // The name is sent at every key, and a refresh in between must not move the cursor, or the
    // next letter would land in the wrong place.
    EXPECT_EQ(three->NameEdit()->cursorPosition(), 4);

    // Reading the configuration back shows that the name and the mute are held by the processor
    // and not just by the widgets.
    simulator_->ReloadConfiguration();
    Flush();
    EXPECT_EQ(three->NameEdit()->text(), "Bass");
    EXPECT_EQ(simulator_->GetTrellState()->GetMuteMask(), after);
}

TEST_F(OutputStrip, WholeOutputPasteSkipsExactlyTheLockedBlocks) {
    Start();
    const auto function = [this](int channel, int id) {
        return system_->GetFunction(-1, static_cast<std::uint16_t>(channel),
                                    static_cast<std::uint16_t>(id), xo::CLASS_MASK);
    };
    // The source gets a delay, a gain and an inversion, so a block that is skipped can be told
    // from one that is pasted.
    dynamic_cast<CTrellDelayFunction*>(function(4, xo::FUNC_DELAY))->SetDelay(480);
    dynamic_cast<CTrellGainFunction*>(function(4, xo::FUNC_GAIN))->SetGain(-60);
    dynamic_cast<CTrellPolarityFunction*>(function(4, xo::FUNC_POLARITY))->SetInverted(true);

    CSettingsClipboard clipboard;
    page_->SetClipboard(&clipboard);
    CTrellOutputStrip* one = page_->OutputStrip(0);
    // The current block decides how much is copied: with the number button it is the whole output,
    // here 17 elements. It must be set before OnCopy() and again on the target before OnPaste().
    one->SetCurrentBlock(CTrellOutputStrip::BUTTON_NUMBER);
    ASSERT_TRUE(one->OnCopy());
    EXPECT_EQ(clipboard.GetKind(), xo::CLIP_XO_OUTPUT_CHANNEL);
    EXPECT_EQ(clipboard.GetItem()->ElementCount(), 17u);

    CTrellOwnerLocks::OutputRecord record{};
    // Value 2 locks the delay alone; the align lock is bit 1 of the same byte's value and stays
    // clear.
    record[0] = 2;  // delay
    record[8] = 1;  // polarity
    StoreOutputLocks(*simulator_, 1, record);
    Flush();
    CTrellOutputStrip* two = page_->OutputStrip(1);
    two->SetCurrentBlock(CTrellOutputStrip::BUTTON_NUMBER);
    two->OnPaste();
    Flush();

    // Runs once after the paste and once after the reload. Channel 5 must have the new gain of -60
    // but keep zero delay and normal polarity, both locked. Channel 4 being inverted shows that
    // there was an inversion to skip.
    const auto expectPasted = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto* state = simulator_->GetTrellState();
        EXPECT_EQ(state->GetDelay(5), 0);
        EXPECT_EQ(state->GetGain(5), -60);
        EXPECT_FALSE(state->IsInverted(5));
        EXPECT_TRUE(state->IsInverted(4));
    };
    expectPasted("pasted");
    simulator_->ReloadConfiguration();
    Flush();
    expectPasted("read back");
    EXPECT_EQ(two->IsInverted(), false);
}

}  // namespace
