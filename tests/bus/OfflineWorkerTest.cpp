/*
 * Runs the system offline, where a device object answers frames itself and no port is open. The
 * fixture gives CSystem a factory for SimulatedDevice; StartOffline places the new object in slot
 * 0. Send then passes a command through SendAndWait, the worker hands it to SimulateMessage, and
 * the result returns in the message while notifications collect in windows_. The worker fills the
 * list of simulated opcodes, so a test reads it only after ClosePort has stopped the worker.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "bus/BusConstants.h"
#include "bus/Opcodes.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/CorvanixError.h"
#include "support/FakeUiServices.h"
#include "support/RecordingTarget.h"
#include "support/TestDevices.h"

namespace {

// A simulated processor: answers every frame itself, like the offline device does.
class SimulatedDevice : public TestDevice {
  public:
    explicit SimulatedDevice(CSystem* system) : TestDevice(system, SERIAL_OFFLINE, 2, 2) {
        // The simulator fills itself through queued messages in its constructor.
        CSerialMessage write(this);
        const std::uint16_t words[1] = {0x1234};
        write.BuildMemoryWriteSelf(0x400400, words);
        // Blocks until the write is served, so the worker must already be running while this
        // object is under construction. The members below are usable by then, as their
        // initialisers run before the constructor body.
        system->SendAndWait(&write);
        constructionResult = write.GetResult();
    }
    // Takes only the slot from the caller; serial number and type are the simulator's own.
    void Attach(const std::uint16_t*, const std::uint16_t*, const std::uint16_t*, std::uint16_t,
                std::uint16_t slot) override {
        const std::uint16_t own[2] = {SERIAL_OFFLINE, 2};
        std::vector<std::uint16_t> state(256), identity(43);
        TestDevice::Attach(own, state.data(), identity.data(), 0, slot);
    }
    void SimulateMessage(CSerialMessage* message) override {
        const std::uint16_t opcode = OpcodeOf(message->Request().Word(2));
        // Recorded before the throw below, so even a command that breaks the worker is listed.
        simulated.push_back(opcode);
        if (opcode == OP_XO_ACK_ONLY + 1) throw CorvanixError("broken");
        // OP_SOLO stands for a failed command here, every other opcode that gets this far
        // succeeds.
        message->SetResult(opcode == OP_SOLO ? 1 : 0);
    }
    int constructionResult = -1;
    std::vector<std::uint16_t> simulated;  // offline worker only
};

class OfflineWorker : public ::testing::Test {
  protected:
    OfflineWorker() : all_(&windows_, CLASS_MASK_ALL) {
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        // Runs for each StartOffline. device_ is set only once the constructor has returned, and
        // it is a borrowed pointer that the next start replaces.
        services.makeOfflineDevice = [this](CSystem* system) {
            device_ = new SimulatedDevice(system);
            return device_;
        };
        system_ = std::make_unique<CSystem>(services);
        system_->AddView(&all_);
    }
    // The view leaves while both it and the system still exist.
    ~OfflineWorker() override { system_->RemoveView(&all_); }

    // A null device makes the frame a broadcast to any device type. The message can live on the
    // stack because SendAndWait returns only when it is finished with.
    void Send(std::uint16_t opcode, CDevice* device) {
        CSerialMessage message(device);
        message.Prepare(10, 10);
        message.Request().SetWord(0, device ? device->GetSerialNumber() : SERIAL_BROADCAST);
        message.Request().SetWord(1, device ? device->GetDeviceType() : DEVICE_TYPE_ANY);
        message.Request().SetWord(2, CommandWord(opcode));
        system_->SendAndWait(&message);
        lastResult_ = message.GetResult();
    }

    // The system holds pointers to these members, so they are declared before it: destruction runs
    // in reverse order and system_ goes first.
    MemoryProfile profile_;
    FakeUiServices ui_;
    RecordingTarget windows_;
    CNotifyTarget all_;
    SimulatedDevice* device_ = nullptr;
    std::unique_ptr<CSystem> system_;
    // Neither success (0) nor failure (1), so a result that was never stored is noticed.
    int lastResult_ = -1;
};

TEST_F(OfflineWorker, SimulatorTakesSlotZeroAndIsServedWhileItIsBuilt) {
    ASSERT_TRUE(system_->StartOffline());
    EXPECT_TRUE(system_->IsOffline());
    EXPECT_FALSE(system_->IsPortOpen());
    EXPECT_EQ(system_->GetSlot(0), device_);
    EXPECT_EQ(device_->constructionResult, 0);
    EXPECT_TRUE(device_->IsPresent());
    EXPECT_EQ(device_->GetSerialNumber(), SERIAL_OFFLINE);
    EXPECT_EQ(system_->GetDeviceCount(), 1);
    const auto added = windows_.Messages(UWM_DEVICE_ADDED);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].wParam, 0u);
}

// The object that held slot 0 is deleted while the worker already polls the slots; the worker
// must never follow a pointer to it (the sanitizer build catches a use after free here).
TEST_F(OfflineWorker, GoingOfflineAgainAndAgainWhileStatusPollsRun) {
    // Switched on before the first start, so polls can already run while the object in slot 0 is
    // being exchanged.
    system_->SetPolling(true);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(system_->StartOffline());
        EXPECT_EQ(system_->GetSlot(0), device_);
        EXPECT_TRUE(device_->IsPresent());
        EXPECT_EQ(device_->constructionResult, 0);
        system_->ClosePort();
    }
    EXPECT_EQ(windows_.Count(UWM_DEVICE_ADDED), 20u);
}

TEST_F(OfflineWorker, StatusPollsAndCommandsAreSimulated) {
    ASSERT_TRUE(system_->StartOffline());
    system_->SetPolling(true);
    Send(OP_XO_LED_BRIGHTNESS, device_);
    EXPECT_EQ(lastResult_, 0);
    Send(OP_ANNOUNCE_SELECTED, nullptr);  // a broadcast: every present device takes it
    EXPECT_EQ(lastResult_, 0);
    // Stops the worker first; the poll count and opcode list can then be read without racing it.
    system_->ClosePort();
    EXPECT_GT(device_->statusPolls, 0);
    const auto& seen = device_->simulated;
    // The test itself never sends OP_IDENTIFY, so this entry comes from the system's own traffic.
    EXPECT_NE(std::find(seen.begin(), seen.end(), OP_IDENTIFY), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), OP_XO_LED_BRIGHTNESS), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), OP_ANNOUNCE_SELECTED), seen.end());
}

TEST_F(OfflineWorker, FailedSimulationDropsTheDevice) {
    ASSERT_TRUE(system_->StartOffline());
    // The simulator answers 1, which costs the device its presence, but the object can still be
    // queried afterwards.
    Send(OP_SOLO, device_);
    EXPECT_EQ(lastResult_, 1);
    EXPECT_EQ(windows_.Count(UWM_DEVICE_REMOVED), 1u);
    EXPECT_FALSE(device_->IsPresent());
}

TEST_F(OfflineWorker, ThrowingSimulationEndsTheWorkerAndReleasesTheCaller) {
    ASSERT_TRUE(system_->StartOffline());
    Send(OP_XO_ACK_ONLY + 1, device_);
    // The simulator threw before setting a result, so this 1 was not its answer; getting here at
    // all shows that the caller was not left waiting.
    EXPECT_EQ(lastResult_, 1);
    // Waits, since the notice may arrive after the caller has been released.
    EXPECT_TRUE(windows_.WaitFor(UWM_COMM_THREAD_FAILED));
    EXPECT_FALSE(system_->IsRunning());
}

TEST_F(OfflineWorker, ClosingDetachesTheSimulator) {
    ASSERT_TRUE(system_->StartOffline());
    system_->ClosePort();
    EXPECT_FALSE(system_->IsRunning());
    EXPECT_FALSE(device_->IsPresent());
    EXPECT_EQ(windows_.Count(UWM_DEVICE_REMOVED), 1u);
    EXPECT_EQ(system_->GetDeviceCount(), 0);
}

TEST(OfflineWorkerThreads, WithoutSystemTheyReturnOne) {
    // Called directly as plain functions, so no thread is started.
    EXPECT_EQ(CSystem::OfflineThread(nullptr), 1);
    EXPECT_EQ(CSystem::WorkerThread(nullptr), 1);
}

}  // namespace
