// The device manager lends its port to the controller download and takes it back: the devices
// stay meanwhile, and a processor the download restarted comes back in its own slot.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "bus/BusFixture.h"
#include "bus/Device.h"
#include "bus/DeviceHold.h"
#include "bus/WindowMessages.h"
#include "platform/CorvanixError.h"
#include "support/TestDeadline.h"

namespace {

// Frames the processor received that were addressed to it (not broadcasts).
std::size_t AddressedTo(const FakeProcessor& processor) {
    std::size_t n = 0;
    for (const auto& frame : processor.Requests()) {
        n += frame.size() >= 2 && (frame[0] | frame[1] << 8) == processor.Serial();
    }
    return n;
}

using PortLending = BusFixture;

TEST_F(PortLending, TheDevicesStayWhileThePortIsLentAndTheBusServesThemAgainAfter) {
    FakeProcessor& first = AddProcessor(0x0010, DEVICE_TYPE_R40, 0);
    FakeProcessor& second = AddProcessor(0x0011, DEVICE_TYPE_M20, 1);
    OpenAndDiscover(2);
    system_->SetActiveDevice(1, CHANNEL_KEEP, false);
    CDevice* kept0 = system_->GetSlot(0);
    CDevice* kept1 = system_->GetSlot(1);
    windows_.Clear();

    system_->LendPort();
    EXPECT_TRUE(system_->IsPortLent());
    EXPECT_FALSE(system_->IsPortOpen()) << "the line is free for the download";
    EXPECT_FALSE(system_->IsRunning());
    EXPECT_EQ(system_->GetDeviceCount(), 2);
    EXPECT_TRUE(kept0->IsPresent());
    EXPECT_TRUE(kept1->IsPresent());
    EXPECT_EQ(system_->GetActiveDevice(nullptr), 1);
    ASSERT_EQ(windows_.Count(UWM_PORT_LENT), 1u);
    EXPECT_EQ(windows_.Messages(UWM_PORT_LENT)[0].wParam, 1u);
    EXPECT_EQ(windows_.Count(UWM_DEVICE_REMOVED), 0u);
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 0u);
    // Nobody waits on a bus that has let its line go.
    CSerialMessage message(kept0);
    message.BuildLedBrightness(1);
    system_->SendAndWait(&message);
    EXPECT_EQ(message.GetResult(), CSerialMessage::RESULT_TIMEOUT);

    const std::size_t heardBy1 = AddressedTo(first);
    const std::size_t heardBy2 = AddressedTo(second);
    ASSERT_TRUE(system_->ReturnPort());
    EXPECT_FALSE(system_->IsPortLent());
    EXPECT_TRUE(system_->IsPortOpen());
    ASSERT_TRUE(windows_.WaitFor(UWM_PORT_LENT, 2));
    EXPECT_EQ(windows_.Messages(UWM_PORT_LENT)[1].wParam, 0u);
    // Both kept devices are polled again, without being found anew.
    EXPECT_TRUE(Eventually(
        [&] { return AddressedTo(first) > heardBy1 && AddressedTo(second) > heardBy2; }));
    EXPECT_EQ(system_->GetSlot(0), kept0);
    EXPECT_EQ(system_->GetSlot(1), kept1);
    EXPECT_EQ(windows_.Count(UWM_DEVICE_ADDED), 0u);
    EXPECT_EQ(system_->GetActiveDevice(nullptr), 1);
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PortLending, AProcessorRestartedByTheDownloadTakesThePlaceOfItsKeptObject) {
    AddProcessor(0x0010, DEVICE_TYPE_R40, 0);
    FakeProcessor& restarted = AddProcessor(0x0011, DEVICE_TYPE_M20, 1);
    OpenAndDiscover(2);
    system_->SetActiveDevice(1, CHANNEL_KEEP, false);
    CDevice* kept0 = system_->GetSlot(0);
    CDevice* kept1 = system_->GetSlot(1);
    system_->LendPort();
    windows_.Clear();

    // Started with its new firmware, it answers discovery as after power-up.
    restarted.SetDiscoverable(true);
    ASSERT_TRUE(system_->ReturnPort());
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED));
    EXPECT_EQ(windows_.Messages(UWM_DEVICE_ADDED)[0].wParam, 1u) << "in the slot it had";
    CDevice* fresh = system_->GetSlot(1);
    EXPECT_NE(fresh, kept1);
    EXPECT_TRUE(fresh->IsPresent());
    EXPECT_EQ(fresh->GetSerialNumber(), 0x0011);
    EXPECT_EQ(system_->GetSlot(0), kept0) << "the other processor keeps its object";
    EXPECT_EQ(system_->GetDeviceCount(), 2);
    EXPECT_TRUE(ui_.Messages().empty()) << "not a duplicate of itself";
    // Its old object's windows are told to let it go, before the new one is announced, and the
    // selection it had is cleared for the new object to be chosen afresh.
    std::vector<std::uint32_t> order;
    for (const PostedMessage& m : windows_.Messages()) {
        if (m.message == UWM_DEVICE_REMOVED || m.message == UWM_DEVICE_ADDED ||
            m.message == UWM_ACTIVE_DEVICE_CHANGED) {
            order.push_back(m.message);
        }
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{UWM_DEVICE_REMOVED, UWM_ACTIVE_DEVICE_CHANGED,
                                                 UWM_DEVICE_ADDED}));
    EXPECT_EQ(windows_.Messages(UWM_DEVICE_REMOVED)[0].wParam, 1u);
    EXPECT_EQ(system_->GetActiveDevice(nullptr), DEVICE_INDEX_NONE);

    // Taken back once: another processor with its number is a duplicate again.
    AddProcessor(0x0011, DEVICE_TYPE_R20);
    ASSERT_TRUE(ui_.WaitForMessages(1));
    EXPECT_EQ(ui_.Messages()[0].text, "detected duplicate device serial number :17?");
    EXPECT_EQ(system_->GetSlot(1), fresh);
    system_->ClosePort();
}

// A window that must keep a slot's device across work of its own takes the hold under the
// device manager's lock: the object the worker replaces meanwhile lives until the hold goes, and
// what it still sends is no news of its successor.
TEST_F(PortLending, AReplacedDeviceIsHeldAndItsFailuresDropNothing) {
    FakeProcessor& restarted = AddProcessor(0x0011, DEVICE_TYPE_M20, 1);
    OpenAndDiscover(1);
    EXPECT_EQ(system_->HoldPresentSlot(0), nullptr) << "an empty slot holds no device";
    EXPECT_THROW(system_->HoldPresentSlot(MAX_DEVICES), CorvanixError);
    auto hold = system_->HoldPresentSlot(1);
    ASSERT_NE(hold, nullptr);
    CDevice* kept = system_->GetSlot(1);
    EXPECT_EQ(hold->Device(), kept);

    system_->LendPort();
    windows_.Clear();
    restarted.SetDiscoverable(true);
    ASSERT_TRUE(system_->ReturnPort());
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED));
    ASSERT_NE(system_->GetSlot(1), kept);
    // Still a whole object (the sanitized build sees a freed one).
    EXPECT_EQ(hold->Device()->GetSerialNumber(), 0x0011);
    EXPECT_TRUE(kept->HasViews());

    // A message of the replaced object that fails drops nothing: the processor's new object
    // stays in its slot.
    CDevice* fresh = system_->GetSlot(1);
    // Only the stale message meets the silence: polling stops, and a served command ends the
    // turn that may have been running.
    system_->SetPolling(false);
    CSerialMessage served(fresh);
    served.BuildMidiChannel(1);
    system_->SendAndWait(&served);
    ASSERT_EQ(served.GetResult(), CSerialMessage::RESULT_OK);
    restarted.SetSilent(true);
    CSerialMessage stale(kept);
    stale.BuildMidiChannel(1);
    system_->SendAndWait(&stale);
    restarted.SetSilent(false);
    EXPECT_NE(stale.GetResult(), CSerialMessage::RESULT_OK);
    EXPECT_EQ(system_->GetSlot(1), fresh);
    EXPECT_TRUE(fresh->IsPresent());
    hold.reset();
    system_->ClosePort();
}

TEST_F(PortLending, ClosingThePortEndsTheLendAndLetsTheKeptDevicesGo) {
    AddProcessor(0x0010, DEVICE_TYPE_R40, 0);
    OpenAndDiscover(1);
    system_->LendPort();
    windows_.Clear();

    system_->ClosePort();
    EXPECT_FALSE(system_->IsPortLent());
    EXPECT_EQ(system_->GetDeviceCount(), 0);
    EXPECT_FALSE(system_->GetSlot(0)->IsPresent());
    EXPECT_EQ(windows_.Count(UWM_DEVICE_REMOVED), 1u);
    EXPECT_FALSE(system_->ReturnPort()) << "nothing is lent any more";
    EXPECT_FALSE(system_->IsPortOpen());
}

}  // namespace
