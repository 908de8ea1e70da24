// The device overview: its tiles, clicks and keys, the firmware check and the first selection.
#include <QShortcut>
#include <QTest>

#include "AppFixture.h"
#include "ShellDevices.h"
#include "app/ChildView.h"
#include "app/CommandIds.h"
#include "app/DeviceTilePainter.h"
#include "app/DeviceView.h"
#include "app/OverViewForm.h"
#include "bus/DeviceState.h"
#include "bus/WindowMessages.h"
#include "pages_xover/TrellTilePainter.h"

namespace {
// Devices whose firmware check fails stay invalid: serial numbers from 900 up.
CDevice* MakeCheckedDevice(CSystem* system, std::uint16_t serial, std::uint16_t type) {
    // The flag has to be set before the device is handed over, because the overview runs the
    // firmware check as soon as it hears of a device. With the limit of 900, serial 105 passes and
    // 904 fails.
    auto* device = static_cast<ShellDevice*>(MakeShellDevice(system, serial, type));
    device->acceptFirmware = serial < 900;
    return device;
}

// Searches the frame's children for the shortcut bound to the key text, and returns null if there
// is none. Callers emit on the result directly, so the key they name must be bound.
QShortcut* Key(CMainFrame& frame, const char* key) {
    for (QShortcut* shortcut : frame.findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(key)) return shortcut;
    }
    return nullptr;
}
}  // namespace

TEST(OverViewGeometry, SixteenTilesFillTheColumnWithTheSparePixelsOnTop) {
    struct Case {
        int height, tile, top;
    };
    // The top margin and 16 tiles add up to the height: 16 + 16 * 44 = 720 and 10 + 16 * 45 = 730.
    // A height of 720 would also divide evenly into tiles of 45, but the expected result is 44
    // with 16 pixels left on top.
    for (const Case& c : {Case{720, 44, 16}, Case{730, 45, 10}, Case{735, 45, 15}}) {
        for (int i = 0; i < COverViewForm::TILES; ++i) {
            EXPECT_EQ(COverViewForm::TileRect(QSize(190, c.height), i),
                      QRect(0, c.top + i * c.tile, 190, c.tile))
                << c.height << ", tile " << i;
        }
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge.
        // At height 720 the last tile starts at 676 and its bottom row is 719.
        EXPECT_EQ(COverViewForm::TileRect(QSize(190, c.height), 15).bottom() + 1, c.height);
    }
}

using Overview = AppFixture;

TEST_F(Overview, TheColumnAndItsTilesSitWhereTheLayoutPutsThem) {
    Start();
    EXPECT_EQ(OverView().geometry(), CChildView::ToWidget(QRect(824, 0, 190, 720)));
    for (int i = 0; i < COverViewForm::TILES; ++i) {
        // Tile positions are relative to the column, not to the window: the last tile starts at 16
        // + 44 * 15 = 676 and ends at 720.
        EXPECT_EQ(Tile(i).geometry(), QRect(0, 16 + 44 * i, 190, 44)) << i;
        EXPECT_EQ(Tile(i).GetDevice(), System().GetSlot(i)) << "bound to its slot";
        EXPECT_FALSE(Tile(i).isEnabled()) << "an empty slot's tile is disabled";
    }
}

TEST_F(Overview, TileClicksChooseTheDeviceAndTheChannel) {
    StartWithEqAndCrossover();
    CDeviceView& eq = Tile(0);
    CDeviceView& crossover = Tile(1);
    unsigned channel = 99;

    // The crossover tile selects its device with the channel the device has selected.
    System().GetSlot(1)->SelectChannel(5, false);
    // The click lands in the upper half, which would mean channel 0 on the equaliser. The
    // crossover tile must ignore the position and keep the 5 set above.
    QTest::mouseClick(&crossover, Qt::LeftButton, {}, QPoint(50, 10));
    ASSERT_TRUE(WaitForActive(1));
    System().GetActiveDevice(&channel);
    EXPECT_EQ(channel, 5u);
    // Both tiles are tested in one condition, so the wait ends when the old tile has lost its
    // selection as well as the new one having gained it.
    EXPECT_TRUE(WaitUntil([&] { return crossover.IsSelected() && !eq.IsSelected(); }));

    // The equaliser tile: the lower half is the second channel, the upper half the first.
    QTest::mouseClick(&eq, Qt::LeftButton, {}, QPoint(50, eq.height() - 3));
    ASSERT_TRUE(WaitForActive(0));
    // With a tile 44 pixels high the click was at y = 41, below the middle, which gives channel 1.
    // The click at y = 2 further down gives channel 0.
    EXPECT_TRUE(WaitUntil([&] {
        System().GetActiveDevice(&channel);
        return channel == 1;
    }));
    QTest::mouseClick(&eq, Qt::LeftButton, {}, QPoint(50, 2));
    EXPECT_TRUE(WaitUntil([&] {
        System().GetActiveDevice(&channel);
        return channel == 0;
    }));

    // Linked channels: any click keeps both.
    System().SetActiveDevice(0, 2, false);
    // Channel 2 stands for both channels linked. Both halves are clicked because they would
    // otherwise choose 0 and 1.
    QTest::mouseClick(&eq, Qt::LeftButton, {}, QPoint(50, 2));
    QTest::mouseClick(&eq, Qt::LeftButton, {}, QPoint(50, eq.height() - 3));
    // No change is expected, so there is nothing to wait for. Running the event loop once lets a
    // wrong change arrive before the channel is read.
    QCoreApplication::processEvents();
    System().GetActiveDevice(&channel);
    EXPECT_EQ(channel, 2u);
    EXPECT_TRUE(eq.IsSelected());
}

TEST_F(Overview, FunctionKeysSelectValidSlotsAndIgnoreTheOthers) {
    // The factory must be in place before Start, since the devices are built during the search
    // that follows.
    makeDevice_ = &MakeCheckedDevice;
    AddProcessor(101, DEVICE_TYPE_M20, 0);
    AddProcessor(103, DEVICE_TYPE_R40, 2);
    AddProcessor(904, DEVICE_TYPE_R40, 3);  // never valid
    Start();
    ASSERT_TRUE(WaitForDevices(3));
    ChooseActive(0);

    // Emitting the signal runs the shortcut's handler without needing keyboard focus. Key Fn
    // stands for slot n - 1, so F3 selects slot 2.
    emit Key(Frame(), "F3")->activated();
    EXPECT_EQ(System().GetActiveDevice(nullptr), 2);
    for (const char* key : {"F2", "F4", "F12"}) {  // empty, invalid, empty
        emit Key(Frame(), key)->activated();
        EXPECT_EQ(System().GetActiveDevice(nullptr), 2) << key;
    }
    emit Key(Frame(), "F1")->activated();
    EXPECT_EQ(System().GetActiveDevice(nullptr), 0);
}

TEST_F(Overview, TheFirstValidDeviceFoundBecomesActive) {
    makeDevice_ = &MakeCheckedDevice;
    AddProcessor(904, DEVICE_TYPE_M20, 0);  // never valid
    // Hidden for now, so that the search first meets nothing but the device in slot 0, which fails
    // its check.
    FakeProcessor& late = AddProcessor(105, DEVICE_TYPE_R40, 4);
    late.SetDiscoverable(false);
    Start();
    ASSERT_TRUE(WaitForDevices(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(System().GetActiveDevice(nullptr), DEVICE_INDEX_NONE) << "none is valid yet";

    late.SetDiscoverable(true);
    ASSERT_TRUE(WaitForDevices(2));
    ASSERT_TRUE(WaitForActive(4));
    auto* device = dynamic_cast<ShellDevice*>(System().GetSlot(4));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->firmwareChecks, 1) << "the overview checks every device it is told of";
    EXPECT_TRUE(WaitUntil([&] { return Tile(4).IsSelected(); }));
    EXPECT_TRUE(Tile(4).isEnabled());
    // Slot 0 holds a device by now, but one that is not valid, and that is not enough to enable
    // its tile.
    EXPECT_FALSE(Tile(0).isEnabled());
}

TEST_F(Overview, DevicesFoundBeforeTheOverviewAreCheckedAndTheFirstValidIsSelected) {
    // The overview on its own, after the search has found the devices.
    AddProcessor(106, DEVICE_TYPE_R40, 1);
    AddProcessor(107, DEVICE_TYPE_M20, 2);
    AddProcessor(108, DEVICE_TYPE_M20, 3);
    // A second system with the fixture's services and no main window. The overview below is
    // declared after it and so is destroyed first, while the system it points to still exists.
    CSystem system(Services().system);
    system.SetScanDuration(std::chrono::milliseconds(0));
    ASSERT_TRUE(system.OpenPort("/dev/ttyFAKE0"));
    ASSERT_TRUE(WaitUntil([&] { return system.GetDeviceCount() == 3; }));
    // Must come before OnInitialUpdate, which is where the check reads this flag.
    dynamic_cast<ShellDevice*>(system.GetSlot(1))->acceptFirmware = false;

    // The system is set before OnInitialUpdate because that call goes through the devices already
    // found. Their arrival was announced before this overview existed, so it can't rely on being
    // told.
    COverViewForm overview;
    overview.SetSystem(&system);
    overview.resize(190, 720);
    overview.OnInitialUpdate();
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(dynamic_cast<ShellDevice*>(system.GetSlot(slot))->firmwareChecks, 1) << slot;
    }
    EXPECT_EQ(system.GetActiveDevice(nullptr), 2) << "slot 1 failed its check";
    EXPECT_TRUE(WaitUntil([&] { return overview.Tile(2)->IsSelected(); }));
    EXPECT_FALSE(overview.Tile(1)->isEnabled());
}

TEST_F(Overview, ARemovedDeviceLeavesItsTileAndTheOverviewIsDisabledWhenNoneIsLeft) {
    AddProcessor(101, DEVICE_TYPE_M20, 0);
    Start();
    ASSERT_TRUE(WaitForDevices(1));
    // The pointer is kept to compare after the port is closed. Closing detaches the device but
    // leaves its object in the slot, so it can still be read.
    CDevice* device = System().GetSlot(0);
    EXPECT_TRUE(WaitUntil([&] { return OverView().isEnabled(); }));
    System().ClosePort();
    EXPECT_TRUE(WaitUntil([&] { return !OverView().isEnabled(); }));
    EXPECT_EQ(Tile(0).GetDevice(), device) << "the tile keeps its device, which draws nothing";
    EXPECT_FALSE(device->IsPresent());
}

TEST_F(Overview, ASelectKeyOnTheDeviceSelectsItsTile) {
    // Both devices claim a select request for channel 7, but a notice is sent for slot 1 alone, so
    // that is the one expected to become active.
    makeDevice_ = [](CSystem* system, std::uint16_t serial, std::uint16_t type) -> CDevice* {
        struct KeyedDevice : ShellDevice {
            using ShellDevice::ShellDevice;
            bool GetSelectRequest(std::uint16_t* channel) const override {
                *channel = 7;
                return true;
            }
        };
        return new KeyedDevice(system, serial, type, DEVICE_CLASS_XO);
    };
    AddProcessor(101, DEVICE_TYPE_R40, 0);
    AddProcessor(102, DEVICE_TYPE_R40, 1);
    Start();
    ASSERT_TRUE(WaitForDevices(2));
    ASSERT_TRUE(WaitForActive(0));

    // The worker's status poll reports a change; here it is posted as the device would.
    System().GetSlot(1)->NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0, 0xC000);
    ASSERT_TRUE(WaitForActive(1));
    unsigned channel = 0;
    System().GetActiveDevice(&channel);
    // The channel must come from GetSelectRequest, as the notice itself carries just the status
    // word.
    EXPECT_EQ(channel, 7u);
    EXPECT_EQ(Tile(1).Status(), 0xC000u);
}

TEST_F(Overview, TheActiveCrossoverDrawsItsTileSelected) {
    makeOffline_ = [](CSystem* system) { return new SimulatedTrellDevice(system); };
    profile_.WriteProfileString("COM", "port", "Offline");
    Start();
    ASSERT_TRUE(WaitForActive(0));
    ASSERT_TRUE(WaitUntil([&] { return Tile(0).IsSelected(); }));
    EXPECT_EQ(View().GetShownFamily(), DEVICE_CLASS_XO);

    // The empty tile is grabbed too as a counterexample: the same pixel must have another colour
    // there.
    const QImage selected = Tile(0).grab().toImage();
    const QImage empty = Tile(1).grab().toImage();
    const TrellTileLayout layout = TrellTileLayout::For(Tile(0).rect(), 4, 8);
    // Two pixels in from the corner, to stay clear of the field's border.
    const QPoint inField = layout.field.topLeft() + QPoint(2, 2);
    EXPECT_EQ(selected.pixelColor(inField), QColor(120, 0, 0));
    EXPECT_EQ(empty.pixelColor(inField), TileColors::From(Tile(1).palette()).face)
        << "an empty slot's tile shows only its face";

    // A picture of the whole window for looking at, when asked for.
    if (const QString path = qEnvironmentVariable("CORVANIX_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(Frame().grab().save(path));
    }
}
