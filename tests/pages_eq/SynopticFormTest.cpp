// The equaliser block diagram against the simulated M20: loading, block toggles, mutes, the
// input and source choices with their level drops, the pink noise, live data, guest mode and
// the floaters, each seen in the processor's memory or on the bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <ostream>
#include <string>

#include "EQPageFixture.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/ShellMessages.h"
#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "controls/BitmapStatic.h"
#include "controls/ColorButton.h"
#include "controls/ControlMessages.h"
#include "controls/GainSlider.h"
#include "controls/LineFigure.h"
#include "controls/RouteSelector.h"
#include "controls/StateButton.h"
#include "controls/StereoLevelMeter.h"
#include "controls/SynopticEdit.h"
#include "model/ShelvingFunction.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "model/eq/RoutingFunction.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/EqualizerForm.h"
#include "pages_eq/SynopticForm.h"
#include "platform/MemBlock.h"
#include "platform/qt/Latin1Validator.h"
#include "support/FrameBuilder.h"
#include "support/TestDeadline.h"

namespace {

// Runs the real page on simulated hardware and looks at the result from both ends. A test starts
// the device, has MakePage build and load the page, then acts through mouse clicks, key presses or
// window messages. It compares the widgets with the device objects, with words of the processor's
// memory, or with the frames the bus peer recorded. Levels and modes the page should find on
// loading are set before MakePage, and device_ is usable only once the device has been started.
class SynopticFormTest : public EQPageTest {
  protected:
    // The host goes in the destructor body, while questions_ and answer_ still exist: the callback
    // given to the page in MakePage captures this and uses both.
    ~SynopticFormTest() override { host_.reset(); }

    // The page as the client window makes it, through the registry.
    CSynopticForm* MakePage() {
        RegisterEQPages(pages_);
        const ShellPage made =
            pages_.Create({DEVICE_CLASS_EQ, PageKind::BlockDiagram}, system_.get(), Host(830, 280));
        // A page of another type, or none, comes back as nullptr, which the first test asserts
        // against.
        auto* page = dynamic_cast<CSynopticForm*>(made.page);
        if (page == nullptr) return nullptr;
        // Records each question and returns answer_ as it stands at that moment, so a test can
        // switch to cancelling after the page is made. It is installed before OnInitialUpdate, so
        // it is in place when the page first loads.
        page->SetQuestion([this](const QString& text) {
            questions_.push_back(text);
            return answer_;
        });
        // With no pause a level drop does not hold up the test.
        page->SetLevelDropPause(std::chrono::milliseconds(0));
        page->show();
        page->OnInitialUpdate();
        Flush();
        return page;
    }
    // Reads the level from the device's gain function, not from the page. GetGains fills two
    // values; the second is the one SetLevels writes.
    double Level(int channel) {
        double first = 0.0;
        double second = 0.0;
        dynamic_cast<CGainFunction*>(
            device_->GetFunction(static_cast<std::uint16_t>(channel), eq::FUNC_GAIN))
            ->GetGains(first, second);
        return second;
    }
    // Gives both channels the same level, so a later -80 on one of them can only come from a drop.
    void SetLevels(double db) {
        for (std::uint16_t n = 0; n < 2; ++n)
            dynamic_cast<CGainFunction*>(device_->GetFunction(n, eq::FUNC_GAIN))->SetGains(0, db);
    }
    // Stands in for a user's choice: the selector is moved first, then the page is told. Both
    // selectors share this message, and the address in lParam tells the page which one moved.
    static void Choose(CSynopticForm& page, CRouteSelector* selector, int point) {
        selector->SetSelected(point);
        page.SendMessage(UWM_ROUTE_SELECTED, static_cast<WParam>(point),
                         reinterpret_cast<LParam>(selector));
    }
    // Any channel but 1 reads the first channel's image. Comparing two whole images shows that
    // something changed without knowing which word.
    std::vector<std::uint16_t> ChannelImage(int channel) {
        return Words(channel == 1 ? CEQDSP::CHANNEL1_IMAGE : CEQDSP::CHANNEL0_IMAGE,
                     CEQDSP::IMAGE_WORDS);
    }
    // Keeps whole frames in recorded order, so back() is the latest match. The size check comes
    // before w[2] is read, and callers index from the frame's start: the mute mask is word 5, not
    // word 0.
    std::vector<std::vector<std::uint16_t>> FramesOf(std::uint16_t opcode) const {
        std::vector<std::vector<std::uint16_t>> found;
        for (const PtyPeer::Frame& frame : peer_.Frames()) {
            const std::vector<std::uint16_t> w = FrameBuilder::Words(frame);
            if (w.size() >= 5 && OpcodeOf(w[2]) == opcode) found.push_back(w);
        }
        return found;
    }

    PageRegistry pages_;
    // The texts asked so far; the count shows whether a step asked at all.
    std::vector<QString> questions_;
    // True confirms, false cancels.
    bool answer_ = true;
};

TEST_F(SynopticFormTest, AnActiveEqualiserIsShownWithItsBlocks) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isEnabled());
    // The slot index counts from 0 and the label from 1, padded to two digits: slot 0 reads "01".
    EXPECT_EQ(page->DeviceNumber()->text(),
              QString("%1").arg(device_->GetSlotIndex() + 1, 2, 10, QChar('0')));
    EXPECT_EQ(page->RegisteredDevice(), device_->GetSlotIndex());
    // A block's toggle id is also its function id in the device, so one loop covers both. Checked
    // means not bypassed.
    for (int id = 0; id < CSynopticForm::FUNCTION_BLOCKS; ++id) {
        EXPECT_EQ(page->Toggle(id)->GetCheck(), !device_->GetFunction(0, id)->IsBypassed())
            << "block " << id;
    }
    EXPECT_EQ(page->Button(CSynopticForm::EQ_BUTTON)->Checked(),
              page->Toggle(eq::FUNC_GRAPHIC_EQ)->GetCheck());
    // Figures are addressed by index, 0 to 34, the numbers the route colour cases use too.
    EXPECT_EQ(page->Figures().size(), 35u);
}

TEST_F(SynopticFormTest, ABlockClickSwitchesTheBlockInTheProcessor) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    const bool wasOn = page->Toggle(eq::FUNC_GRAPHIC_EQ)->GetCheck();
    // Taken after the page has loaded, so that only the click can account for a difference.
    const std::vector<std::uint16_t> before = ChannelImage(0);
    QTest::mouseClick(page->Toggle(eq::FUNC_GRAPHIC_EQ), Qt::LeftButton);
    EXPECT_NE(page->Toggle(eq::FUNC_GRAPHIC_EQ)->GetCheck(), wasOn);
    // Holds for either starting state: a block that was on (wasOn true) is now bypassed, one that
    // was off no longer is.
    EXPECT_EQ(device_->GetFunction(0, eq::FUNC_GRAPHIC_EQ)->IsBypassed(), wasOn);
    EXPECT_NE(ChannelImage(0), before) << "the processor's bypass mask follows the click";
    EXPECT_EQ(page->Button(CSynopticForm::EQ_BUTTON)->Checked(), !wasOn);
}

TEST_F(SynopticFormTest, AMuteClickSendsTheMaskOfBothToggles) {
    StartEqualiser();
    // Mode 2 edits both channels together. It is set before MakePage so that the page loads in
    // that mode.
    system_->SetActiveDevice(device_->GetSlotIndex(), 2, false);
    Flush();
    CSynopticForm* page = MakePage();
    // Qt gives no mouse clicks to a disabled widget, so the toggle is enabled here whatever the
    // status said.
    page->Toggle(CSynopticForm::MUTE2_TOGGLE)->setEnabled(true);
    QTest::mouseClick(page->Toggle(CSynopticForm::MUTE2_TOGGLE), Qt::LeftButton);
    const auto frames = FramesOf(OP_MUTE_MASK);
    // Stops the test here when nothing was sent, since back() on an empty vector is undefined.
    ASSERT_FALSE(frames.empty());
    // Bit 0 is the first mute and bit 1 the second: only the second is on, so the mask is 2.
    EXPECT_EQ(frames.back()[5], 2);
}

TEST_F(SynopticFormTest, ChoosingAesFromMainDropsBothChannelsBeforeTheChange) {
    StartEqualiser();
    SetLevels(-3.0);
    CSynopticForm* page = MakePage();
    Choose(*page, page->InputSelector(), eqsyn::INPUT_AES);
    ASSERT_EQ(questions_.size(), 1u);
    // Going to AES concerns both channels, so both fall from -3 to -80 although the page edits
    // only one.
    EXPECT_DOUBLE_EQ(Level(0), -80.0);
    EXPECT_DOUBLE_EQ(Level(1), -80.0);
    EXPECT_TRUE(device_->GetEQState()->IsAESInput());
    EXPECT_EQ(page->ConfirmedInput(), eqsyn::INPUT_AES);
}

TEST_F(SynopticFormTest, ChoosingMicrophoneFromMainDropsOnlyTheCurrentChannelAndLinksIt) {
    StartEqualiser();
    SetLevels(-3.0);
    CSynopticForm* page = MakePage();
    Choose(*page, page->InputSelector(), eqsyn::INPUT_MIC_SIDE);
    // The page edits the first channel, and a change from main to microphone/side leaves the other
    // channel's level alone.
    EXPECT_DOUBLE_EQ(Level(0), -80.0);
    EXPECT_DOUBLE_EQ(Level(1), -3.0);
    // The link word has one bit per channel. Choosing this input on the first channel sets bit 0,
    // giving 1, and the routing functions of both channels must hold that same word.
    for (std::uint16_t n = 0; n < 2; ++n) {
        EXPECT_EQ(dynamic_cast<CRoutingFunction*>(device_->GetFunction(n, eq::FUNC_ROUTING))
                      ->GetStereoLink(),
                  1u);
    }
    EXPECT_FALSE(device_->GetEQState()->IsAESInput());
}

TEST_F(SynopticFormTest, ACancelledInputChoiceChangesNothing) {
    StartEqualiser();
    SetLevels(-3.0);
    CSynopticForm* page = MakePage();
    // Takes effect at once, because the callback reads answer_ when the question is asked.
    answer_ = false;
    const std::vector<std::uint16_t> image = ChannelImage(0);
    Choose(*page, page->InputSelector(), eqsyn::INPUT_MIC_SIDE);
    // Choose has already moved the selector to the new point, so finding it on main shows that the
    // page put it back.
    EXPECT_EQ(page->InputSelector()->GetSelected(), eqsyn::INPUT_MAIN);
    EXPECT_EQ(page->LinkWord(), 0u);
    EXPECT_DOUBLE_EQ(Level(0), -3.0);
    EXPECT_EQ(ChannelImage(0), image);
}

TEST_F(SynopticFormTest, ASourceChangeOffThePathAsksNothingAndKeepsTheLevel) {
    StartEqualiser();
    SetLevels(-3.0);
    CSynopticForm* page = MakePage();
    Choose(*page, page->SourceSelector(), eqsyn::SOURCE_MIC);
    // With the main input chosen the source feeds nothing audible, so no question and no drop are
    // needed; the choice is still stored.
    EXPECT_TRUE(questions_.empty());
    EXPECT_DOUBLE_EQ(Level(0), -3.0);
    // 5 is the device's code for the microphone, as SourceCode gives it.
    EXPECT_EQ(device_->GetEQState()->GetInputSource(), 5);
}

TEST_F(SynopticFormTest, PinkNoiseDropsTheLevelBothWays) {
    StartEqualiser();
    SetLevels(-3.0);
    CSynopticForm* page = MakePage();
    // The main window's "Noise" command reaches the page on its route.
    CommandUi noise(ID_NOISE);
    (*page->Commands().FindUpdateRule(ID_NOISE))(noise);
    // Comparing with a filled optional also fails when the update rule never set the value.
    EXPECT_EQ(noise.Enabled(), std::optional<bool>(true));
    EXPECT_EQ(noise.Text(), std::optional<QString>("Turn noise on"));
    (*page->Commands().FindHandler(ID_NOISE))(ID_NOISE);
    EXPECT_TRUE(page->IsNoiseOn());
    (*page->Commands().FindUpdateRule(ID_NOISE))(noise);
    EXPECT_EQ(noise.Text(), std::optional<QString>("Turn noise off"));
    EXPECT_FALSE(device_->GetFunction(0, eq::FUNC_PINK_NOISE)->IsBypassed());
    // Turning the noise on asked its question, got a yes and dropped the level from -3.
    EXPECT_DOUBLE_EQ(Level(0), -80.0);
    // The highlight colour is a global, not a member of the page, so it has to be turned back as
    // well; the last check covers that.
    EXPECT_EQ(g_ButtonHighlightColor, eqsyn::PINK);
    // Raises the level again. Without this the -80 left from turning the noise on would satisfy
    // the final level check even if turning it off dropped nothing.
    SetLevels(-3.0);
    page->ToggleNoise();  // off: no question
    // Still the single question from turning the noise on.
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(device_->GetFunction(0, eq::FUNC_PINK_NOISE)->IsBypassed());
    EXPECT_DOUBLE_EQ(Level(0), -80.0);
    EXPECT_EQ(g_ButtonHighlightColor, eqsyn::GREEN);
}

TEST_F(SynopticFormTest, LiveDataWithMuteOneKeepsTheOutputAtTheBottom) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    // Set by program, with no click, so that only the toggle's state can influence how the live
    // data is shown.
    page->Toggle(CSynopticForm::MUTE1_TOGGLE)->SetCheck(true);
    MemBlock reply(172);
    // Meter words count steps of 0.625 dB, so -16 is -10 dB. Word 5 feeds the first input bar and
    // word 6 the first output bar.
    reply.SetWord(5, static_cast<std::uint16_t>(-16));
    reply.SetWord(6, static_cast<std::uint16_t>(-16));
    page->SendMessage(UWM_LIVE_DATA, 0, reinterpret_cast<LParam>(&reply));
    EXPECT_DOUBLE_EQ(page->InputMeter()->Bar(0), -10.0);
    // The same -10 dB reading is replaced because the channel is muted. The parser gives -100 for
    // a muted output, and the bar stops at -80.
    EXPECT_DOUBLE_EQ(page->OutputMeter()->Bar(0), -80.0);
}

// Typed as a user types, one key at a time with the device's echo handled between keys: the
// blank before "L" must survive the echo of "FOH ", which the device pads to "FOH".
TEST_F(SynopticFormTest, ADisplayLineTypedKeyByKeyKeepsItsBlanks) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    CSynopticEdit* edit = page->DisplayLine(1);
    edit->setFocus();
    // The first key then replaces the whole old line.
    edit->selectAll();
    const std::string typed = "FOH L";
    for (std::size_t n = 0; n < typed.size(); ++n) {
        QTest::keyClick(edit, typed[n]);
        Flush();
        const std::string sofar = typed.substr(0, n + 1);
        EXPECT_EQ(edit->text().toStdString(), sofar) << "after " << n + 1 << " keys";
        // The device's line is always 16 characters. After four keys it is "FOH " plus 12 blanks,
        // so the typed blank and the padding look the same there and only the edit can tell them
        // apart.
        EXPECT_EQ(device_->GetEQState()->GetDisplayLine(1),
                  sofar + std::string(16 - sofar.size(), ' '));
        EXPECT_EQ(edit->cursorPosition(), static_cast<int>(n + 1));
    }
    // A reload of the page leaves the edit alone while it holds what the device holds.
    QTest::keyClick(edit, ' ');
    Flush();
    // The edit ends in a typed blank while the device holds "FOH L" and padding. These count as
    // equal, so the reload must not shorten the text.
    page->LoadFromDevice();
    EXPECT_EQ(edit->text(), QString("FOH L "));
    // What the device holds otherwise comes in.
    device_->GetEQState()->SetDisplayLines("STAGE", "RIGHT");
    Flush();
    // The edit just typed into takes the new text too, because its contents now differ from the
    // device's.
    EXPECT_EQ(edit->text(), QString("STAGE"));
    EXPECT_EQ(page->DisplayLine(2)->text(), QString("RIGHT"));
}

// The device keeps its lines as Latin-1: a character it cannot hold is refused at the edit.
TEST_F(SynopticFormTest, ADisplayLineRefusesTextLatin1CannotHold) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    CSynopticEdit* edit = page->DisplayLine(1);
    edit->setFocus();
    edit->selectAll();
    // The UTF-8 literal holds two characters: the first has a Latin-1 code, the second has none.
    for (const QChar c : QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")) {
        // The character travels as the event's text with key code 0, and goes straight to the edit
        // whatever has the focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        Flush();
    }
    // The refused character leaves the accepted one in place.
    EXPECT_EQ(edit->text(), QString::fromUtf8("\xC3\xA9"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Latin1Validator::REFUSED);
    // One byte and 15 blanks make up the 16: the device gets the Latin-1 byte, not the two UTF-8
    // bytes.
    EXPECT_EQ(device_->GetEQState()->GetDisplayLine(1), "\xE9" + std::string(15, ' '));
}

// A display line the user has ended (Enter, Escape, a click elsewhere) has no keyboard focus
// any more: the keys that follow type nothing into it and change nothing on the device.
TEST_F(SynopticFormTest, AnEndedDisplayLineTakesNoMoreKeys) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    QWidget* window = page->window();
    window->activateWindow();
    // hasFocus() is true only in an active window, so the checks below would mean nothing without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Keys go where the user's keys go: to the focus window's focus widget.
    const auto type = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // The cast picks the widget overload of keyClick; a bare nullptr would fit the window
        // overload as well.
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
        Flush();
    };
    // A null point means "not found yet". The loop climbs the middle column from the bottom edge
    // and stops at the first spot without a child; y stays above 0, so a found point is never
    // null.
    QPoint empty;
    for (int y = page->height() - 1; y > 0 && empty.isNull(); --y) {
        if (page->childAt(QPoint(page->width() / 2, y)) == nullptr)
            empty = QPoint(page->width() / 2, y);
    }
    ASSERT_FALSE(empty.isNull()) << "a spot of the page with nothing on it";
    struct End {
        const char* name;
        std::function<void()> end;
    };
    // The lambdas refer to page, empty and type by reference, so the array must stay in their
    // scope.
    const End ends[] = {
        {"Enter", [&] { type(Qt::Key_Return); }},
        {"Escape", [&] { type(Qt::Key_Escape); }},
        {"a click elsewhere", [&] { QTest::mouseClick(page, Qt::LeftButton, {}, empty); }}};
    CSynopticEdit* edit = page->DisplayLine(1);
    for (const End& end : ends) {
        // From the second round on this also shows that an ended line can be entered again.
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        ASSERT_TRUE(edit->hasFocus()) << end.name;
        // Clears what the round before left: the new key replaces its "z" instead of making "zz".
        edit->selectAll();
        type(Qt::Key_Z);
        // Without this check a line that never took any key could pass the ones below.
        ASSERT_EQ(edit->text(), "z") << "takes keys while it is edited";

        end.end();
        EXPECT_FALSE(edit->hasFocus()) << "after " << end.name;
        // If the edit still had the focus these keys would turn "z" into "zcvs".
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_V, Qt::Key_S}) type(key);
        EXPECT_EQ(edit->text(), "z") << "after " << end.name;
        EXPECT_EQ(device_->GetEQState()->GetDisplayLine(1), "z" + std::string(15, ' '))
            << "after " << end.name;
    }
}

TEST_F(SynopticFormTest, AGuestUsesOnlyTheLevelAndTheGrantedCompressor) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    system_->SetGuest(true);
    // wParam 1 grants the compressor, 0 withdraws it. LoadFromDevice follows each time before the
    // controls are checked.
    page->SendMessage(UWM_GUEST_COMPRESSOR_ACCESS, 1, 0);
    page->LoadFromDevice();
    EXPECT_TRUE(page->LevelControl()->isEnabled());
    EXPECT_TRUE(page->Toggle(eq::FUNC_COMPRESSOR)->isEnabled());
    EXPECT_TRUE(page->Button(CSynopticForm::COMPRESSOR_BUTTON)->isEnabled());
    // The grant covers the compressor's controls only.
    EXPECT_FALSE(page->Toggle(eq::FUNC_GRAPHIC_EQ)->isEnabled());
    EXPECT_FALSE(page->DisplayLine(1)->isEnabled());
    EXPECT_FALSE(page->InputSelector()->isEnabled());
    // The "Noise" command is not the guest's.
    CommandUi noise(ID_NOISE);
    (*page->Commands().FindUpdateRule(ID_NOISE))(noise);
    EXPECT_EQ(noise.Enabled(), std::optional<bool>(false));
    page->SendMessage(UWM_GUEST_COMPRESSOR_ACCESS, 0, 0);
    page->LoadFromDevice();
    EXPECT_FALSE(page->Toggle(eq::FUNC_COMPRESSOR)->isEnabled());
    system_->SetGuest(false);
}

TEST_F(SynopticFormTest, StereoLinksTheChannelsOnlyWhenTheCopyIsConfirmed) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    // An empty optional is Cancel, while true or false names a copy direction. The false used
    // further down is therefore an answer, not a refusal.
    page->SetStereoDialog([] { return std::optional<bool>(); });
    QTest::mouseClick(page->Toggle(CSynopticForm::STEREO_TOGGLE), Qt::LeftButton);
    // The click alone must not leave the toggle on.
    EXPECT_FALSE(page->Toggle(CSynopticForm::STEREO_TOGGLE)->GetCheck());
    EXPECT_TRUE(FramesOf(OP_EQ_CHANNEL_MODE).empty()) << "Cancel links nothing";

    // "Copy Right to Left": the processor links the channels copying the second onto the first.
    page->SetStereoDialog([] { return std::optional<bool>(false); });
    QTest::mouseClick(page->Toggle(CSynopticForm::STEREO_TOGGLE), Qt::LeftButton);
    const auto frames = FramesOf(OP_EQ_CHANNEL_MODE);
    // Both clicks together have sent one frame, the confirmed one.
    ASSERT_EQ(frames.size(), 1u);
    // Words 5 and 6 carry the link and its copy direction: 2 and then 1 for the answer false.
    EXPECT_EQ(frames[0][5], 2);
    EXPECT_EQ(frames[0][6], 1);
}

TEST_F(SynopticFormTest, ChangesElsewhereMoveTheBlocksAndStatusNoticesTheMutes) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    CDSPFunction* treble = device_->GetFunction(0, eq::FUNC_TREBLE);
    const bool wasOn = page->Toggle(eq::FUNC_TREBLE)->GetCheck();
    // Passing wasOn flips the block: one that was on becomes bypassed.
    treble->SetBypass(wasOn);  // broadcasts the change
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Toggle(eq::FUNC_TREBLE)->GetCheck() != wasOn; },
                                TEST_DEADLINE_MS));
    // The button covers bass and treble, so it is lit when either is on; treble is now at !wasOn.
    EXPECT_EQ(page->Button(CSynopticForm::SHELV_BUTTON)->Checked(),
              page->Toggle(eq::FUNC_BASS)->GetCheck() || !wasOn);
    // The other channel's blocks are not this page's while it edits the first.
    CDSPFunction* otherEq = device_->GetFunction(1, eq::FUNC_GRAPHIC_EQ);
    const bool eqShown = page->Toggle(eq::FUNC_GRAPHIC_EQ)->GetCheck();
    // Puts the other channel's block in the state opposite to the one shown, so a page that
    // followed it would visibly change.
    otherEq->SetBypass(eqShown);
    Flush();
    EXPECT_EQ(page->Toggle(eq::FUNC_GRAPHIC_EQ)->GetCheck(), eqShown);

    // A status notice re-reads the device's status: in mode 0 only the first mute is usable.
    page->Toggle(CSynopticForm::MUTE2_TOGGLE)->setEnabled(true);
    page->SendMessage(UWM_DEVICE_STATUS_CHANGED, 0, static_cast<LParam>(device_->GetStatus()));
    // The mute toggle enabled by hand above must be disabled again by the notice, which shows that
    // the status was applied.
    EXPECT_TRUE(page->Toggle(CSynopticForm::MUTE1_TOGGLE)->isEnabled());
    EXPECT_FALSE(page->Toggle(CSynopticForm::MUTE2_TOGGLE)->isEnabled());
}

TEST_F(SynopticFormTest, AChangeMessageIsMatchedToTheShownBlocksByAddress) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    CDSPFunction* treble = device_->GetFunction(0, eq::FUNC_TREBLE);
    const bool shown = page->Toggle(eq::FUNC_TREBLE)->GetCheck();
    // An object that names the shown channel as its owner and carries the treble's id, yet is
    // none of the channel's blocks: what a message names may be any object, even a freed one,
    // and only its address may be trusted.
    CTrebleFunction stray(system_.get(), device_, device_->GetChannel(0), eq::FUNC_TREBLE,
                          treble->GetConfigIndex());
    // With the values copied as well, the bypass state and the address are what set this object
    // apart from the real treble.
    stray.CopyValues(*treble);
    stray.SetBypass(shown);  // announces itself with the other state
    // The announcement is handled here, while stray still exists.
    Flush();
    EXPECT_EQ(page->Toggle(eq::FUNC_TREBLE)->GetCheck(), shown);
    // The real block has kept its state, so the toggle is right not to move.
    EXPECT_EQ(treble->IsBypassed(), !shown);
}

TEST_F(SynopticFormTest, ADetachedDeviceIsLetGo) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    ASSERT_EQ(page->RegisteredDevice(), device_->GetSlotIndex());
    page->SendMessage(UWM_DEVICE_DETACHED, 0, 0);
    EXPECT_EQ(page->RegisteredDevice(), DEVICE_INDEX_NONE);
    // The device is still in the system, so loading registers the page with it again.
    page->LoadFromDevice();
    EXPECT_EQ(page->RegisteredDevice(), device_->GetSlotIndex());
}

struct AesOptionCase {
    const char* name;
    bool option;
};
// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const AesOptionCase& c, std::ostream* os) { *os << c.name; }

// The fixture already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class SynopticAesOptionTest : public SynopticFormTest,
                              public ::testing::WithParamInterface<AesOptionCase> {};

TEST_P(SynopticAesOptionTest, TheOptionEnablesTheAesInputAndLightsItsOutput) {
    const bool option = GetParam().option;
    // Identity word 42 tells the option; it is read at registration.
    peer_.SetWords(0x402000 + 2 * 42, {static_cast<std::uint16_t>(option ? 1 : 0)});
    // Must come after the identity word is written, because registration reads it. Addresses count
    // two per word, hence 2 * 42.
    StartEqualiser();
    CSynopticForm* page = MakePage();
    EXPECT_EQ(page->InputSelector()->IsPointEnabled(eqsyn::INPUT_AES), option);
    EXPECT_EQ(page->AesStateButton()->isEnabled(), option);
    EXPECT_EQ(page->Button(CSynopticForm::AES_BUTTON)->isEnabled(), option);
    // Figure 20 is the line to the AES output. The figures are held through a base type, so the
    // cast is needed to ask for the colour.
    const auto* aesOut = dynamic_cast<const CLineFigure*>(page->Figures()[20].get());
    ASSERT_NE(aesOut, nullptr);
    EXPECT_EQ(aesOut->Color(), option ? eqsyn::GREEN : eqsyn::GREY);
}

// The case names become part of the test names, so they may not contain blanks.
INSTANTIATE_TEST_SUITE_P(Identity, SynopticAesOptionTest,
                         ::testing::Values(AesOptionCase{"WithoutTheOption", false},
                                           AesOptionCase{"WithTheOption", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SynopticFormTest, ACrossoverLeavesThePageDisabled) {
    StartCrossover();
    CSynopticForm* page = MakePage();
    // The page already exists at this point, so it has to react to the change of active device.
    system_->SetActiveDevice(0, 0, false);
    Flush();
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(page->DeviceNumber()->text(), QString("--"));
}

TEST_F(SynopticFormTest, TheFloatersAreMadeThroughTheRegistryAndToggledByTheirButtons) {
    StartEqualiser();
    CSynopticForm* page = MakePage();
    CFloater* eqFloater = page->Floater(CSynopticForm::GRAPHIC_EQ);
    ASSERT_NE(eqFloater, nullptr);
    EXPECT_EQ(eqFloater->Title(), QString("Graphic Equalizer"));
    EXPECT_NE(dynamic_cast<CEqualizerForm*>(eqFloater->Page()), nullptr);
    EXPECT_EQ(page->Floater(CSynopticForm::PARAMETRIC)->Title(), QString("Parameteric"));
    EXPECT_FALSE(eqFloater->isVisible());
    // The button's lit state follows the block's toggle, while a click on it shows or hides the
    // floater.
    QTest::mouseClick(page->Button(CSynopticForm::EQ_BUTTON), Qt::LeftButton);
    EXPECT_TRUE(eqFloater->isVisible());
    QTest::mouseClick(page->Button(CSynopticForm::EQ_BUTTON), Qt::LeftButton);
    EXPECT_FALSE(eqFloater->isVisible());
}

}  // namespace
