// Offline mode as the program starts it: the simulated processor from the device factory.
#include <gtest/gtest.h>

#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "support/FakeUiServices.h"
#include "support/RecordingTarget.h"
#include "support/StandInResources.h"

namespace {

// The setters run before ReloadConfiguration and the getters after it, so the values checked are
// those that survive a reload from the simulated processor.
TEST(OfflineMode, SlotZeroIsAValidR40WhoseFunctionsReadBackWhatWasWritten) {
    MemoryProfile profile;
    FakeUiServices ui;
    MemoryResourceStore resources;
    AddStandInImages(resources);
    SystemServices services;
    // The system gets plain pointers to these locals. They are declared before it and so are
    // destroyed after it.
    services.profile = &profile;
    services.ui = &ui;
    services.resources = &resources;
    services.makeOfflineDevice = &MakeOfflineDevice;
    CSystem system(services);
    RecordingTarget windows;
    CNotifyTarget all(&windows, CLASS_MASK_ALL);
    // Attached before the start so that the device-added message cannot be missed.
    system.AddView(&all);

    ASSERT_TRUE(system.StartOffline());
    EXPECT_TRUE(windows.WaitFor(UWM_DEVICE_ADDED));
    auto* device = dynamic_cast<CTrellDevice*>(system.GetSlot(0));
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsPresent());
    EXPECT_EQ(device->GetSerialNumber(), SERIAL_OFFLINE);
    EXPECT_EQ(device->GetDeviceType(), DEVICE_TYPE_R40);
    EXPECT_EQ(device->GetOutputCount(), 8);
    EXPECT_EQ(device->GetStatus(), 0xF800u);
    // The simulator's own start leaves the background polls running.
    EXPECT_TRUE(system.IsStatusPolling());

    device->CheckFirmware();
    EXPECT_TRUE(device->IsValid());
    EXPECT_TRUE(ui.Messages().empty());
    device->LoadConfiguration(true);

    // A cast to a reference throws std::bad_cast if channel 6 holds another kind of function under
    // id 11, which ends the test here.
    auto& highPass = dynamic_cast<CTrellPassFilterFunction&>(*device->GetFunction(6, 11));
    highPass.SetParams(1, 3, 120.0);
    auto& delay = dynamic_cast<CTrellDelayFunction&>(*device->GetFunction(1, 21));
    delay.SetDelay(480);
    CTrellDeviceState& state = *device->GetTrellState();
    state.SetDeviceLabel("Offline Stage");
    state.SetChannelName(7, "Sub L");
    state.SetLedBrightness(4);
    // The levels 2 and 1 must come back as inputs A and B, and the first flag as the ground lift.
    state.SetInputConfig(2, 1, true, false);

    device->ReloadConfiguration();

    // Neither -1 is an expected value, so outputs that GetParams left unfilled would fail the
    // checks.
    int type = -1, order = -1;
    double frequency = 0.0;
    highPass.GetParams(type, order, frequency);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(order, 3);
    EXPECT_NEAR(frequency, 120.0, 0.1);
    EXPECT_EQ(delay.GetDelay(), 480);
    // The delay was set through the function object but must also show in the device state, under
    // the same channel 1.
    EXPECT_EQ(state.GetDelay(1), 480);
    EXPECT_EQ(device->GetDeviceName(), "Offline Stage");
    EXPECT_EQ(state.GetChannelName(7), "Sub L");
    EXPECT_EQ(state.GetLedBrightness(), 4);
    EXPECT_EQ(state.GetInputLevelA(), 2);
    EXPECT_EQ(state.GetInputLevelB(), 1);
    EXPECT_TRUE(state.GetGroundLift());
    // The view and its target are declared after the system and so are destroyed first; the system
    // must let go of them before that.
    system.RemoveView(&all);
}

}  // namespace
