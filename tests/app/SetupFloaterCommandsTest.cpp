// The "Midi Setup" and "Input/Output Setup" commands once the equaliser registers its pages.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "pages_eq/EQPages.h"

namespace {

class SetupFloaterCommands : public AppFixture {
  protected:
    SetupFloaterCommands() { RegisterEQPages(pages_); }

    // The floater of that title that holds a page.
    CFloater* FloaterTitled(const QString& title) {
        // CFloater has no meta-object of its own: found by its C++ type.
        for (QWidget* widget : Frame().findChildren<QWidget*>()) {
            auto* floater = dynamic_cast<CFloater*>(widget);
            if (floater && floater->Title() == title && floater->Page() != nullptr) return floater;
        }
        return nullptr;
    }
};

TEST_F(SetupFloaterCommands, EnabledForAnActiveEqualiserOutsideGuestMode) {
    StartWithEqAndCrossover();
    System().SetActiveDevice(0, 0, false);
    ASSERT_TRUE(pages_.Has({DEVICE_CLASS_EQ, PageKind::MidiSetup}));
    ASSERT_EQ(System().GetActiveDeviceClass(), DEVICE_CLASS_EQ);
    ASSERT_FALSE(System().IsGuest());
    for (const int id : {ID_MIDI_SETUP, ID_INPUT_OUTPUT_SETUP}) {
        EXPECT_TRUE(*Ui(id).Enabled()) << id;
    }
    System().SetGuest(true);
    for (const int id : {ID_MIDI_SETUP, ID_INPUT_OUTPUT_SETUP}) {
        EXPECT_FALSE(*Ui(id).Enabled()) << id << " in guest mode";
    }
    System().SetGuest(false);
    // The crossover registers no setup page here: nothing to show for it.
    System().SetActiveDevice(1, 0, false);
    for (const int id : {ID_MIDI_SETUP, ID_INPUT_OUTPUT_SETUP}) {
        EXPECT_FALSE(*Ui(id).Enabled()) << id << " on a crossover";
    }
    System().SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    for (const int id : {ID_MIDI_SETUP, ID_INPUT_OUTPUT_SETUP}) {
        EXPECT_FALSE(*Ui(id).Enabled()) << id << " without a device";
    }
}

TEST_F(SetupFloaterCommands, TheCommandsShowTheirFloaters) {
    StartWithEqAndCrossover();
    System().SetActiveDevice(0, 0, false);
    CFloater* midi = FloaterTitled("Midi Setup");
    CFloater* setup = FloaterTitled("Device Setup");
    ASSERT_NE(midi, nullptr);
    ASSERT_NE(setup, nullptr) << "the equaliser's setup page is in its floater";
    EXPECT_FALSE(midi->isVisible());
    EXPECT_TRUE(Router().Execute(ID_MIDI_SETUP));
    EXPECT_TRUE(midi->isVisible());
    EXPECT_TRUE(Router().Execute(ID_INPUT_OUTPUT_SETUP));
    EXPECT_TRUE(setup->isVisible());
}

}  // namespace
