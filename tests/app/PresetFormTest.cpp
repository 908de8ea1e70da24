// The "Device Presets" page: its buttons follow the selected preset's permission bits, and its
// store and recall reach the simulated crossover of offline mode.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "EqualiserProgram.h"
#include "app/Floater.h"
#include "app/PresetForm.h"
#include "app/StorePresetDlg.h"
#include "app/ThreeButtonDialog.h"
#include "bus/Device.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellGainFunction.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_SynopticForm.h"

namespace {

struct RightsCase {
    // Labels the case in failure output and, stripped to letters and digits, becomes part of the
    // test's name.
    const char* what;
    std::uint16_t flags;
    CPresetForm::RowRights rights;  // store to disk, recall from disk, clear, store, recall
};
// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.what; }

class PresetRights : public ::testing::TestWithParam<RightsCase> {};

// The rights are worked out from the flags alone, so this runs without a shell, a device or a
// page.
TEST_P(PresetRights, FollowTheUsedBitAndThePermissionBits) {
    EXPECT_EQ(CPresetForm::RightsOf(GetParam().flags), GetParam().rights);
}

// With no flags set, an unused preset can still be filled, from disk or by a store, but there is
// nothing to save, clear or recall. Once used, each lock bit takes away its own right: adding
// PRESET_LOCK_RECALL turns only the fifth value false. The last case shows that locks also hold on
// an unused preset, since the two rights left by flags of 0 are gone.
INSTANTIATE_TEST_SUITE_P(
    Flags, PresetRights,
    ::testing::Values(RightsCase{"unused", 0, {false, true, false, true, false}},
                      RightsCase{"used", PRESET_FLAG_USED, {true, true, true, true, true}},
                      RightsCase{"used, recall denied",
                                 PRESET_FLAG_USED | PRESET_LOCK_RECALL,
                                 {true, true, true, true, false}},
                      RightsCase{"used, store and clear denied",
                                 PRESET_FLAG_USED | PRESET_LOCK_STORE | PRESET_LOCK_CLEAR,
                                 {true, true, false, false, true}},
                      RightsCase{"used, disk denied both ways",
                                 PRESET_FLAG_USED | PRESET_LOCK_LOAD | PRESET_LOCK_SAVE,
                                 {false, false, true, true, true}},
                      RightsCase{
                          "unused, everything denied", 0x1F, {false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<RightsCase>& info) {
        // Test names may not hold spaces or commas, and must differ within the suite. "used,
        // recall denied" becomes "usedrecalldenied".
        std::string name;
        for (const char* c = info.param.what; *c; ++c) {
            // The cast matters because isalnum is undefined for a negative char.
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

class PresetPage : public AppFixture {
  protected:
    // Set in the constructor because the port and the maker of the offline device have to be in
    // place before Start is called.
    PresetPage() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
    }
    // Returns once slot 0 is active and the list has rows; tests that select a row or read an item
    // rely on both. A failed ASSERT here leaves only this helper, not the calling test.
    void StartOffline() {
        Start();
        ASSERT_TRUE(WaitForActive(0));
        ASSERT_TRUE(WaitUntil([&] { return Page().List()->topLevelItemCount() > 0; }));
    }
    // Looks the page up afresh on each call. EXPECT is used because ASSERT needs a function
    // returning void.
    CPresetForm& Page() {
        auto* page = dynamic_cast<CPresetForm*>(View().GetPresetsFloater()->Page());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    CTrellDevice& Device() { return *dynamic_cast<CTrellDevice*>(System().GetSlot(0)); }
    bool Enabled(CPresetForm::ButtonIndex index) { return Page().Button(index)->isEnabled(); }
    // Read in the same order as the rights of RightsCase, so the buttons on screen can be compared
    // with a literal of that type.
    CPresetForm::RowRights Buttons() {
        using P = CPresetForm;
        return {Enabled(P::STORE_TO_DISK), Enabled(P::RECALL_FROM_DISK), Enabled(P::CLEAR),
                Enabled(P::STORE), Enabled(P::RECALL)};
    }
    CTrellGainFunction& Gain(int channel) {
        return *dynamic_cast<CTrellGainFunction*>(
            System().GetFunction(-1, static_cast<std::uint16_t>(channel), xo::FUNC_GAIN, 2));
    }
};

TEST_F(PresetPage, ButtonsFollowTheSelectedRowAndTheWholeDeviceButtonsStayHidden) {
    StartOffline();
    CPresetForm& page = Page();
    EXPECT_EQ(page.List()->topLevelItemCount(), CTrellDevice::PRESETS);
    // Rows count from 0 and labels from 1, so row 6 is P07.
    EXPECT_EQ(page.List()->topLevelItem(6)->text(0), "P07");
    EXPECT_EQ(Buttons(), (CPresetForm::RowRights{false, false, false, false, false}))
        << "nothing selected";
    for (auto index : {CPresetForm::CLEAR_ALL, CPresetForm::STORE_ALL_TO_DISK,
                       CPresetForm::LOAD_ALL_FROM_DISK}) {
        // isHidden asks whether the button itself was hidden. A plain visibility check would prove
        // nothing here, as it is also false for a button whose window is not shown.
        EXPECT_TRUE(page.Button(index)->isHidden()) << index;
        EXPECT_FALSE(page.Button(index)->isEnabled()) << index;
    }

    // The flags are changed in the device's entries behind the page's back, so LoadFromDevice has
    // to follow before a row is selected.
    Device().GetPresetEntry(2)->SetFlags(PRESET_FLAG_USED | PRESET_LOCK_RECALL);
    Device().GetPresetEntry(3)->SetFlags(0);
    page.LoadFromDevice();
    page.SelectRow(2);
    EXPECT_EQ(Buttons(), (CPresetForm::RowRights{true, true, true, true, false}))
        << "a used preset whose recall is denied";
    // Keys move the selection as clicks do; the buttons follow either.
    page.SelectRow(3);
    EXPECT_EQ(Buttons(), (CPresetForm::RowRights{false, true, false, true, false})) << "unused";
    // Going back to no selection must take away even the rights that an unused row has.
    page.List()->clearSelection();
    EXPECT_EQ(Buttons(), (CPresetForm::RowRights{false, false, false, false, false}));
}

// The list and the eight buttons fit the floater, with room for a window frame, and none covers
// another.
TEST_F(PresetPage, EveryControlFitsTheFloater) {
    StartOffline();
    CPresetForm& page = Page();
    // Takes 8 pixels off the right and 32 off the bottom: a page of 400 by 300 leaves 392 by 268
    // for the controls.
    const QRect client = page.rect().adjusted(0, 0, -8, -32);
    // The list has index 0 and button i has index i + 1, which is how to read the numbers printed
    // on a failure.
    std::vector<QRect> placed{page.List()->geometry()};
    for (int i = 0; i < CPresetForm::BUTTONS; ++i) {
        placed.push_back(page.Button(static_cast<CPresetForm::ButtonIndex>(i))->geometry());
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(client.contains(placed[i])) << i;
        // Starting at i + 1 compares each pair once and no rectangle with itself: nine rectangles
        // give 36 pairs.
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i].intersects(placed[j])) << i << " " << j;
    }
}

TEST_F(PresetPage, StoreNamesThePresetAndRecallBringsItsSettingsBack) {
    StartOffline();
    CPresetForm& page = Page();
    // The 4 here is a channel and the 4 below is a preset row; they are unrelated.
    Gain(4).SetGain(-60);
    page.SelectRow(4);

    QString proposed;
    // The runner stands in for the modal loop: the page hands it the dialog, it works the controls
    // and returns the result the page acts on. It stays installed until another replaces it.
    page.SetDialogRunner([&](QDialog& dialog) {
        auto* store = dynamic_cast<CStorePresetDlg*>(&dialog);
        // The conversion to int gives both returns one type, which the lambda's deduced return
        // type requires.
        if (store == nullptr) return int(QDialog::Rejected);
        proposed = store->NameEdit()->text();
        store->NameEdit()->setText("Main hall, left side stack");  // longer than 16
        store->StoreButton()->click();
        return store->result();
    });
    page.OnStore();
    EXPECT_EQ(proposed, "Preset-05");
    const CPreset* preset = Device().GetPresetEntry(4);
    EXPECT_TRUE(preset->IsUsed());
    // The sixteenth character is the space after "left", so the cut name ends in a space that must
    // not be trimmed.
    EXPECT_EQ(preset->GetName(), "Main hall, left ") << "at most 16 characters";
    // One of the three spaces belongs to the name; the other two separate it from what follows in
    // the column.
    EXPECT_TRUE(page.List()->topLevelItem(4)->text(1).startsWith("Main hall, left   "));
    // A used preset proposes its own name; the unused one above got "Preset-05", built from row 4
    // plus one.
    EXPECT_EQ(CStorePresetDlg::ProposedName(Device(), 4), "Main hall, left ");
    // The device counts its current preset from 1, so row 4 is reported as 5.
    EXPECT_EQ(Device().GetTrellState()->GetCurrentPreset(), 5);

    // Moves the gain away from the stored value, so that -60 can come back only through the
    // recall.
    Gain(4).SetGain(0);
    ASSERT_EQ(Device().GetTrellState()->GetGain(4), 0);
    // "Recall" (button 3) on a crossover: the mute choice is offered too.
    bool muteOffered = false;
    page.SetDialogRunner([&](QDialog& dialog) {
        auto* ask = dynamic_cast<CThreeButtonDialog*>(&dialog);
        if (ask == nullptr) return int(QDialog::Rejected);
        EXPECT_EQ(ask->GetPrompt(), CPresetForm::RECALL_QUESTION);
        muteOffered = ask->ButtonAt(2)->isEnabled();
        ask->ButtonAt(3)->click();
        return ask->result();
    });
    page.SelectRow(4);
    ASSERT_TRUE(Enabled(CPresetForm::RECALL));
    page.OnRecall();
    EXPECT_TRUE(muteOffered);
    // Polled, since the recalled gain need not be there when OnRecall returns.
    EXPECT_TRUE(WaitUntil([&] { return Device().GetTrellState()->GetGain(4) == -60; }));
}

TEST_F(PresetPage, EscapeInTheRecallQuestionRecallsNothing) {
    StartOffline();
    CPresetForm& page = Page();
    // Preset 0 is stored with -30 and the gain then set to 0, so a recall that slipped through
    // would show as -30.
    Gain(4).SetGain(-30);
    page.SelectRow(0);
    page.SetDialogRunner([](QDialog& dialog) {
        // Casting to a reference throws if another dialog comes up, where a pointer cast would
        // give null.
        auto& store = dynamic_cast<CStorePresetDlg&>(dialog);
        store.StoreButton()->click();
        return store.result();
    });
    page.OnStore();
    Gain(4).SetGain(0);
    // Starts at a value other than the expected 0, so the check also fails if the question was
    // never asked.
    int result = -1;
    page.SetDialogRunner([&](QDialog& dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        result = dynamic_cast<CThreeButtonDialog&>(dialog).GetResult();
        return dialog.result();
    });
    page.OnRecall();
    EXPECT_EQ(result, 0);
    // Lets anything the page may have queued arrive first; without this a late recall could pass
    // unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Device().GetTrellState()->GetGain(4), 0);
}

// "Recall and Mute" (button 2) recalls with every output muted, "Recall" (button 3) without.
TEST_F(PresetPage, RecallAndMuteMutesTheOutputs) {
    StartOffline();
    CPresetForm& page = Page();
    page.SelectRow(1);
    // Captured by reference and read when the question opens, so one runner serves the store and
    // both recalls.
    int button = 0;
    page.SetDialogRunner([&](QDialog& dialog) {
        if (auto* store = dynamic_cast<CStorePresetDlg*>(&dialog)) {
            store->StoreButton()->click();
        } else if (auto* ask = dynamic_cast<CThreeButtonDialog*>(&dialog)) {
            ask->ButtonAt(button)->click();
        }
        return dialog.result();
    });
    // Bits 4 to 11 of the mask. Recall and mute must set all eight, so the last check compares
    // with the whole mask instead of testing for any set bit.
    constexpr std::uint16_t OUTPUTS = 0x0FF0;
    Device().GetTrellState()->SetMuteMask(0);
    page.OnStore();
    ASSERT_EQ(Device().GetTrellState()->GetMuteMask() & OUTPUTS, 0);

    // The plain recall comes first, while the outputs are still unmuted; after button 2 the bits
    // would already be set and prove nothing about button 3.
    button = 3;
    page.OnRecall();
    QCoreApplication::processEvents();
    EXPECT_EQ(Device().GetTrellState()->GetMuteMask() & OUTPUTS, 0);
    button = 2;
    page.OnRecall();
    EXPECT_TRUE(
        WaitUntil([&] { return (Device().GetTrellState()->GetMuteMask() & OUTPUTS) == OUTPUTS; }));
}

TEST_F(PresetPage, ClearAsksFirstAndEmptiesTheRow) {
    StartOffline();
    CPresetForm& page = Page();
    Device().GetPresetEntry(1)->SetName("Stage");
    Device().GetPresetEntry(1)->SetFlags(PRESET_FLAG_USED);
    page.LoadFromDevice();
    page.SelectRow(1);
    ASSERT_TRUE(Enabled(CPresetForm::CLEAR));

    // The answer is set before each call because OnClear asks while it runs. With No the entry
    // must stay used, which also shows that the later change is due to Yes.
    ui_.SetAnswer(MessageResult::No);
    page.OnClear();
    EXPECT_TRUE(Device().GetPresetEntry(1)->IsUsed());
    ui_.SetAnswer(MessageResult::Yes);
    page.OnClear();
    EXPECT_FALSE(Device().GetPresetEntry(1)->IsUsed());
    EXPECT_TRUE(page.List()->topLevelItem(1)->text(1).isEmpty());
}

TEST_F(PresetPage, TheBlockDiagramsPresetButtonShowsThePage) {
    // The pages are registered before the shell starts, so that it can find the crossover's block
    // diagram.
    RegisterTrellPages(pages_);
    StartOffline();
    auto* diagram = dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
    ASSERT_NE(diagram, nullptr);
    CFloater* floater = View().GetPresetsFloater();
    // Checked before the click, so that the floater's appearance can be credited to the button.
    ASSERT_FALSE(floater->isVisible());
    diagram->PresetButton()->click();
    EXPECT_TRUE(floater->isVisible());
    EXPECT_EQ(floater->windowTitle().toStdString(), System().GetActiveDeviceName());
    EXPECT_TRUE(Page().isEnabled());
}

// On an equaliser the recall offers no mute, and the whole-device buttons are there.
using PresetPageOfBothFamilies = AppFixture;

// Uses the plain fixture, as this test needs a device of each family and not the single offline
// crossover that PresetPage sets up.
TEST_F(PresetPageOfBothFamilies, OnAnEqualiserRecallAndMuteIsGreyedAndTheWholeDeviceButtonsShow) {
    StartWithEqAndCrossover();
    auto* page = dynamic_cast<CPresetForm*>(View().GetPresetsFloater()->Page());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return page->List()->topLevelItemCount() > 0; }));
    for (auto index : {CPresetForm::CLEAR_ALL, CPresetForm::STORE_ALL_TO_DISK,
                       CPresetForm::LOAD_ALL_FROM_DISK}) {
        EXPECT_FALSE(page->Button(index)->isHidden()) << index;
        EXPECT_TRUE(page->Button(index)->isEnabled()) << index;
    }
    // Empty until a runner has seen the question, so the comparison with false below fails if
    // OnRecall never asked.
    std::optional<bool> mute;
    page->SetDialogRunner([&](QDialog& dialog) {
        mute = dynamic_cast<CThreeButtonDialog&>(dialog).ButtonAt(2)->isEnabled();
        // Rejecting ends the question without a recall; only the state of button 2 is of interest.
        return int(QDialog::Rejected);
    });
    page->SelectRow(0);
    page->OnRecall();
    EXPECT_EQ(mute, std::optional<bool>(false));

    // The crossover hides them again.
    ChooseActive(1);
    // The page follows the change of device with a delay, so the hidden button is awaited before
    // the selection is checked.
    ASSERT_TRUE(WaitUntil([&] { return page->Button(CPresetForm::CLEAR_ALL)->isHidden(); }));
    EXPECT_EQ(page->SelectedRow(), std::nullopt) << "another device's list";
    page->SelectRow(0);
    page->OnRecall();
    EXPECT_EQ(mute, std::optional<bool>(true));
}

using EqualiserPresetPage = EqualiserProgram;

TEST_F(EqualiserPresetPage, ClearAllKeepsOnlyTheFirstPreset) {
    StartEqualiser();
    auto* page = dynamic_cast<CPresetForm*>(View().GetPresetsFloater()->Page());
    ASSERT_NE(page, nullptr);
    CDevice& device = *EQAccess(&System()).Active();
    // Waits for the full list, not just the first row, because rows up to the last are read below.
    ASSERT_TRUE(WaitUntil([&] {
        return page->List()->topLevelItemCount() == static_cast<int>(device.GetPresetCount());
    }));
    // Fills three presets: row 0 to show what is kept, rows 1 and 2 to give the clearing something
    // to remove.
    for (int i = 0; i < 3; ++i) {
        device.GetPresetEntry(i)->SetName("Room " + std::to_string(i + 1));
        device.GetPresetEntry(i)->SetUsed(true);
    }
    page->LoadFromDevice();
    ASSERT_TRUE(page->List()->topLevelItem(2)->text(1).startsWith("Room 3  "));

    ui_.SetAnswer(MessageResult::Yes);
    page->OnClearAll();
    const auto messages = ui_.Messages();
    ASSERT_FALSE(messages.empty());
    // Being the last message, the question was not followed by an error.
    EXPECT_EQ(messages.back().text, CPresetForm::CLEAR_ALL_QUESTION);
    // The device makes the first one its factory preset.
    EXPECT_TRUE(page->List()->topLevelItem(0)->text(1).startsWith("Factory Default  "));
    // Starts at 1 because row 0 is the one that stays used.
    for (int i = 1; i < page->List()->topLevelItemCount(); ++i) {
        EXPECT_TRUE(page->List()->topLevelItem(i)->text(1).isEmpty()) << i;
    }
    EXPECT_TRUE(device.GetPresetEntry(0)->IsUsed());
    EXPECT_FALSE(device.GetPresetEntry(1)->IsUsed());
}

}  // namespace
