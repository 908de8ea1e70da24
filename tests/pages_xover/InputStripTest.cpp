/*
 * Drives the input strips of the crossover page with mouse clicks and scripted menu choices, then
 * checks the outcome in the buttons' captions and colours, in the text of the menu shown, and in
 * the bytes of the simulator's memory. A menu runner is installed before the right click that uses
 * it, and Flush lets the page catch up after a change. LastMenu holds the menu as it stood when it
 * opened, so its text describes the state before the chosen command took effect. The lock tests
 * write owner records into the simulator and watch strip B, which is input 1.
 */
#include <QLineEdit>

#include "StripTestSupport.h"
#include "app/Floater.h"
#include "app/SettingsClipboard.h"
#include "bus/Opcodes.h"
#include "controls/StateButton.h"
#include "controls/TrellRClickButton.h"
#include "model/xover/TrellParametricFunction.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputStrip.h"

namespace {

constexpr std::uint32_t LINK_TABLE = 0x400800;
constexpr std::size_t INPUT_LINK_RECORD = 15;

// The link byte of an input's record in the simulator's memory.
std::uint8_t LinkByte(const std::vector<std::uint16_t>& table, int input, std::size_t offset) {
    // Records are 15 bytes, an odd size, so they start alternately on the low and the high half of
    // a word. Input 2 at offset 1 is byte 31: word 15, high half. Input 3 at offset 3 is byte 48:
    // word 24, low half. A table that is too short makes at() throw.
    const std::size_t byte = INPUT_LINK_RECORD * static_cast<std::size_t>(input) + offset;
    const std::uint16_t word = table.at(byte / 2);
    return static_cast<std::uint8_t>(byte % 2 == 0 ? word & 0xFF : word >> 8);
}

using InputStrip = XoverPageTest;

TEST_F(InputStrip, DelayLinkedWithAShowsAPrimeFilledWithAsColour) {
    Start();
    CTrellInputStrip* a = page_->InputStrip(0);
    CTrellInputStrip* c = page_->InputStrip(2);
    c->SetMenuRunner(Choose(xo::ID_LINK_FIRST + 0));
    RightClick(c->Button(1));
    Flush();

    EXPECT_EQ(menusShown_, 1);
    // C is greyed because it is the strip's own channel, and Unlink because Delay is in no group
    // yet.
    EXPECT_EQ(
        Describe(c->LastMenu()),
        "Copy (grey) | Paste (grey) | -- | Unlink (grey) | Rel Link with [A | B | C (grey) | D]");
    EXPECT_EQ(c->Button(1)->text(), "A'");
    EXPECT_EQ(c->Button(1)->SecondColor(), TrellChannelColor(0));
    EXPECT_EQ(c->Button(1)->ColorChoice(), 1);
    EXPECT_EQ(a->Button(1)->text(), "Delay");
    EXPECT_EQ(a->Button(1)->SecondColor(), TrellChannelColor(0));
    // The other blocks of C still follow C.
    EXPECT_EQ(c->Button(2)->text(), "EQ");
    EXPECT_EQ(c->Button(2)->SecondColor(), TrellChannelColor(2));

    // The processor holds the new table: both members carry the group.
    const std::vector<std::uint16_t> table = SimulatorWords(LINK_TABLE, 107);
    // Bit 0 stands for A and bit 2 for C. Both records hold the same mask, while offset 2, the
    // next block's byte, still has only C's own bit.
    EXPECT_EQ(LinkByte(table, 0, 1), 0b0101);
    EXPECT_EQ(LinkByte(table, 2, 1), 0b0101);
    EXPECT_EQ(LinkByte(table, 2, 2), 0b0100);

    // Read back from the processor, the page shows the same.
    simulator_->ReloadConfiguration();
    Flush();
    EXPECT_EQ(c->Button(1)->text(), "A'");

    // Unlink from C's menu: it offers Unlink now, and C is on its own again.
    c->SetMenuRunner(Choose(xo::ID_UNLINK));
    RightClick(c->Button(1));
    Flush();
    // Captured before Unlink ran, so A and C still appear as one group, greyed because C already
    // belongs to it.
    EXPECT_EQ(Describe(c->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink | Rel Link with [A-C (grey) | B | D]");
    EXPECT_EQ(c->Button(1)->text(), "Delay");
    EXPECT_EQ(c->Button(1)->SecondColor(), TrellChannelColor(2));
    // A's byte loses C's bit as well: leaving a group also changes the record of the member that
    // stays.
    EXPECT_EQ(LinkByte(SimulatorWords(LINK_TABLE, 107), 0, 1), 0b0001);
}

TEST_F(InputStrip, ParametricFollowsTheLowestInputOfItsBandsNeverAHigherOne) {
    Start();
    CTrellInputStrip* b = page_->InputStrip(1);
    CTrellInputStrip* d = page_->InputStrip(3);
    // B takes D as the source; the group's master is still B, the lower of the two.
    b->SetMenuRunner(Choose(xo::ID_LINK_FIRST + 3));
    RightClick(b->Button(3));
    Flush();
    // Choosing D does not make it the master. Colour and prime come from the lowest bit of 0b1010,
    // which is B, so B keeps its plain caption and D shows B'.
    EXPECT_EQ(b->Button(3)->text(), "Par");
    EXPECT_EQ(b->Button(3)->SecondColor(), TrellChannelColor(1));
    EXPECT_EQ(d->Button(3)->text(), "B'");
    EXPECT_EQ(d->Button(3)->SecondColor(), TrellChannelColor(1));
    EXPECT_EQ(LinkByte(SimulatorWords(LINK_TABLE, 107), 3, 3), 0b1010);
}

TEST_F(InputStrip, OwnerLocksGreyTheBlocksTheyForbid) {
    Start();
    CTrellInputStrip* b = page_->InputStrip(1);
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // record offset, value
        std::array<bool, 6> enabled;                              // Delay EQ Par Shelv Gain Mute
        // The Gain button stays enabled in every row, so its lock shows only in whether a right
        // click opens the menu.
        bool gainMenu;
    };
    // Shelv covers bass and treble and greys only when both are locked. Par likewise needs all
    // eight band bits: 0x7F leaves band 8 open and the button enabled, 0xFF does not.
    const std::vector<Case> cases = {
        {"nothing locked", {}, {true, true, true, true, true, true}, true},
        {"delay and bass", {{3, 1}, {7, 1}}, {false, true, true, true, true, true}, true},
        {"bass and treble", {{7, 1}, {8, 1}}, {true, true, true, false, true, true}, true},
        {"equaliser", {{4, 1}}, {true, false, true, true, true, true}, true},
        {"seven bands", {{5, 0x7F}}, {true, true, true, true, true, true}, true},
        {"all eight bands", {{5, 0xFF}}, {true, true, false, true, true, true}, true},
        {"gain", {{9, 1}}, {true, true, true, true, true, true}, false},
        {"mute", {{10, 1}}, {true, true, true, true, true, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed for each case, so that a lock from the row before does not carry over.
        CTrellOwnerLocks::InputRecord record{};
        for (const auto& [offset, value] : c.bytes) record[offset] = value;
        StoreInputLocks(*simulator_, 1, record);
        Flush();
        for (int id = 1; id <= 6; ++id) {
            EXPECT_EQ(b->Button(id)->isEnabled(), c.enabled[static_cast<std::size_t>(id - 1)])
                << id;
        }
        menusShown_ = 0;
        b->SetMenuRunner(Choose(0));
        RightClick(b->Button(5));
        EXPECT_EQ(menusShown_, c.gainMenu ? 1 : 0);
        // Input A is never touched by B's record.
        for (int id = 1; id <= 6; ++id) EXPECT_TRUE(page_->InputStrip(0)->Button(id)->isEnabled());
    }
}

TEST_F(InputStrip, ALockedBlockNeitherOpensNorSelects) {
    Start();
    CTrellOwnerLocks::InputRecord record{};
    record[3] = 1;  // delay
    StoreInputLocks(*simulator_, 1, record);
    Flush();
    CTrellInputStrip* b = page_->InputStrip(1);
    b->SetMenuRunner(Choose(0));
    QTest::mouseClick(b->Button(1), Qt::LeftButton);
    RightClick(b->Button(1));
    Flush();
    EXPECT_EQ(menusShown_, 0);
    // B is channel 1, so a selection still at 0 shows that neither click had an effect.
    EXPECT_EQ(page_->SelectedChannel(), 0);
    EXPECT_FALSE(page_->Floater(CTrell_SynopticForm::DELAY)->isVisible());
}

TEST_F(InputStrip, TwoInputModelsOfferOnlyAAndB) {
    Start(DEVICE_TYPE_R10);
    CTrellInputStrip* b = page_->InputStrip(1);
    b->SetMenuRunner(Choose(0));
    RightClick(b->Button(2));
    EXPECT_EQ(Describe(b->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink (grey) | Abs Link with [A | B (grey)]");
    // This click replaces LastMenu, so the EQ text had to be checked first. EQ links absolutely,
    // Gain relatively.
    RightClick(b->Button(5));
    EXPECT_EQ(Describe(b->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink (grey) | Rel Link with [A | B (grey)]");
}

TEST_F(InputStrip, LinkingLockedGreysTheMenus) {
    Start();
    StoreGlobalLocks(*simulator_, 0x20);
    Flush();
    CTrellInputStrip* a = page_->InputStrip(0);
    a->SetMenuRunner(Choose(0));
    RightClick(a->Button(4));
    EXPECT_EQ(Describe(a->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink (grey) | Linking locked (grey)");
}

TEST_F(InputStrip, AWholeChannelLinkReplacesTheBlockSubmenus) {
    Start();
    CTrellInputStrip* b = page_->InputStrip(1);
    CTrellRClickButton* channelB = page_->ChannelButton(1);
    // The channel menu belongs to the page, so the runner goes on the page and not on the strip.
    page_->SetMenuRunner(Choose(xo::ID_LINK_FIRST + 0));
    RightClick(channelB);
    Flush();
    EXPECT_EQ(Describe(page_->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink (grey) | Link channel with [A | B (grey) | "
              "C | D]");
    // Every block of B now follows A.
    for (int id = 1; id <= 5; ++id) {
        EXPECT_EQ(b->Button(id)->text(), "A'") << id;
        EXPECT_EQ(b->Button(id)->SecondColor(), TrellChannelColor(0)) << id;
    }
    b->SetMenuRunner(Choose(0));
    for (int id = 1; id <= 5; ++id) {
        RightClick(b->Button(id));
        // Unlink is grey although the blocks follow A: a single block cannot leave a whole-channel
        // link, which is undone from the channel menu below.
        EXPECT_EQ(Describe(b->LastMenu()),
                  "Copy (grey) | Paste (grey) | -- | Unlink (grey) | Channel linked (grey)")
            << id;
    }

    // The channel menu undoes it.
    page_->SetMenuRunner(Choose(xo::ID_UNLINK));
    RightClick(channelB);
    Flush();
    EXPECT_EQ(Describe(page_->LastMenu()),
              "Copy (grey) | Paste (grey) | -- | Unlink | Link channel with [A-B (grey) | C | D]");
    RightClick(b->Button(2));
    EXPECT_EQ(
        Describe(b->LastMenu()),
        "Copy (grey) | Paste (grey) | -- | Unlink (grey) | Abs Link with [A | B (grey) | C | D]");
    EXPECT_EQ(b->Button(2)->text(), "EQ");
}

TEST_F(InputStrip, PasteOfPEsSkipsExactlyTheLockedBands) {
    Start();
    const auto band = [this](int input, int b) {
        return dynamic_cast<CTrellParametricFunction*>(system_->GetFunction(
            -1, static_cast<std::uint16_t>(input),
            static_cast<std::uint16_t>(xo::FUNC_PARAMETRIC + b), xo::CLASS_MASK));
    };
    // Frequency and gain differ from band to band, from 200 and 1 up to 1600 and 8, so a value
    // pasted into the wrong band would be noticed.
    for (int b = 0; b < 8; ++b) band(0, b)->SetParams(200.0 * (b + 1), b + 1.0, 3.0, 1);

    CSettingsClipboard clipboard;
    page_->SetClipboard(&clipboard);
    CTrellInputStrip* a = page_->InputStrip(0);
    // OnCopy takes the current block, and 3 is the id of Par, so all eight bands go into one
    // clipboard item.
    a->SetCurrentBlock(3);
    ASSERT_TRUE(a->OnCopy());
    EXPECT_EQ(clipboard.GetKind(), xo::CLIP_XO_PARAMETRIC);
    EXPECT_EQ(clipboard.GetName(), "PEs");
    ASSERT_EQ(clipboard.GetItem()->ElementCount(), 8u);

    struct Params {
        double f = 0, g = 0, q = 0;
        int form = 0;
    };
    const auto params = [&](int input, int b) {
        Params p;
        band(input, b)->GetParams(p.f, p.g, p.q, p.form);
        return p;
    };
    // Both inputs are read before the paste: a locked band has to keep B's old values, an open one
    // has to match A's.
    std::array<Params, 8> before{};
    std::array<Params, 8> source{};
    for (int b = 0; b < 8; ++b) {
        before[static_cast<std::size_t>(b)] = params(1, b);
        source[static_cast<std::size_t>(b)] = params(0, b);
    }

    CTrellOwnerLocks::InputRecord record{};
    record[5] = 0b00010010;  // bands 2 and 5
    StoreInputLocks(*simulator_, 1, record);
    Flush();
    // Earlier frames are dropped, so those found after the paste come from the paste.
    simulator_->Clear();
    page_->InputStrip(1)->OnPaste();

    // Gain is compared by absolute difference, frequency and Q in proportion: at 1e-2 a gain may
    // be off by 0.01 and a frequency of 1600 by 16.
    const auto expectPasted = [&](const char* when, double tolerance) {
        SCOPED_TRACE(when);
        for (int b = 0; b < 8; ++b) {
            const bool locked = b == 1 || b == 4;
            const Params want =
                locked ? before[static_cast<std::size_t>(b)] : source[static_cast<std::size_t>(b)];
            const Params got = params(1, b);
            EXPECT_NEAR(got.g, want.g, tolerance) << "band " << b + 1;
            EXPECT_NEAR(got.f, want.f, want.f * tolerance) << "band " << b + 1;
            EXPECT_NEAR(got.q, want.q, want.q * tolerance) << "band " << b + 1;
        }
    };
    expectPasted("pasted", 1e-9);
    EXPECT_FALSE(simulator_->AllFrames().empty());
    // Read back from the processor.
    simulator_->ReloadConfiguration();
    Flush();
    // The tolerance is wider because these values come back from the processor's memory and no
    // longer straight from the model.
    expectPasted("read back", 1e-2);
}

}  // namespace
