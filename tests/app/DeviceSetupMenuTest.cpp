// "Input/Output Setup" and "Device Info" of the main menu: their rules by the active device's
// family, guest mode and the device owner's lock, and the crossover pages they show.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellSetupBlock.h"
#include "pages_eq/EQPages.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_DeviceInfoForm.h"
#include "pages_xover/Trell_DeviceSetupForm.h"

namespace {

// Checks when the two device commands are enabled and what they open, by asking the command state
// through Ui() and running the commands through Router(). The pages sit in floaters that exist
// before their command runs, so FloaterOf() can find them while they are still hidden. With the
// offline device, Simulator() gives access to the locks and to the memory image, which shows
// whether a click on the setup page got as far as the device. The remaining tests use an equaliser
// in slot 0 with a crossover in slot 1, or no device.
class DeviceSetupMenu : public AppFixture {
  protected:
    // Finds the floater by the type of the page it holds. A floater without a page is passed over,
    // because dynamic_cast of a null pointer gives null.
    template <class Page>
    CFloater* FloaterOf() {
        // The floater has no meta-object of its own: every child widget is asked.
        for (QWidget* child : Frame().findChildren<QWidget*>()) {
            auto* floater = dynamic_cast<CFloater*>(child);
            if (floater != nullptr && dynamic_cast<Page*>(floater->Page()) != nullptr)
                return floater;
        }
        // Null means that no floater holds such a page, for instance when the family's pages were
        // not registered.
        return nullptr;
    }
    void StartOffline() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
        RegisterTrellPages(pages_);
        Start();
        ASSERT_TRUE(WaitForActive(0));
    }
    // Valid after StartOffline(), which puts the offline device in slot 0.
    CTrellOfflineDevice& Simulator() {
        return *dynamic_cast<CTrellOfflineDevice*>(System().GetSlot(0));
    }
};

TEST_F(DeviceSetupMenu, OnACrossoverBothShowTheirPagesAndTheSetupReachesTheDevice) {
    StartOffline();
    ASSERT_EQ(Ui(ID_DEVICE_INFO).Enabled(), std::optional<bool>(true));
    CFloater* info = FloaterOf<CTrell_DeviceInfoForm>();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(Router().Execute(ID_DEVICE_INFO));
    EXPECT_TRUE(info->isVisible());
    auto* infoPage = dynamic_cast<CTrell_DeviceInfoForm*>(info->Page());
    // The label may still be empty when the floater appears, so the test waits for text before it
    // looks at the wording.
    EXPECT_TRUE(WaitUntil([&] { return !infoPage->IdentityLabel()->text().isEmpty(); }));
    EXPECT_TRUE(infoPage->IdentityLabel()->text().startsWith("Serial Number"))
        << infoPage->IdentityLabel()->text().toStdString();

    ASSERT_EQ(Ui(ID_INPUT_OUTPUT_SETUP).Enabled(), std::optional<bool>(true));
    CFloater* setup = FloaterOf<CTrell_DeviceSetupForm>();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(Router().Execute(ID_INPUT_OUTPUT_SETUP));
    EXPECT_TRUE(setup->isVisible());
    auto* setupPage = dynamic_cast<CTrell_DeviceSetupForm*>(setup->Page());
    // The window must be on screen before a simulated mouse click is sent to one of its buttons.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(setup));
    QRadioButton* dbv = setupPage->LevelButton(3);
    QTest::mouseClick(dbv, Qt::LeftButton, {}, dbv->rect().center());
    const std::uint16_t levels =
        Simulator().ImageWords(trell_setup::ADDRESS + trell_setup::NOMINAL_LEVELS, 1).at(0);
    // The choice sits in the two lowest bits of the word, so button 3 must leave both set; the
    // mask keeps the other bits out of the comparison.
    EXPECT_EQ(levels & 0x03, 3);
}

TEST_F(DeviceSetupMenu, TheDeviceOwnersLockGreysTheCrossoverSetup) {
    StartOffline();
    // Bit 1 is the lock that greys the setup. The information command stays enabled under it, and
    // clearing the locks enables the setup again without a restart.
    Simulator().SetGlobalLocks(0x02);
    EXPECT_EQ(Ui(ID_INPUT_OUTPUT_SETUP).Enabled(), std::optional<bool>(false));
    // A greyed command is also refused when it is executed directly, and its floater stays hidden.
    EXPECT_FALSE(Router().Execute(ID_INPUT_OUTPUT_SETUP));
    EXPECT_FALSE(FloaterOf<CTrell_DeviceSetupForm>()->isVisible());
    EXPECT_EQ(Ui(ID_DEVICE_INFO).Enabled(), std::optional<bool>(true)) << "another lock";
    Simulator().SetGlobalLocks(0x00);
    EXPECT_EQ(Ui(ID_INPUT_OUTPUT_SETUP).Enabled(), std::optional<bool>(true));
}

TEST_F(DeviceSetupMenu, OnAnEqualiserTheSetupFollowsGuestModeAndThereIsNoInformation) {
    RegisterEQPages(pages_);
    StartWithEqAndCrossover();
    ASSERT_EQ(System().GetActiveDeviceClass(), DEVICE_CLASS_EQ);
    EXPECT_EQ(Ui(ID_INPUT_OUTPUT_SETUP).Enabled(), std::optional<bool>(true));
    EXPECT_EQ(Ui(ID_DEVICE_INFO).Enabled(), std::optional<bool>(false));
    EXPECT_FALSE(Router().Execute(ID_DEVICE_INFO));
    System().SetGuest(true);
    EXPECT_EQ(Ui(ID_INPUT_OUTPUT_SETUP).Enabled(), std::optional<bool>(false));
}

TEST_F(DeviceSetupMenu, AnEqualiserDisablesTheCrossoverPagesAndACrossoverEnablesThem) {
    RegisterTrellPages(pages_);
    StartWithEqAndCrossover();
    auto* info = FloaterOf<CTrell_DeviceInfoForm>()->Page();
    auto* setup = FloaterOf<CTrell_DeviceSetupForm>()->Page();
    // The crossover is made active first, so that the pages are known to be enabled and the return
    // to the equaliser has to disable them. Pages that were disabled from the start would
    // otherwise pass.
    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return info->isEnabled() && setup->isEnabled(); }));
    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    EXPECT_TRUE(WaitUntil([&] { return !info->isEnabled() && !setup->isEnabled(); }));
}

TEST_F(DeviceSetupMenu, WithoutADeviceBothAreGrey) {
    Start();
    ASSERT_EQ(System().GetActiveDevice(nullptr), DEVICE_INDEX_NONE);
    EXPECT_EQ(Ui(ID_INPUT_OUTPUT_SETUP).Enabled(), std::optional<bool>(false));
    EXPECT_EQ(Ui(ID_DEVICE_INFO).Enabled(), std::optional<bool>(false));
}

}  // namespace
