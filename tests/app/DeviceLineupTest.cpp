// The line-up: front-panel presses (selections of the overview) re-seat the slots in press
// order; a second press of a device is not counted, and Cancel applies nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "AppFixture.h"
#include "ShellDevices.h"
#include "app/CommandIds.h"
#include "app/DeviceLineupDialog.h"
#include "app/DeviceView.h"
#include "app/OverViewForm.h"
#include "app/ShellMessages.h"
#include "bus/Device.h"

namespace {

class DeviceLineup : public AppFixture {
  protected:
    // Three crossovers in slots 0 to 2, slot 0 active.
    void StartWithThree() {
        AddProcessor(201, DEVICE_TYPE_R40, 0);
        AddProcessor(202, DEVICE_TYPE_R40, 1);
        AddProcessor(203, DEVICE_TYPE_R40, 2);
        Start();
        ASSERT_TRUE(WaitForDevices(3));
        ChooseActive(0);
        for (int i = 0; i < 3; ++i) serials_[i] = System().GetSlot(i)->GetSerialNumber();
    }
    // What a press on the front of the device in `slot` does: the overview selects it.
    void Press(int slot) {
        OverView().Post(UWM_DEVICE_TILE_CLICKED, static_cast<WParam>(slot), 0);
        ASSERT_TRUE(WaitForActive(static_cast<std::uint16_t>(slot)));
        QCoreApplication::processEvents();
    }
    // Handles the selection and what it sets off: each round takes what the last one posted.
    static void Settle() {
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    std::uint16_t SerialIn(int slot) { return System().GetSlot(slot)->GetSerialNumber(); }

    std::array<std::uint16_t, 3> serials_{};
};

TEST_F(DeviceLineup, ThreePressesReorderTheOverviewAndCloseTheDialog) {
    StartWithThree();
    CDeviceLineupDialog dialog(&View());
    dialog.SetSystem(&System());
    dialog.open();
    ASSERT_TRUE(WaitForActive(DEVICE_INDEX_NONE)) << "every device is deselected at the start";
    EXPECT_EQ(dialog.Counter()->text(), "Devices handled : 0/3");
    EXPECT_EQ(dialog.Progress()->maximum(), 3);

    Press(2);
    Press(2);  // a second press does not count
    EXPECT_EQ(dialog.HandledCount(), 1);
    Press(0);
    EXPECT_EQ(dialog.Counter()->text(), "Devices handled : 2/3");
    EXPECT_EQ(dialog.Progress()->value(), 2);
    // A press of a device taken before selects the one handled last again.
    OverView().Post(UWM_DEVICE_TILE_CLICKED, 2, 0);
    Settle();
    EXPECT_EQ(System().GetActiveDevice(nullptr), 0);
    EXPECT_EQ(dialog.HandledCount(), 2);
    EXPECT_TRUE(dialog.isVisible());

    OverView().Post(UWM_DEVICE_TILE_CLICKED, 1, 0);
    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(SerialIn(0), serials_[2]);
    EXPECT_EQ(SerialIn(1), serials_[0]);
    EXPECT_EQ(SerialIn(2), serials_[1]);
    // The overview shows them in press order from the top.
    ASSERT_TRUE(WaitUntil([&] { return Tile(0).GetDevice() == System().GetSlot(0); }));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tile(i).GetDevice()->GetSerialNumber(), SerialIn(i));
    // The last one pressed stays active, now in its new slot.
    EXPECT_EQ(System().GetSlot(System().GetActiveDevice(nullptr))->GetSerialNumber(), serials_[1]);
}

TEST_F(DeviceLineup, CancelKeepsTheOrderAndSelectsTheDeviceActiveBefore) {
    StartWithThree();
    ChooseActive(1);
    CDeviceLineupDialog dialog(&View());
    dialog.SetSystem(&System());
    dialog.open();
    ASSERT_TRUE(WaitForActive(DEVICE_INDEX_NONE));
    Press(2);
    Press(0);
    dialog.CancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_TRUE(WaitForActive(1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SerialIn(i), serials_[static_cast<std::size_t>(i)]);
    // Presses after the dialog has gone change nothing.
    Press(2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SerialIn(i), serials_[static_cast<std::size_t>(i)]);
}

TEST_F(DeviceLineup, TheCommandWantsADeviceOnARealPortAndNoSoloOrGuest) {
    Start();
    EXPECT_EQ(Ui(ID_DEVICE_LINEUP).Enabled(), std::optional<bool>(false)) << "no device";
    AddProcessor(201, DEVICE_TYPE_R40, 0);
    View().SelectPort(ports_[0]);
    ASSERT_TRUE(WaitForDevices(1));
    EXPECT_EQ(Ui(ID_DEVICE_LINEUP).Enabled(), std::optional<bool>(true));
    System().SetGuest(true);
    EXPECT_EQ(Ui(ID_DEVICE_LINEUP).Enabled(), std::optional<bool>(false)) << "guest mode";
}

TEST_F(DeviceLineup, TheCommandIsGreyedOffline) {
    makeOffline_ = [](CSystem* system) { return new SimulatedTrellDevice(system); };
    profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
    Start();
    ASSERT_TRUE(WaitForActive(0));
    EXPECT_EQ(Ui(ID_DEVICE_LINEUP).Enabled(), std::optional<bool>(false));
}

}  // namespace
