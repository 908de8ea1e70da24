// The crossover block diagram copies and pastes through the program's settings clipboard: a
// whole input by its channel button, a block by its strip button, across inputs and outputs.
#include <gtest/gtest.h>

#include <QTest>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/SettingsClipboard.h"
#include "controls/StateButton.h"
#include "controls/TrellRClickButton.h"
#include "model/ShelvingFunction.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellGainFunction.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"

namespace {

// Checks copy and paste on the crossover block diagram by right-clicking its buttons, with an
// offline device in slot 0. Values are set on the model's functions, and a menu runner from
// Answer() then takes the place of the popup menu: it notes whether Paste was enabled and returns
// the chosen command. A test therefore installs the runner first, clicks next, and then looks at
// the clipboard or at the device state. The page and the single strips take their own runners, so
// the runner must go to the object whose button is clicked.
void RightClick(QWidget* control) {
    QTest::mousePress(control, Qt::RightButton);
    QTest::mouseRelease(control, Qt::RightButton);
}

class CrossoverClipboard : public AppFixture {
  protected:
    // The offline factory, the port entry and the pages are set here so that they are in place
    // before a test calls Start().
    CrossoverClipboard() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
        RegisterTrellPages(pages_);
    }
    // Waits in two steps, first for the device and then for the view to show the crossover family,
    // because the block diagram is looked up by that family. It returns void because the ASSERT_
    // macros leave a function with a plain return.
    void StartOffline() {
        Start();
        ASSERT_TRUE(WaitForActive(0));
        ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
        page_ = dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
        ASSERT_NE(page_, nullptr);
    }
    // A menu runner that notes whether Paste was offered and answers `id`.
    MenuRunner Answer(int id) {
        // The lambda captures the id by value because the page or strip calls it later, after
        // Answer() has returned. Each menu overwrites pasteOffered_, so the flag describes the
        // latest right click.
        return [this, id](const MenuEntries& menu, QPoint) {
            const MenuEntry* paste = FindMenuItem(menu, xo::ID_PASTE);
            pasteOffered_ = paste != nullptr && paste->enabled;
            return id;
        };
    }
    // F must be the function's class or a base of it, since the result of the cast is dereferenced
    // at once; CShelvingFunction serves for both bass and treble this way. Inputs are channels 0
    // to 3 and outputs follow, so OutputStrip(0) is channel 4 and OutputStrip(1) is channel 5.
    template <class F>
    F& Function(int channel, int id) {
        return *dynamic_cast<F*>(System().GetFunction(-1, static_cast<std::uint16_t>(channel),
                                                      static_cast<std::uint16_t>(id), 2));
    }
    CTrellDeviceState& State() {
        return *dynamic_cast<CTrellDevice*>(System().GetSlot(0))->GetTrellState();
    }
    CSettingsClipboard& Clipboard() { return app_->GetClipboard(); }

    CTrell_SynopticForm* page_ = nullptr;
    bool pasteOffered_ = false;
};

TEST_F(CrossoverClipboard, TheChannelButtonCopiesAWholeInputThatPastesOntoAnother) {
    StartOffline();
    Function<CTrellGainFunction>(0, xo::FUNC_GAIN).SetGain(-45);
    Function<CTrellDelayFunction>(0, xo::FUNC_DELAY).SetDelay(960);
    // Input 1 must start with another gain, or the check after the paste would pass without any
    // paste.
    ASSERT_NE(State().GetGain(1), -45);

    page_->SetMenuRunner(Answer(xo::ID_COPY));
    RightClick(page_->ChannelButton(0));
    EXPECT_FALSE(pasteOffered_) << "an empty clipboard offers no paste";
    // The kind also proves that the menu runner was called: pasteOffered_ starts as false and
    // would look the same without a menu.
    ASSERT_EQ(Clipboard().GetKind(), CLIP_XO_INPUT_CHANNEL);
    EXPECT_EQ(Clipboard().GetName(), "XO Input");
    EXPECT_EQ(Clipboard().GetItem()->ElementCount(), 13u);
    // The Edit menu's paste is the equaliser's: greyed, but it names what the clipboard holds.
    const CommandUi paste = Ui(ID_PASTE_SETTINGS);
    EXPECT_EQ(paste.Enabled(), std::optional<bool>(false));
    EXPECT_EQ(paste.Text(), std::optional<QString>("Paste XO Input"));

    page_->SetMenuRunner(Answer(xo::ID_PASTE));
    RightClick(page_->ChannelButton(1));
    EXPECT_TRUE(pasteOffered_);
    EXPECT_EQ(State().GetGain(1), -45);
    EXPECT_EQ(State().GetDelay(1), 960);
    // The item stays: a second input takes the same copy.
    RightClick(page_->ChannelButton(2));
    EXPECT_EQ(State().GetGain(2), -45);
    EXPECT_EQ(Clipboard().GetKind(), CLIP_XO_INPUT_CHANNEL);

    // What the processor holds, read back.
    dynamic_cast<CTrellDevice*>(System().GetSlot(0))->ReloadConfiguration();
    QCoreApplication::processEvents();
    // One value from each target, the gain of input 1 and the delay of input 2, so both pastes
    // must have survived the reload.
    EXPECT_EQ(State().GetGain(1), -45);
    EXPECT_EQ(State().GetDelay(2), 960);
}

TEST_F(CrossoverClipboard, AnInputsShelvingPastesOntoAnOutputAndTheKindsKeepToTheirBlocks) {
    StartOffline();
    // Bass and treble get different frequencies, gains and orders, so a paste that swapped the two
    // would fail the comparisons below.
    Function<CBassFunction>(0, xo::FUNC_BASS).SetParams(180.0, -4.5, 2);
    Function<CTrebleFunction>(0, xo::FUNC_TREBLE).SetParams(7000.0, 2.5, 1);

    CTrellInputStrip* a = page_->InputStrip(0);
    a->SetMenuRunner(Answer(xo::ID_COPY));
    // Button positions differ between the strips: shelving is 4 on an input and 5 on an output,
    // gain is 5 on an input and 7 on an output.
    RightClick(a->Button(4));  // "Shelv"
    ASSERT_EQ(Clipboard().GetKind(), CLIP_XO_SHELVING);
    EXPECT_EQ(Clipboard().GetName(), "Shelving");

    // The gain block of an output takes only gains.
    CTrellOutputStrip* one = page_->OutputStrip(0);
    // Just the offer matters here, so the runner answers 0 instead of a command. The same
    // clipboard is offered on the shelving button below, which shows that the block decides and
    // not an empty clipboard.
    one->SetMenuRunner(Answer(0));
    RightClick(one->Button(7));  // "Gain"
    EXPECT_FALSE(pasteOffered_);

    one->SetMenuRunner(Answer(xo::ID_PASTE));
    RightClick(one->Button(5));  // "Shelv"
    EXPECT_TRUE(pasteOffered_);
    // Packs the three values into a tuple so that one comparison covers frequency, gain and order
    // together.
    const auto params = [&](int channel, int id) {
        double f = 0, g = 0;
        int order = 0;
        Function<CShelvingFunction>(channel, id).GetParams(f, g, order);
        return std::tuple{f, g, order};
    };
    // The target is compared with the source as read back, not with the literals, so any rounding
    // in SetParams would affect both sides alike.
    EXPECT_EQ(params(4, xo::FUNC_BASS), params(0, xo::FUNC_BASS));
    EXPECT_EQ(params(4, xo::FUNC_TREBLE), params(0, xo::FUNC_TREBLE));
    // Ties the match to the order set at the start; two blocks that merely agreed on some other
    // order would fail here.
    EXPECT_EQ(std::get<2>(params(4, xo::FUNC_BASS)), 2);

    // And an output's gain goes onto an input's gain.
    Function<CTrellGainFunction>(5, xo::FUNC_GAIN).SetGain(-120);
    CTrellOutputStrip* two = page_->OutputStrip(1);
    two->SetMenuRunner(Answer(xo::ID_COPY));
    RightClick(two->Button(7));
    // The new copy has replaced the shelving item, since the clipboard now reports the gain kind.
    ASSERT_EQ(Clipboard().GetKind(), CLIP_XO_GAIN);
    EXPECT_EQ(Clipboard().GetName(), "DSP function");
    CTrellInputStrip* d = page_->InputStrip(3);
    d->SetMenuRunner(Answer(xo::ID_PASTE));
    RightClick(d->Button(5));
    EXPECT_TRUE(pasteOffered_);
    EXPECT_EQ(State().GetGain(3), -120);
}

}  // namespace
