#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bus/BusConstants.h"
#include "bus/System.h"
#include "platform/Profile.h"
#include "support/FakeUiServices.h"
#include "support/MemoryResourceStore.h"
#include "support/PtyPeer.h"

class CTrellOfflineDevice;

// A crossover processor on the far side of a pseudo-terminal, for tests that run the product's
// termios port and bus worker against a device that keeps what it is sent: every request frame
// is answered by a simulated processor of its own (CTrellOfflineDevice::SimulateMessage), which
// starts with the factory defaults. Like a processor on the bus it answers discovery until the
// host has read its slot record, and it does not answer the download-done frame, which the host
// sends without waiting.
//
// Threads: the peer's thread serves the frames; the readers below may be called from any
// thread and see the memory between two frames.
class SimulatedProcessorPeer {
  public:
    explicit SimulatedProcessorPeer(std::uint16_t serial, std::uint16_t type = DEVICE_TYPE_R40);
    ~SimulatedProcessorPeer();
    SimulatedProcessorPeer(const SimulatedProcessorPeer&) = delete;
    SimulatedProcessorPeer& operator=(const SimulatedProcessorPeer&) = delete;

    // What the host opens.
    const std::string& SlavePath() const { return peer_.SlavePath(); }
    std::uint16_t Serial() const { return serial_; }
    std::uint16_t Type() const { return type_; }

    // `count` words of the processor's memory at a device address; empty outside it.
    std::vector<std::uint16_t> Words(std::uint32_t address, std::size_t count) const;
    // The frames received so far, in order, and a wait for them.
    std::vector<PtyPeer::Frame> Frames() const { return peer_.Frames(); }
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds limit) const {
        return peer_.WaitForFrames(count, limit);
    }
    void SetDiscoverable(bool discoverable);

    // The `nth` memory read from now on (1 the next) is answered `delay` late, as by a busy
    // processor: frames that come meanwhile wait their turn, and the one that follows the late
    // reply is answered after a turnaround of `catchUp`, as the processor catches up.
    // LateReplies counts the reads answered late.
    void DelayRead(int nth, std::chrono::milliseconds delay,
                   std::chrono::milliseconds catchUp = std::chrono::milliseconds(20));
    int LateReplies() const;

    // Called on the peer's thread with every request after the processor has dealt with it.
    using Observer = std::function<void(const PtyPeer::Frame&, const CTrellOfflineDevice&)>;
    void SetObserver(Observer observer);

  private:
    PtyPeer::Reply Answer(const PtyPeer::Frame& frame);
    // The reply, and how long to hold it back.
    PtyPeer::Reply Serve(const PtyPeer::Frame& frame, std::chrono::milliseconds& delay);

    std::uint16_t serial_;
    std::uint16_t type_;
    MemoryProfile profile_;
    FakeUiServices ui_;
    MemoryResourceStore resources_;
    // Offline mode of its own makes the processor's default memory, then stops: from then on
    // only the peer's thread touches the processor.
    std::unique_ptr<CSystem> system_;
    CTrellOfflineDevice* processor_ = nullptr;  // owned by system_'s slot 0

    mutable std::mutex mutex_;  // serves one frame at a time; guards the two below
    bool discoverable_ = true;
    bool registered_ = false;         // the host has read the slot record
    int discoveriesUnaddressed_ = 0;  // discovery frames since the last frame to this processor
    int readsUntilLate_ = 0;          // 0: none armed
    std::chrono::milliseconds lateBy_{0};
    std::chrono::milliseconds catchUp_{0};
    bool catchingUp_ = false;  // the late reply has gone: the next frame takes catchUp_
    int lateReplies_ = 0;
    Observer observer_;
    PtyPeer peer_;  // last: its thread is stopped first
};
