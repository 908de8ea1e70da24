// The serial-port menu, the port setting, and choosing ports and offline mode.
#include <QAction>
#include <QMenu>

#include "AppFixture.h"
#include "ShellDevices.h"
#include "app/CommandIds.h"
#include "app/DeviceView.h"
#include "app/Floater.h"
#include "app/OverViewForm.h"

using SerialPorts = AppFixture;

TEST_F(SerialPorts, AMachineWithoutPortsListsOnlyOffline) {
    // The list is emptied before Start, so the program comes up with no port to offer; the single
    // entry left is the offline action itself, compared by pointer with the router's.
    ports_.clear();
    Start();
    const QList<QAction*> items = Frame().GetSerialPortMenu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0], Router().Action(ID_SERIAL_PORT_OFFLINE));
    EXPECT_EQ(items[0]->text(), "Offline");
}

TEST_F(SerialPorts, TheMenuHoldsTheFirst255PortsAndOffline) {
    ports_.clear();
    // 300 ports against a limit of 255: indices 0 to 254 get an entry, 255 to 299 are dropped, and
    // Offline takes the place after the last port, which makes 256 entries.
    for (int i = 0; i < 300; ++i) ports_.push_back("/dev/ttyUSB" + std::to_string(i));
    Start();
    const QList<QAction*> items = Frame().GetSerialPortMenu()->actions();
    ASSERT_EQ(items.size(), 256);
    for (int i = 0; i < 255; ++i) {
        ASSERT_EQ(items[i], Router().Action(ID_SERIAL_PORT_FIRST + i)) << i;
        EXPECT_EQ(items[i]->text().toStdString(), ports_[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(items[255], Router().Action(ID_SERIAL_PORT_OFFLINE));
    // Offset 254 is the last id that still stands for a port, so the limit must not cut it off.
    EXPECT_TRUE(*Ui(ID_SERIAL_PORT_FIRST + 254).Enabled());
}

TEST_F(SerialPorts, TheOpenPortIsCheckedAndIdsBeyondTheListAreDisabled) {
    profile_.WriteProfileString("COM", "port", ports_[1]);
    Start();
    EXPECT_EQ(System().GetPortName(), ports_[1]);
    EXPECT_EQ(Ui(ID_SERIAL_PORT_FIRST + 1).Checked(), std::optional<bool>(true));
    EXPECT_EQ(Ui(ID_SERIAL_PORT_FIRST).Checked(), std::optional<bool>(false));
    EXPECT_EQ(Ui(ID_SERIAL_PORT_OFFLINE).Checked(), std::optional<bool>(false));

    // Offset 2 lies just past the ports on offer. Such an id is refused twice over: its item is
    // disabled, and Execute returns false.
    const CommandUi beyond = Ui(ID_SERIAL_PORT_FIRST + 2);
    EXPECT_FALSE(*beyond.Enabled());
    EXPECT_EQ(*beyond.Text(), "33002");
    EXPECT_FALSE(Router().Execute(ID_SERIAL_PORT_FIRST + 2));
}

TEST_F(SerialPorts, WithoutAStoredPortThePlatformsFirstPortIsOpenedAndStored) {
    // Must be set before Start, so that the profile holds no port; the assertion below guards
    // this, since a stored name would bypass the fallback under test.
    storeFirstPort_ = false;
    ASSERT_FALSE(profile_.Has("COM", "port"));
    Start();
    EXPECT_EQ(profile_.GetProfileString("COM", "port", ""), DefaultSerialPortName());
    EXPECT_EQ(System().GetPortName(), DefaultSerialPortName());
    EXPECT_TRUE(System().IsPortOpen());
}

TEST_F(SerialPorts, ChoosingAPortStoresItAndTheOpenPortIsNotReopened) {
    Start();
    ASSERT_TRUE(System().IsPortOpen());
    // Counts are taken relative to this value because Start has already opened a port.
    const int made = portsMade_;
    EXPECT_TRUE(Router().Execute(ID_SERIAL_PORT_FIRST));
    EXPECT_EQ(portsMade_, made) << "the port in use again: nothing happens";

    EXPECT_TRUE(Router().Execute(ID_SERIAL_PORT_FIRST + 1));
    EXPECT_EQ(portsMade_, made + 1);
    EXPECT_EQ(System().GetPortName(), ports_[1]);
    EXPECT_EQ(profile_.GetProfileString("COM", "port", ""), ports_[1]);

    // Opening fails from here on, yet Execute still returns true: the command was handled. Both
    // attempts count, so the total goes from made + 1 to made + 3. The second attempt shows that
    // choosing the same port is skipped only while that port is open.
    failOpen_ = true;
    EXPECT_TRUE(Router().Execute(ID_SERIAL_PORT_FIRST));
    EXPECT_FALSE(System().IsPortOpen());
    EXPECT_TRUE(Router().Execute(ID_SERIAL_PORT_FIRST)) << "a port that failed is tried again";
    EXPECT_EQ(portsMade_, made + 3);
}

TEST_F(SerialPorts, ChoosingOfflineTwiceRestartsOfflineMode) {
    std::vector<CDevice*> simulators;
    makeOffline_ = [&simulators](CSystem* system) {
        // The vector just records the pointers for comparison; nothing here dereferences or
        // deletes them.
        simulators.push_back(new SimulatedShellDevice(system));
        return simulators.back();
    };
    AddProcessor(101, DEVICE_TYPE_M20);
    Start();
    ASSERT_TRUE(WaitForDevices(1));

    // Round 2 chooses Offline while already offline and must still produce a new simulator, unlike
    // a port that is in use.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(Router().Execute(ID_SERIAL_PORT_OFFLINE)) << round;
        ASSERT_EQ(simulators.size(), static_cast<std::size_t>(round));
        ASSERT_TRUE(WaitForDevices(1)) << round;
        // The device count was 1 with the processor as well, so only this identity check proves
        // that the newest simulator has taken the slot.
        EXPECT_EQ(System().GetSlot(0), simulators.back());
        EXPECT_TRUE(WaitForActive(0)) << "the simulator becomes the active device";
        EXPECT_TRUE(System().IsOffline());
        EXPECT_EQ(View().GetPortName(), "Offline");
        EXPECT_EQ(profile_.GetProfileString("COM", "port", ""), "Offline");
        EXPECT_EQ(Ui(ID_SERIAL_PORT_OFFLINE).Checked(), std::optional<bool>(true));
        EXPECT_EQ(Tile(0).GetDevice(), simulators.back());
    }
    EXPECT_FALSE(View().GetNoDeviceFloater()->isVisible());
}

TEST_F(SerialPorts, OfflineWithoutASimulatorLeavesTheBusEmpty) {
    FakeProcessor& processor = AddProcessor(101, DEVICE_TYPE_M20);
    Start();
    ASSERT_TRUE(WaitForDevices(1));
    // No simulator factory is set in this test, so going offline leaves no device behind, and a
    // repeat changes nothing.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Router().Execute(ID_SERIAL_PORT_OFFLINE));
        EXPECT_EQ(System().GetDeviceCount(), 0);
        EXPECT_FALSE(System().IsPortOpen());
        EXPECT_EQ(profile_.GetProfileString("COM", "port", ""), "Offline");
        EXPECT_EQ(Ui(ID_SERIAL_PORT_OFFLINE).Checked(), std::optional<bool>(true));
    }
    // The floater may appear later and is waited for, whereas the device count above must be 0 as
    // soon as Execute returns.
    EXPECT_TRUE(WaitUntil([&] { return View().GetNoDeviceFloater()->isVisible(); }));
    // A real port afterwards works as before; the processor answers the search again.
    processor.SetDiscoverable(true);
    ASSERT_TRUE(Router().Execute(ID_SERIAL_PORT_FIRST));
    EXPECT_TRUE(WaitForDevices(1));
}
