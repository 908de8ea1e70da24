// The preset-owner dialog: reading and packing the lock records, locks spreading along the
// links, the input channel buttons, and the dialog on the devices of each size.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "XoverFixture.h"
#include "app/CommandIds.h"
#include "app/OwnerPasswordDlg.h"
#include "controls/IconToggleButton.h"
#include "controls/StateButton.h"
#include "pages_xover/PresetOwnerDlg.h"
#include "pages_xover/PresetOwnerState.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputLockStrip.h"
#include "pages_xover/strips/TrellLockButton.h"
#include "pages_xover/strips/TrellOutputLockStrip.h"
#include "platform/qt/CommandRouter.h"
#include "support_qt/ModalDialog.h"

namespace {
using In = CPresetOwnerState::InputBlock;
using Out = CPresetOwnerState::OutputBlock;
using Change = CPresetOwnerState::Change;

// Links global channels `members` (one side) for function `id`.
CTrellLinkTable Linked(int id, std::initializer_list<int> members) {
    CTrellLinkTable links;
    std::uint8_t mask = 0;
    // The mask must be complete before it is stored, because each member gets the same one, with
    // its own bit and those of the others.
    for (const int m : members) mask = static_cast<std::uint8_t>(mask | CTrellLinkTable::OwnBit(m));
    for (const int m : members) links.SetMask(m, id, mask);
    return links;
}
}  // namespace

// Reading reduces a record to locked or not for each block, and packing writes the full pattern
// for a locked one. Partial locks therefore widen on the way through: 0x0F in the band byte comes
// back as 0xFF, and a lock on bass alone comes back on both shelves.
TEST(PresetOwnerState, ReadsRecordsAsLockedOrNotAndPacksThemInTheDevicesFormat) {
    CPresetOwnerState state;
    CTrellOwnerLocks::OutputRecord output{};
    output[3] = 1;     // bass locked, treble not
    output[5] = 0x0F;  // some bands
    // Delay and align share byte 0 as separate bits, so one can be locked without the other.
    output[0] = 2;     // delay, not align
    output[11] = 1;    // the channel button is worked out, not read
    state.ReadOutput(0, output);
    EXPECT_TRUE(state.Output(0, Out::Shelv));
    EXPECT_TRUE(state.Output(0, Out::Par));
    EXPECT_TRUE(state.Output(0, Out::Delay));
    EXPECT_FALSE(state.Output(0, Out::Align));
    const CTrellOwnerLocks::OutputRecord packed = state.FillOutputLocks(0);
    EXPECT_EQ(packed[3], 1);
    EXPECT_EQ(packed[4], 1) << "both shelves";
    EXPECT_EQ(packed[5], 0xFF);
    EXPECT_EQ(packed[0], 2);
    // The 1 read into this byte is dropped: the channel button counts as locked only when its
    // blocks are, and here several are open.
    EXPECT_EQ(packed[11], 0);

    CTrellOwnerLocks::InputRecord input{};
    // The band bits of an input run over bytes 5 and 6, so a bit in either must count as a lock.
    // Packing does not put it back where it was.
    input[6] = 0x01;  // band 9's bit only
    input[8] = 1;
    state.ReadInput(1, input);
    const CTrellOwnerLocks::InputRecord in = state.FillInputLocks(1);
    EXPECT_EQ(in[5], 0xFF);
    EXPECT_EQ(in[6], 0x00) << "locked bands are 0x00FF";
    EXPECT_EQ(in[7], 1);
    EXPECT_EQ(in[8], 1);

    // Bit 7 is kept from the byte given, and the lower seven come from the state. Given 0xFF the
    // result is 0x80 | 0x21 = 0xA1, so old lock bits in the given byte do not survive.
    for (const std::uint8_t given : {std::uint8_t{0x00}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
        CPresetOwnerState global;
        global.SetGlobalByte(0x21);
        EXPECT_EQ(global.FillGlobalLocks(given), (given & 0x80) | 0x21) << int(given);
    }
}

TEST(PresetOwnerState, ALockSpreadsAlongTheLinksOfItsOwnFunctionOnly) {
    // One row links two channels for one function, sets a lock on the first of them, spreads the
    // change and asks whether the second now has the lock.
    struct Case {
        const char* name;
        bool input;
        int id;
        // The list only points at its numbers. Their array lives as long as the table below, so a
        // copy of a row must not outlive it.
        std::initializer_list<int> members;  // global channels
        Change change;
        // A std::function with a fixed parameter type lets the rows use generic lambdas.
        std::function<void(CPresetOwnerState&)> click;
        std::function<bool(const CPresetOwnerState&)> other;  // the linked channel's lock
        bool spreads;
    };
    // Global channels 0 to 3 are inputs and 4 onwards are outputs, so {4, 6} links output indexes
    // 0 and 2. Four rows expect no spreading: low pass does not follow the high-pass link, delay
    // does not follow the align link, and mute stays on its own channel for outputs and inputs
    // alike.
    const Case cases[] = {
        {"output Par",
         false,
         xo::FUNC_PARAMETRIC,
         {4, 6},
         Change::Parametric,
         [](auto& s) { s.SetOutput(0, Out::Par, true); },
         [](const auto& s) { return s.FillOutputLocks(2)[5] == 0xFF; },
         true},
        {"output Hp",
         false,
         xo::FUNC_HIGH_PASS,
         {4, 5},
         Change::HpLp,
         [](auto& s) { s.SetOutput(0, Out::Hp, true); },
         [](const auto& s) { return s.Output(1, Out::Hp); },
         true},
        {"output Lp not linked",
         false,
         xo::FUNC_HIGH_PASS,
         {4, 5},
         Change::HpLp,
         [](auto& s) { s.SetOutput(0, Out::Lp, true); },
         [](const auto& s) { return s.Output(1, Out::Lp); },
         false},
        {"output align",
         false,
         xo::FUNC_ALIGN_DELAY,
         {4, 7},
         Change::Delay,
         [](auto& s) { s.SetOutput(0, Out::Align, true); },
         [](const auto& s) { return s.Output(3, Out::Align); },
         true},
        {"output delay via align links",
         false,
         xo::FUNC_ALIGN_DELAY,
         {4, 7},
         Change::Delay,
         [](auto& s) { s.SetOutput(0, Out::Delay, true); },
         [](const auto& s) { return s.Output(3, Out::Delay); },
         false},
        {"output limiter",
         false,
         xo::FUNC_LIMITER,
         {5, 4},
         Change::Limiter,
         [](auto& s) { s.SetOutput(1, Out::Lim, true); },
         [](const auto& s) { return s.Output(0, Out::Lim); },
         true},
        {"output polarity",
         false,
         xo::FUNC_POLARITY,
         {4, 5},
         Change::Polarity,
         [](auto& s) { s.SetOutput(0, Out::Polarity, true); },
         [](const auto& s) { return s.Output(1, Out::Polarity); },
         true},
        {"output shelving",
         false,
         xo::FUNC_OUTPUT_SHELVING,
         {4, 5},
         Change::Shelving,
         [](auto& s) { s.SetOutput(0, Out::Shelv, true); },
         [](const auto& s) { return s.Output(1, Out::Shelv); },
         true},
        {"output mute",
         false,
         xo::FUNC_MUTE,
         {4, 5},
         Change::Mute,
         [](auto& s) { s.SetOutput(0, Out::Mute, true); },
         [](const auto& s) { return s.Output(1, Out::Mute); },
         false},
        {"input delay",
         true,
         xo::FUNC_DELAY,
         {0, 1},
         Change::Delay,
         [](auto& s) { s.SetInput(0, In::Delay, true); },
         [](const auto& s) { return s.Input(1, In::Delay); },
         true},
        {"input EQ",
         true,
         xo::FUNC_GRAPHIC_EQ,
         {0, 3},
         Change::EQ,
         [](auto& s) { s.SetInput(0, In::EQ, true); },
         [](const auto& s) { return s.Input(3, In::EQ); },
         true},
        {"input shelving",
         true,
         xo::FUNC_BASS,
         {1, 2},
         Change::Shelving,
         [](auto& s) { s.SetInput(1, In::Shelv, true); },
         [](const auto& s) { return s.FillInputLocks(2)[8] == 1; },
         true},
        {"input gain",
         true,
         xo::FUNC_GAIN,
         {0, 1},
         Change::Gain,
         [](auto& s) { s.SetInput(0, In::Gain, true); },
         [](const auto& s) { return s.Input(1, In::Gain); },
         true},
        {"input mute",
         true,
         xo::FUNC_MUTE,
         {0, 1},
         Change::Mute,
         [](auto& s) { s.SetInput(0, In::Mute, true); },
         [](const auto& s) { return s.Input(1, In::Mute); },
         false},
    };
    for (const Case& c : cases) {
        CPresetOwnerState state;
        state.SetLinks(Linked(c.id, c.members));
        c.click(state);
        // The source is the member listed first, not the lowest. The limiter row {5, 4} starts
        // from 5, which is output index 1, and checks that the lock reaches index 0.
        const int source = *c.members.begin();
        if (c.input) {
            state.SpreadInput(source, c.change);
        } else {
            // SpreadOutput counts outputs from 0, while the link table uses global channels: 5
            // becomes 1.
            state.SpreadOutput(source - CPresetOwnerState::INPUTS, c.change);
        }
        EXPECT_EQ(c.other(state), c.spreads) << c.name;
    }
    // Unlocking spreads too.
    CPresetOwnerState state;
    state.SetLinks(Linked(xo::FUNC_GAIN, {4, 5, 6}));
    // The three are locked first, so that opening the middle one leaves a difference to carry
    // over. Spreading copies the source's present state and does not only add locks.
    for (int o : {0, 1, 2}) state.SetOutput(o, Out::Gain, true);
    state.SetOutput(1, Out::Gain, false);
    state.SpreadOutput(1, Change::Gain);
    EXPECT_FALSE(state.Output(0, Out::Gain));
    EXPECT_FALSE(state.Output(2, Out::Gain));
}

// A channel button has no lock of its own to set. It reads as locked while every lock that belongs
// to the channel is on, and toggling it sets or clears them together.
TEST(PresetOwnerState, ChannelButtonsFollowTheirLocks) {
    CPresetOwnerState state;
    state.SetLinks(Linked(xo::FUNC_DELAY, {0, 1}));
    EXPECT_FALSE(state.InputChannel(0));
    state.ToggleInputChannel(0);
    EXPECT_TRUE(state.InputChannel(0));
    EXPECT_TRUE(state.InputName(0));
    EXPECT_TRUE(state.Selector(0));
    // Byte 1 of an input record carries the name lock or another part of the channel that the
    // toggle has just locked; the name and the selector must be locked along with the blocks.
    EXPECT_EQ(state.FillInputLocks(0)[1], 1);
    EXPECT_TRUE(state.Input(1, In::Delay)) << "spread as a click on Delay";
    EXPECT_FALSE(state.Input(1, In::Mute));
    // Input 1 received the linked delay lock only. Its mute is still open, so its own button stays
    // open.
    EXPECT_FALSE(state.InputChannel(1));
    state.SetInput(0, In::Mute, false);
    EXPECT_FALSE(state.InputChannel(0));
    // Mute is locked again first, so that the selector is the only thing open in the next check.
    state.SetInput(0, In::Mute, true);
    state.SetSelector(0, false);
    EXPECT_FALSE(state.InputChannel(0)) << "the pair's selector counts";
    state.SetSelector(0, true);
    // With the selector locked again the channel is complete, so this toggle opens it. The linked
    // delay lock on input 1 is opened along with it.
    state.ToggleInputChannel(0);
    EXPECT_FALSE(state.Input(0, In::Lock));
    EXPECT_FALSE(state.Input(1, In::Delay));

    // An output's number button: every block and the lock toggle; AES only where it is.
    for (const int output : {0, 1}) {
        // Walks the blocks by number up to Count and leaves out AES, so the two outputs differ
        // only in whether AES matters to them.
        for (std::size_t b = 0; b < static_cast<std::size_t>(Out::Count); ++b) {
            if (static_cast<Out>(b) != Out::Aes) state.SetOutput(output, static_cast<Out>(b), true);
        }
    }
    EXPECT_TRUE(state.OutputChannel(0)) << "output 1 has no AES button";
    EXPECT_FALSE(state.OutputChannel(1));
    state.SetOutput(1, Out::Aes, true);
    EXPECT_TRUE(state.OutputChannel(1));
    // Byte 11 is written from the worked-out button. It is 1 here since the last open lock of this
    // output has just been closed.
    EXPECT_EQ(state.FillOutputLocks(1)[11], 1);
}

using PresetOwnerDialog = XoverPageTest;

TEST_F(PresetOwnerDialog, AnR10ShowsItsOwnChannelsOnly) {
    Start(DEVICE_TYPE_R10);
    CPresetOwnerDlg dialog(simulator_);
    dialog.show();
    // The dialog has widgets for four inputs on a small device too, and hides those the device
    // lacks.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.InputStrip(i)->isVisible(), i < 2) << i;
        EXPECT_EQ(dialog.InputButton(i)->isVisible(), i < 2) << i;
        EXPECT_EQ(dialog.NameLock(i)->isVisible(), i < 2) << i;
    }
    // One selector lock serves a pair of inputs, so an R10 needs only the first.
    EXPECT_TRUE(dialog.SelectorLock(0)->isVisible());
    EXPECT_FALSE(dialog.SelectorLock(1)->isVisible());
    for (const int id : {1268, 1269, 1264, 1265, 1291, 1292, 1296}) {
        // Controls carry their number as object name. The search stops at direct children, so a
        // control inside a strip with the same number is not taken by mistake.
        auto* widget = dialog.findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
        ASSERT_NE(widget, nullptr) << id;
        EXPECT_FALSE(widget->isVisible()) << id;
    }
    for (int o = 0; o < 8; ++o) EXPECT_EQ(dialog.OutputStrip(o)->isVisible(), o < 4) << o;
}

TEST_F(PresetOwnerDialog, ClicksSpreadAlongTheDevicesLinksAndTheDeviceKeepsItsRecords) {
    Start();
    // Outputs 1 and 3 linked for the parametric bands, on the device.
    simulator_->SetLinkMask(4, xo::FUNC_PARAMETRIC, 0b101);
    // Bit 0 is output 1 and bit 2 is output 3. Both linked channels hold the same mask, as Linked
    // builds it above.
    simulator_->SetLinkMask(6, xo::FUNC_PARAMETRIC, 0b101);
    CTrellOwnerLocks::OutputRecord record{};
    record[3] = 1;
    // This 4 is an output index, the fifth output, and matches OutputStrip(4) below. The link
    // masks above use global channels, where 4 is the first output.
    simulator_->SetOutputLocks(4, record);
    simulator_->SetGlobalLocks(0x80 | 0x20);
    // The dialog takes its links and locks from the device when it is made, so the device must be
    // set up before this.
    CPresetOwnerDlg dialog(simulator_);
    EXPECT_TRUE(IsLockShown(*dialog.OutputStrip(4)->Button(Out::Shelv)));
    EXPECT_EQ(dialog.GlobalLockToggle(CPresetOwnerState::GlobalLock::Linking)->GetState(), 1);
    EXPECT_EQ(dialog.GlobalLockToggle(CPresetOwnerState::GlobalLock::Label)->GetState(), 0);

    QTest::mouseClick(dialog.OutputStrip(0)->Button(Out::Par), Qt::LeftButton);
    EXPECT_TRUE(IsLockShown(*dialog.OutputStrip(0)->Button(Out::Par)));
    EXPECT_TRUE(IsLockShown(*dialog.OutputStrip(2)->Button(Out::Par)));
    EXPECT_FALSE(IsLockShown(*dialog.OutputStrip(1)->Button(Out::Par)));
    // The dialog works on its own copy of the locks. Reading that copy shows the spread lock,
    // while the device still holds its old record.
    EXPECT_EQ(dialog.FillOutputLocks(2)[5], 0xFF);
    EXPECT_EQ(simulator_->GetOutputLocks(2)[5], 0) << "the device is left alone";

    QTest::mouseClick(dialog.InputButton(1), Qt::LeftButton);
    EXPECT_TRUE(IsLockShown(*dialog.InputButton(1)));
    EXPECT_EQ(dialog.NameLock(1)->GetState(), 1);
    EXPECT_EQ(dialog.SelectorLock(0)->GetState(), 1) << "the pair's selector";
    // The click was on input B, yet input A's record changes too, because the pair shares one
    // selector lock.
    EXPECT_EQ(dialog.FillInputLocks(0)[2], 1);
    EXPECT_TRUE(IsLockShown(*dialog.InputStrip(1)->Button(In::Mute)));
    QTest::mouseClick(dialog.InputStrip(1)->Button(In::Mute), Qt::LeftButton);
    EXPECT_FALSE(IsLockShown(*dialog.InputButton(1))) << "one block open: the channel is not";
    // 0x80 is kept from the device's byte and 0x20 is the linking lock read at the start: together
    // 0xA0.
    EXPECT_EQ(dialog.FillGlobalLocks(simulator_->GetGlobalLocks()), 0xA0);
}

TEST_F(PresetOwnerDialog, TheCommandStoresTheLocksAndWritesTheOwnerBlock) {
    Start();
    simulator_->SetOwner(0, "Boss", "pin");
    // The page's command target is the only one here, so the command must be handled by the page
    // itself.
    CommandRouter router([this] { return std::vector<CommandTarget*>{&page_->Commands()}; });
    EXPECT_TRUE(*router.Query(ID_PRESET_OWNER_SETTINGS).Enabled());

    // A wrong password ends it.
    WhenModal<COwnerPasswordDlg>([](COwnerPasswordDlg& dialog) {
        // One wrong letter is enough to keep the OK button disabled, so the dialog can only be
        // cancelled.
        QTest::keyClicks(dialog.PasswordEdit(), "pix");
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        dialog.reject();
    });
    // The handler must be set before this call, because Execute comes back only after the modal
    // dialog has closed. True means that the command was handled, not that locks were stored.
    ASSERT_TRUE(router.Execute(ID_PRESET_OWNER_SETTINGS));
    EXPECT_EQ(simulator_->GetOutputLocks(0)[7], 0);

    // Two dialogs follow each other: the lock dialog opens only after the password has been
    // accepted, so a handler is set for both before the command runs.
    WhenModal<COwnerPasswordDlg>([](COwnerPasswordDlg& dialog) {
        QTest::keyClicks(dialog.PasswordEdit(), "pin");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    WhenModal<CPresetOwnerDlg>([](CPresetOwnerDlg& dialog) {
        QTest::mouseClick(dialog.OutputStrip(0)->Button(Out::Gain), Qt::LeftButton);
        QTest::mouseClick(dialog.GlobalLockToggle(CPresetOwnerState::GlobalLock::Label),
                          Qt::LeftButton, {}, QPoint(8, 8));
        dialog.accept();
    });
    ASSERT_TRUE(router.Execute(ID_PRESET_OWNER_SETTINGS));
    EXPECT_EQ(simulator_->GetOutputLocks(0)[7], 1);
    EXPECT_NE(simulator_->IsFunctionLocked(LOCK_DEVICE_LABEL, -1), 0);
    // Name and password must survive when the locks are stored.
    EXPECT_TRUE(simulator_->IsOwnerPassword(0, "pin")) << "name and password stay";
    EXPECT_EQ(simulator_->GetOwnerName(0), "Boss");
    // The block with the new tables reached the device: output 1's gain byte at 48 + 7.
    const std::vector<std::uint16_t> block = SimulatorWords(0x400600, 86);
    // A word holds two bytes, the even one low. Byte 55 is in word 27, and being odd it is the
    // upper half, hence the shift by 8.
    EXPECT_EQ((block[(48 + 7) / 2] >> 8) & 0xFF, 1);
}

// The locks reach the device with the owner block: a block the device did not take is said,
// the dialog stays open with the user's locks, and device and memory keep the old ones.
TEST_F(PresetOwnerDialog, AFailedLockWriteIsReportedAndTheDialogStaysOpen) {
    Start();
    ASSERT_EQ(simulator_->SetOwner(0, "Boss", "pin"), 0);
    // Taken after the owner is set and before the dialog runs, so the comparison at the end covers
    // the whole block.
    const std::vector<std::uint16_t> before = SimulatorWords(0x400600, 86);
    CommandRouter router([this] { return std::vector<CommandTarget*>{&page_->Commands()}; });
    WhenModal<COwnerPasswordDlg>([](COwnerPasswordDlg& dialog) {
        for (const char c : std::string("pin")) QTest::keyClick(dialog.PasswordEdit(), c);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    // The dialog can be asked only while it is open, so the handler notes the answers here and
    // they are checked after the command returns.
    bool stayedOpen = false;
    bool keptChoice = false;
    WhenModal<CPresetOwnerDlg>([&](CPresetOwnerDlg& dialog) {
        QTest::mouseClick(dialog.OutputStrip(0)->Button(Out::Gain), Qt::LeftButton);
        // Writes are refused only between the user's click and the cancel, so the OK button's
        // attempt is the one that fails.
        simulator_->refuseWrites = true;
        // The OK button is found by its object name, which is its control number.
        auto* ok = dialog.findChild<QPushButton*>("1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        stayedOpen = dialog.isVisible();
        // Byte 7 is the gain lock the user chose. It must still be in the dialog's copy after the
        // failed write, so that a second try needs no new clicks.
        keptChoice = dialog.FillOutputLocks(0)[7] != 0;
        simulator_->refuseWrites = false;
        dialog.reject();
    });
    ASSERT_TRUE(router.Execute(ID_PRESET_OWNER_SETTINGS));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(keptChoice);
    // Stops here if no message was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().text, CPresetOwnerDlg::NOT_WRITTEN);
    EXPECT_EQ(simulator_->GetOutputLocks(0)[7], 0) << "the old locks in memory";
    EXPECT_TRUE(simulator_->IsOwnerPassword(0, "pin"));
    EXPECT_EQ(SimulatorWords(0x400600, 86), before) << "and on the device";
}
