/*
 * Exercises the whole crossover page: routing, input sources, selection and floaters, meters,
 * names, locks, bypass lamps and mutes. An edit made by mouse or keyboard is followed from the
 * widget to the frame sent and on to the simulator's memory, and in several tests back again
 * through ReloadConfiguration(). Other tests go the opposite way, changing the model, the locks or
 * the live data and checking what the page shows. Start() comes first, and Flush() lets model
 * changes reach the page before widgets are read. Channels 0 to 3 are the inputs and 4 to 11 the
 * outputs.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "StripTestSupport.h"
#include "app/Floater.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "controls/RouteSelector.h"
#include "controls/StateButton.h"
#include "controls/TrellBarIndicator.h"
#include "controls/TrellLevelMeter.h"
#include "controls/TrellRClickButton.h"
#include "model/DSPFunction.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"
#include "platform/MemBlock.h"
#include "platform/qt/Latin1Validator.h"

namespace {

// Base address of the setup block. The tests read the device label at offset 0x10, the routing at
// 0x11A, the mute mask at 0x120 and the channel names from 0x164.
constexpr std::uint32_t SETUP = 0x400400;

// Packs text two characters to a word, first character low, and fills the rest with zeros: "Stage
// left" in 16 bytes gives five used words and three empty ones. The byte count must be even,
// because half of it is the number of words; with 7 there would be no word for the seventh
// character.
std::vector<std::uint16_t> TextWords(const std::string& text, std::size_t bytes) {
    std::vector<std::uint16_t> words(bytes / 2, 0);
    for (std::size_t i = 0; i < text.size() && i < bytes; ++i) {
        // Going through unsigned char keeps a Latin-1 byte such as 0xE9 as 0x00E9 instead of
        // spreading its sign bit over the whole word.
        words[i / 2] |=
            static_cast<std::uint16_t>(static_cast<unsigned char>(text[i]) << (8 * (i % 2)));
    }
    return words;
}

// The gain block that a routing write sends: no gains, the routing high word first, the
// block's own word, no polarity.
std::vector<std::uint16_t> GainBlock(std::uint32_t routing) {
    std::vector<std::uint16_t> payload(12, 0);
    // A routing of 0x11111011 goes out as 0x1111 and then 0x1011. Memory holds the two halves the
    // other way round, as RoutingInMemory() shows, so the two orders must not be mixed up.
    payload.push_back(static_cast<std::uint16_t>(routing >> 16));
    payload.push_back(static_cast<std::uint16_t>(routing & 0xFFFF));
    payload.push_back(10);
    payload.push_back(0);
    return payload;
}

// Adds page coordinates to the shared fixture, because end points and routing lines belong to the
// page itself and not to a button that could be clicked directly.
class Page : public XoverPageTest {
  protected:
    // A click on whatever lies at this page point, as the user makes it.
    void ClickAt(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* target = page_->childAt(point);
        // childAt() returns null where the bare page lies under the point; the page then takes the
        // click itself.
        if (target == nullptr) target = page_;
        // The click needs the target's own coordinates, so the page point is mapped into the child
        // that was found.
        QTest::mouseClick(target, button, {}, target->mapFrom(page_, point));
    }
    QPoint EndOf(int input) const {
        // The strip reports its end point in global coordinates, while clicks and drawing use
        // those of the page.
        return page_->mapFromGlobal(page_->InputStrip(input)->GetEndPoint());
    }
    std::uint32_t RoutingInMemory() {
        const std::vector<std::uint16_t> w = SimulatorWords(SETUP + 0x11A, 2);
        // The low word comes first in memory, so the second word read is the upper half. Each
        // output has four bits, lowest output first, and each of those bits stands for one input.
        return static_cast<std::uint32_t>(w.at(1)) << 16 | w.at(0);
    }
};

TEST_F(Page, TheRoutingMenuOpensOnlyAtAnEndPointWhoseRoutingIsFree) {
    Start();
    page_->SetMenuRunner(Choose(0));
    const QPoint a = EndOf(0);
    struct Case {
        QPoint offset;
        bool opens;
    };
    // The offsets probe the edges of the sensitive square, which reaches from -5 to 4 on both
    // axes, ten pixels each way. At 4 the menu still opens and at 5 it does not; at -5 it opens
    // and at -6 it does not.
    for (const Case& c : {Case{{0, 0}, true}, Case{{-5, -5}, true}, Case{{4, 4}, true},
                          Case{{4, -5}, true}, Case{{5, 0}, false}, Case{{0, 5}, false},
                          Case{{-6, 0}, false}, Case{{0, -6}, false}, Case{{20, 0}, false}}) {
        menusShown_ = 0;
        ClickAt(a + c.offset);
        EXPECT_EQ(menusShown_, c.opens ? 1 : 0) << c.offset.x() << "," << c.offset.y();
    }
    menusShown_ = 0;
    // The right button opens the same menu. Outputs 1 and 2 are checked because their four-bit
    // groups in the starting routing have input A's bit set.
    ClickAt(a, Qt::RightButton);
    EXPECT_EQ(menusShown_, 1);
    EXPECT_EQ(Describe(page_->LastMenu()),
              "1 (checked) | 2 (checked) | 3 | 4 | 5 | 6 | 7 | 8 | -- | Remove All");

    CTrellOwnerLocks::InputRecord record{};
    // The lock is kept for each input: byte 11 in the record of input A closes its end point,
    // while the one of input B still opens.
    record[11] = 1;  // routing
    StoreInputLocks(*simulator_, 0, record);
    Flush();
    menusShown_ = 0;
    ClickAt(a);
    EXPECT_EQ(menusShown_, 0);
    ClickAt(EndOf(1));
    EXPECT_EQ(menusShown_, 1);
    EXPECT_EQ(Describe(page_->LastMenu()),
              "1 | 2 | 3 (checked) | 4 (checked) | 5 | 6 | 7 | 8 | -- | Remove All");
}

TEST_F(Page, RoutingItemsToggleAndRemoveAllClearsAllEightOutputs) {
    Start(DEVICE_TYPE_R10);
    // Input A feeding every output, also the four the R10 lacks.
    simulator_->GetTrellState()->SetRouting(0x11111111);
    Flush();
    // The page must have taken over the new routing before the first click, since the toggle below
    // is judged against that value.
    ASSERT_EQ(page_->Routing(), 0x11111111u);
    // Drops the frames sent so far, so the frames looked at below come from the menu choices.
    simulator_->Clear();

    // Item + 2 is output 3, whose bit for input A is 0x100. Toggling it turns 0x11111111 into
    // 0x11111011. The menu text still shows 3 as checked because it describes the menu as it was
    // opened.
    page_->SetMenuRunner(Choose(xo::ID_ROUTE_FIRST + 2));
    ClickAt(EndOf(0));
    EXPECT_EQ(Describe(page_->LastMenu()),
              "1 (checked) | 2 (checked) | 3 (checked) | 4 (checked) | -- | Remove All");
    EXPECT_EQ(simulator_->Frames(OP_XO_GAIN_BLOCK).back(),
              simulator_->Expected(OP_XO_GAIN_BLOCK, GainBlock(0x11111011)));
    EXPECT_EQ(RoutingInMemory(), 0x11111011u);

    page_->SetMenuRunner(Choose(xo::ID_ROUTE_REMOVE_ALL));
    ClickAt(EndOf(1));  // input B's own bits: there are none to clear
    EXPECT_EQ(simulator_->Frames(OP_XO_GAIN_BLOCK).back(),
              simulator_->Expected(OP_XO_GAIN_BLOCK, GainBlock(0x11111011)));
    // Input A owns bit 0 of every group, mask 0x11111111. Clearing it leaves 0, so outputs 5 to 8
    // are cleared too, although the R10's menu does not offer them.
    ClickAt(EndOf(0));
    EXPECT_EQ(simulator_->Frames(OP_XO_GAIN_BLOCK).back(),
              simulator_->Expected(OP_XO_GAIN_BLOCK, GainBlock(0)));
    EXPECT_EQ(RoutingInMemory(), 0u);
    Flush();
    EXPECT_EQ(page_->Routing(), 0u);
}

TEST_F(Page, RoutingLinesFollowTheRoutingWord) {
    Start();
    // Halfway between input A's end point and output 1's start point.
    const QPoint start = page_->mapFromGlobal(page_->OutputStrip(0)->GetStartPoint());
    // The midpoint lies away from both strips, so the colour found there comes from the line and
    // not from the controls at its ends.
    const QPoint middle = (EndOf(0) + start) / 2;
    // Whether the 3 x 3 pixels there show input A's colour.
    const auto colourThere = [&] {
        // Each call grabs the page anew, which lets the same check serve before and after the
        // routing change.
        const QImage image = page_->grab().toImage();
        // One pixel of tolerance on every side allows for the rounding of the midpoint and of the
        // drawn line.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QRgb pixel = image.pixel(middle + QPoint(dx, dy));
                const ColorRef colour = MakeColorRef(static_cast<std::uint8_t>(qRed(pixel)),
                                                     static_cast<std::uint8_t>(qGreen(pixel)),
                                                     static_cast<std::uint8_t>(qBlue(pixel)));
                if (colour == TrellChannelColor(0)) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(colourThere());
    // Output 1 is fed by input A at the start, so choosing its item takes the connection away and
    // the line has to vanish.
    page_->SetMenuRunner(Choose(xo::ID_ROUTE_FIRST + 0));
    ClickAt(EndOf(0));
    Flush();
    EXPECT_FALSE(colourThere());
}

TEST_F(Page, BothSelectorsOfAPairShowTheSameSource) {
    Start();
    // Inputs A and B share one source setting, and so do C and D. A click on either selector of a
    // pair must move both and leave the other pair alone.
    CRouteSelector* b = page_->Selector(1);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->Point(1));
    Flush();
    EXPECT_EQ(b->GetSelected(), 1);
    EXPECT_EQ(page_->Selector(0)->GetSelected(), 1);
    EXPECT_EQ(page_->Selector(2)->GetSelected(), 0);
    ASSERT_EQ(simulator_->Frames(OP_XO_INPUT_SOURCE).size(), 1u);
    // The source word has one bit for each pair: the first pair on source 1 gives 1.
    EXPECT_EQ(simulator_->Frames(OP_XO_INPUT_SOURCE)[0],
              simulator_->Expected(OP_XO_INPUT_SOURCE, {1}));

    CRouteSelector* d = page_->Selector(3);
    QTest::mouseClick(d, Qt::LeftButton, {}, d->Point(1));
    Flush();
    EXPECT_EQ(page_->Selector(2)->GetSelected(), 1);
    // Pair C and D is bit 1, and the frame carries both pairs, so the word is now 1 | 2 = 3.
    EXPECT_EQ(simulator_->Frames(OP_XO_INPUT_SOURCE).back(),
              simulator_->Expected(OP_XO_INPUT_SOURCE, {3}));

    // The first pair was set through B and is put back through A. Its bit is cleared and the other
    // stays: 3 becomes 2.
    CRouteSelector* a = page_->Selector(0);
    QTest::mouseClick(a, Qt::LeftButton, {}, a->Point(0));
    Flush();
    EXPECT_EQ(b->GetSelected(), 0);
    EXPECT_EQ(simulator_->Frames(OP_XO_INPUT_SOURCE).back(),
              simulator_->Expected(OP_XO_INPUT_SOURCE, {2}));

    // Read back from the processor.
    simulator_->ReloadConfiguration();
    Flush();
    EXPECT_EQ(page_->Selector(0)->GetSelected(), 0);
    EXPECT_EQ(page_->Selector(1)->GetSelected(), 0);
    EXPECT_EQ(page_->Selector(2)->GetSelected(), 1);
    EXPECT_EQ(page_->Selector(3)->GetSelected(), 1);
}

TEST_F(Page, ABlockClickSelectsItsChannelOrTogglesItsFloater) {
    Start();
    // The steps of this test build on each other: whether a click toggles a floater or selects a
    // channel depends on the selection left by the step before.
    CFloater* delay = page_->Floater(CTrell_SynopticForm::DELAY);
    CTrellInputStrip* a = page_->InputStrip(0);
    // A is selected: its Delay block toggles the delay page.
    QTest::mouseClick(a->Button(1), Qt::LeftButton);
    EXPECT_TRUE(delay->isVisible());
    QTest::mouseClick(a->Button(1), Qt::LeftButton);
    EXPECT_FALSE(delay->isVisible());

    // Another channel's block selects that channel and opens the page.
    CFloater* eq = page_->Floater(CTrell_SynopticForm::EQ);
    QTest::mouseClick(page_->InputStrip(1)->Button(2), Qt::LeftButton);
    Flush();
    EXPECT_TRUE(eq->isVisible());
    EXPECT_EQ(page_->SelectedChannel(), 1);
    EXPECT_TRUE(page_->InputStrip(1)->IsSelected());
    EXPECT_FALSE(page_->InputStrip(0)->IsSelected());
    // The selection is not just a matter of the page; the simulator has to follow it.
    EXPECT_EQ(simulator_->GetSelectedChannel(), 1);
    QTest::mouseClick(page_->InputStrip(1)->Button(2), Qt::LeftButton);
    EXPECT_FALSE(eq->isVisible());

    // Output 3's Hp selects channel 6 and opens the pass-filter page; its Lp then toggles it.
    CFloater* hplp = page_->Floater(CTrell_SynopticForm::HPLP);
    // Buttons 3 and 4 share one floater. The first click also moves the selection to output 3, so
    // the second, on the same channel, closes the page again.
    QTest::mouseClick(page_->OutputStrip(2)->Button(3), Qt::LeftButton);
    Flush();
    EXPECT_EQ(page_->SelectedChannel(), 6);
    EXPECT_TRUE(hplp->isVisible());
    QTest::mouseClick(page_->OutputStrip(2)->Button(4), Qt::LeftButton);
    EXPECT_FALSE(hplp->isVisible());
}

TEST_F(Page, SelectingAnOutputHighlightsTheOutputsOfItsOneSource) {
    Start();
    QTest::mouseClick(page_->OutputStrip(2)->Button(CTrellOutputStrip::BUTTON_NUMBER),
                      Qt::LeftButton);
    Flush();
    ASSERT_EQ(page_->SelectedChannel(), 6);
    for (int j = 0; j < 8; ++j) {
        // Input B feeds outputs 3 and 4 in the starting routing 0x88442211, so both are
        // highlighted, but only the clicked one is selected.
        EXPECT_EQ(page_->OutputStrip(j)->IsHighlighted(), j == 2 || j == 3) << j;
        EXPECT_EQ(page_->OutputStrip(j)->IsSelected(), j == 2) << j;
    }
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(page_->InputStrip(i)->IsSelected());
    // The selected output's name box is dark red, its name written so that it can be read.
    EXPECT_EQ(page_->OutputStrip(2)->NameEdit()->palette().color(QPalette::Base),
              QColor(120, 0, 0));
    EXPECT_EQ(page_->OutputStrip(2)->NameEdit()->palette().color(QPalette::Text),
              QColor(Qt::white));

    // Fed from two inputs, only the output itself is highlighted.
    simulator_->GetTrellState()->SetRouting(0x88442311);
    Flush();
    for (int j = 0; j < 8; ++j) EXPECT_EQ(page_->OutputStrip(j)->IsHighlighted(), j == 2) << j;

    // Back to an input: no output is marked.
    QTest::mouseClick(page_->ChannelButton(3), Qt::LeftButton);
    Flush();
    EXPECT_EQ(page_->SelectedChannel(), 3);
    for (int j = 0; j < 8; ++j) {
        EXPECT_FALSE(page_->OutputStrip(j)->IsHighlighted()) << j;
        EXPECT_FALSE(page_->OutputStrip(j)->IsSelected()) << j;
    }
    EXPECT_TRUE(page_->InputStrip(3)->IsSelected());
}

TEST_F(Page, LiveDataDrivesEveryMeterAndClipLamp) {
    Start(DEVICE_TYPE_R10);  // the strips the model lacks are fed too
    // Measured values start at word 5 of the reply. First come twelve pairs of bar and peak, four
    // for the inputs and eight for the outputs, then one limiter word for each output.
    MemBlock reply(76);
    const auto set = [&reply](std::size_t word, int value) {
        // Levels are signed and counted in 1/32 dB, so -320 means -10 dB. The casts store the
        // two's complement pattern, 0xFEC0 for that value.
        reply.SetWord(5 + word, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    };
    // All meters start at -3200, which is -100 dB, so a lamp can light only through a peak raised
    // on purpose below.
    for (std::size_t m = 0; m < 12; ++m) {
        set(2 * m, -3200);
        set(2 * m + 1, -3200);
    }
    set(0, -320);         // input A: bar -10 dB
    set(1, 4);            // peak 0.125 dB: clips
    set(3, 3);            // input B: peak 3/32 dB does not
    set(2 * 2, -1000);    // input C: -31.25 dB rounds to -31.2
    set(2 * 11, -64);     // output 8: bar -2 dB
    set(2 * 11 + 1, 96);  // peak +3 dB
    set(24 + 1, -192);    // limiter of output 2: 6 dB of reduction
    set(24 + 7, -480);    // output 8: 15 dB, beyond the bar
    // The message carries the address of a local block. The page reads it during the call, and the
    // checks follow without a Flush().
    page_->SendMessage(UWM_LIVE_DATA, 0, reinterpret_cast<LParam>(&reply));

    const CTrellLevelMeter* a = page_->InputStrip(0)->Meter();
    EXPECT_DOUBLE_EQ(a->Bar(), -10.0);
    EXPECT_TRUE(a->Clip());
    // Peaks of 4 and 3 stand on either side of the clip limit: 0.125 dB lights the lamp of input
    // A, while 3/32 dB leaves that of input B dark.
    EXPECT_FALSE(page_->InputStrip(1)->Meter()->Clip());
    EXPECT_DOUBLE_EQ(page_->InputStrip(2)->Meter()->Bar(), -31.2);
    const CTrellLevelMeter* eight = page_->OutputStrip(7)->Meter();
    EXPECT_DOUBLE_EQ(eight->Bar(), -2.0);
    EXPECT_TRUE(eight->Clip());
    EXPECT_FALSE(page_->OutputStrip(0)->Meter()->Clip());
    // The limiter word is negative but the bar shows the reduction as a positive figure: -192 / 32
    // is shown as 6.
    EXPECT_DOUBLE_EQ(page_->OutputStrip(1)->LimiterBar()->Value(), 6.0);
    // 480 / 32 would be 15, but the bar stops at its end, 12.
    EXPECT_DOUBLE_EQ(page_->OutputStrip(7)->LimiterBar()->Value(), 12.0);
    EXPECT_DOUBLE_EQ(page_->OutputStrip(0)->LimiterBar()->Value(), 0.0);

    // A short block reads as silence rather than past its end.
    MemBlock shortReply(12);
    page_->SendMessage(UWM_LIVE_DATA, 0, reinterpret_cast<LParam>(&shortReply));
    // Input A's lamp was lit by the full block, so the short one must actively put it out.
    EXPECT_FALSE(page_->InputStrip(0)->Meter()->Clip());
}

TEST_F(Page, LabelNamesAndMutesReachTheProcessor) {
    Start();
    QLineEdit* label = page_->LabelEdit();
    label->selectAll();
    QTest::keyClicks(label, "Stage left");
    Flush();
    // The label is sent whole at each key, so ten characters make ten frames and the last one
    // holds the full text.
    ASSERT_EQ(simulator_->Frames(OP_XO_DEVICE_LABEL).size(), 10u);  // one per keystroke
    EXPECT_EQ(simulator_->Frames(OP_XO_DEVICE_LABEL).back(),
              simulator_->Expected(OP_XO_DEVICE_LABEL, TextWords("Stage left", 16)));
    EXPECT_EQ(SimulatorWords(SETUP + 0x10, 8), TextWords("Stage left", 16));
    EXPECT_EQ(label->text(), "Stage left");

    QLineEdit* nameB = page_->NameEdit(1);
    nameB->selectAll();
    QTest::keyClicks(nameB, "Kick drums");  // two more than a name holds
    Flush();
    // The edit stops at eight characters, so the last two keys change nothing and the frame
    // carries the same text as the widget.
    EXPECT_EQ(nameB->text(), "Kick dru");
    std::vector<std::uint16_t> payload{1};
    for (std::uint16_t w : TextWords("Kick dru", 8)) payload.push_back(w);
    EXPECT_EQ(simulator_->Frames(OP_XO_CHANNEL_NAME).back(),
              simulator_->Expected(OP_XO_CHANNEL_NAME, payload));
    // Names lie one after another, eight bytes each, in channel order; input B is the second,
    // hence the + 8.
    EXPECT_EQ(SimulatorWords(SETUP + 0x164 + 8, 4), TextWords("Kick dru", 8));

    const std::uint16_t before = simulator_->GetTrellState()->GetMuteMask();
    QTest::mouseClick(page_->InputStrip(2)->Button(CTrellInputStrip::BUTTON_MUTE), Qt::LeftButton);
    // Flipping bit 2, the bit of input C, in the mask read beforehand makes the check independent
    // of the starting mute state.
    const auto after = static_cast<std::uint16_t>(before ^ (1u << 2));
    EXPECT_EQ(simulator_->Frames(OP_MUTE_MASK).back(), simulator_->Expected(OP_MUTE_MASK, {after}));
    EXPECT_EQ(SimulatorWords(SETUP + 0x120, 1).at(0), after);

    // A reselect reads it all back from the processor.
    simulator_->ReloadConfiguration();
    Flush();
    EXPECT_EQ(label->text(), "Stage left");
    EXPECT_EQ(nameB->text(), "Kick dru");
    EXPECT_EQ(page_->InputStrip(2)->IsMuteLit(), (after & (1u << 2)) != 0);
}

// An edit the user has ended (Enter, Escape, a click elsewhere) has no keyboard focus any more:
// the keys that follow type nothing into it and send nothing to the processor.
TEST_F(Page, AnEndedNameOrLabelEditTakesNoMoreKeys) {
    Start();
    // A widget has keyboard focus only in an active window, so without this wait the focus checks
    // below would fail or mean nothing.
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    // Keys go where the user's keys go: to the focus window's focus widget.
    const auto type = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // With a null widget Qt picks the receiver by itself. Naming the edit here would send it
        // the keys even after it had lost the focus, and the test could not see the difference.
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
        QCoreApplication::processEvents();
    };
    QPoint empty;
    // Searches upward along the middle column for a point with no child widget. A null point means
    // that nothing has been found yet and ends the loop once it is replaced.
    for (int y = page_->height() - 1; y > 0 && empty.isNull(); --y) {
        if (page_->childAt(QPoint(page_->width() / 2, y)) == nullptr)
            empty = QPoint(page_->width() / 2, y);
    }
    ASSERT_FALSE(empty.isNull()) << "a spot of the page with nothing on it";

    // The opcode tells which frames typing in this edit produces: output and input names share
    // one, the device label has its own.
    struct Edit {
        const char* name;
        QLineEdit* edit;
        std::uint16_t opcode;
    };
    struct End {
        const char* name;
        std::function<void()> end;
    };
    const Edit edits[] = {{"output 1", page_->OutputStrip(0)->NameEdit(), OP_XO_CHANNEL_NAME},
                          {"input A", page_->NameEdit(0), OP_XO_CHANNEL_NAME},
                          {"device label", page_->LabelEdit(), OP_XO_DEVICE_LABEL}};
    // The four ways to end an edit. The lambdas hold references to the locals above and run only
    // inside this test, in the loop below.
    const End ends[] = {
        {"Enter", [&] { type(Qt::Key_Return); }},
        {"keypad Enter", [&] { type(Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Escape", [&] { type(Qt::Key_Escape); }},
        {"a click elsewhere", [&] { QTest::mouseClick(page_, Qt::LeftButton, {}, empty); }}};
    for (const Edit& e : edits) {
        for (const End& end : ends) {
            QTest::mouseClick(e.edit, Qt::LeftButton, {}, e.edit->rect().center());
            ASSERT_TRUE(e.edit->hasFocus()) << e.name;
            // The twelve rounds follow one another on three edits, so the text left by the last
            // round is selected and replaced; otherwise it would grow to "zz".
            type(Qt::Key_A, Qt::ControlModifier);  // select all
            type(Qt::Key_Z);
            ASSERT_EQ(e.edit->text(), "z") << e.name << " takes keys while it is edited";
            // Shows that typing does send frames while the edit is active, which gives the empty
            // list checked later its meaning.
            ASSERT_FALSE(simulator_->Frames(e.opcode).empty()) << e.name;

            end.end();
            // Clearing after the edit has ended leaves out whatever the ending itself sent; frames
            // found later can come only from the keys that follow.
            simulator_->Clear();
            EXPECT_FALSE(e.edit->hasFocus()) << e.name << " after " << end.name;
            // Each key is tried with Alt and alone, so neither a shortcut nor a plain letter may
            // give the focus back to the edit.
            for (const Qt::Key key : {Qt::Key_C, Qt::Key_V, Qt::Key_S}) {
                type(key, Qt::AltModifier);
                type(key);
            }
            EXPECT_EQ(e.edit->text(), "z") << e.name << " after " << end.name;
            EXPECT_TRUE(simulator_->Frames(e.opcode).empty()) << e.name << " after " << end.name;
        }
    }
}

// Names go to the processor as Latin-1: a character it cannot hold is refused at the edit,
// never sent as '?'.
TEST_F(Page, ANameEditRefusesTextLatin1CannotHold) {
    Start();
    QLineEdit* name = page_->NameEdit(0);
    name->setFocus();
    name->selectAll();
    // Two characters are typed: the first fits in Latin-1 and the second does not.
    for (const QChar c : QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")) {
        // The events carry just the text, with key code 0, so the result does not depend on a
        // keyboard layout that can produce these characters.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(name, &press);
        Flush();
    }
    EXPECT_EQ(name->text(), QString::fromUtf8("\xC3\xA9"));
    // The refusal must be visible to the user as a tooltip, not just leave the text unchanged.
    EXPECT_EQ(QToolTip::text(), Latin1Validator::REFUSED);
    std::vector<std::uint16_t> payload{0};
    // The accepted character is the single byte 0xE9, so the name's first word is 0x00E9 and the
    // other three are zero.
    for (std::uint16_t w : TextWords("\xE9", 8)) payload.push_back(w);
    EXPECT_EQ(simulator_->Frames(OP_XO_CHANNEL_NAME).back(),
              simulator_->Expected(OP_XO_CHANNEL_NAME, payload));
}

TEST_F(Page, LockedLabelNameSelectorAndChannelButtonAreGreyed) {
    Start();
    CTrellOwnerLocks::InputRecord record{};
    record[0] = 1;  // name
    record[1] = 1;  // channel button
    record[2] = 1;  // input selector
    // The record belongs to index 2, input C. Input D must stay free in all three controls, its
    // selector included, even though the two selectors share one source.
    StoreInputLocks(*simulator_, 2, record);
    // The device label belongs to no channel, so its lock is a bit in a separate global byte.
    StoreGlobalLocks(*simulator_, 0x01);  // device label
    Flush();
    EXPECT_FALSE(page_->LabelEdit()->isEnabled());
    EXPECT_FALSE(page_->NameEdit(2)->isEnabled());
    EXPECT_FALSE(page_->ChannelButton(2)->isEnabled());
    EXPECT_FALSE(page_->Selector(2)->isEnabled());
    EXPECT_TRUE(page_->NameEdit(3)->isEnabled());
    EXPECT_TRUE(page_->ChannelButton(3)->isEnabled());
    EXPECT_TRUE(page_->Selector(3)->isEnabled());
}

TEST_F(Page, BlockButtonsFollowTheBypassOfTheirFunctions) {
    Start();
    const auto function = [this](int channel, int id) {
        return system_->GetFunction(-1, static_cast<std::uint16_t>(channel),
                                    static_cast<std::uint16_t>(id), xo::CLASS_MASK);
    };
    // A nonzero button state means lit, and a block is lit while a function behind it is not
    // bypassed.
    const auto lit = [](CStateButton* button) { return button->GetState() != 0; };
    CTrellInputStrip* c = page_->InputStrip(2);
    CTrellOutputStrip* two = page_->OutputStrip(1);
    // Each block shows what its functions say now.
    EXPECT_EQ(lit(c->Button(2)), !function(2, xo::FUNC_GRAPHIC_EQ)->IsBypassed());
    EXPECT_EQ(lit(two->Button(3)), !function(5, xo::FUNC_HIGH_PASS)->IsBypassed());

    function(2, xo::FUNC_GRAPHIC_EQ)->SetBypass(true);
    function(2, 3)->SetBypass(false);  // one band is enough for Par
    // The tone button stands for treble and bass together, and one active function is enough to
    // light it.
    function(2, xo::FUNC_TREBLE)->SetBypass(false);
    function(5, xo::FUNC_HIGH_PASS)->SetBypass(true);
    function(5, xo::FUNC_LOW_PASS)->SetBypass(false);
    Flush();
    EXPECT_FALSE(lit(c->Button(2)));
    EXPECT_TRUE(lit(c->Button(3)));
    EXPECT_TRUE(lit(c->Button(4)));
    EXPECT_FALSE(lit(two->Button(3)));
    EXPECT_TRUE(lit(two->Button(4)));

    function(2, 3)->SetBypass(true);
    function(2, xo::FUNC_TREBLE)->SetBypass(true);
    // Bass has to be bypassed as well before the tone button can go dark, because either of the
    // two keeps it lit.
    function(2, xo::FUNC_BASS)->SetBypass(true);
    Flush();
    EXPECT_FALSE(lit(c->Button(3)));
    EXPECT_FALSE(lit(c->Button(4)));
}

TEST_F(Page, TheStatusReportRefreshesTheMutes) {
    Start();
    // 0x0102 sets bits 1 and 8; bit 8 is channel 4 + 4, output 5.
    simulator_->GetTrellState()->UpdateMuteMask(0x0102);  // input B and output 5
    page_->SendMessage(UWM_DEVICE_STATUS_CHANGED, 0, 0);
    // Every strip is checked, not just the two muted ones, so a lamp left on from the starting
    // mask would be found. No Flush() comes first: the status message itself must refresh the
    // lamps.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page_->InputStrip(i)->IsMuteLit(), i == 1) << i;
    for (int j = 0; j < 8; ++j) EXPECT_EQ(page_->OutputStrip(j)->IsMuteLit(), j == 4) << j;
}

}  // namespace
