/*
 * Answers bus frames by passing them to an offline crossover device that serves as the processor's
 * memory and logic. The constructor starts a private system offline to create that device, closes
 * its port and only then attaches the frame handler. For each frame Serve works out the reply and
 * its delay under the mutex, and Answer sleeps without it. Discovery is handled here and never
 * reaches the device, because its answer depends on whether the host has registered the processor.
 */
#include "support/SimulatedProcessorPeer.h"

#include <stdexcept>

#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "model/xover/TrellOfflineDevice.h"
#include "support/FakeProcessor.h"
#include "support/FrameBuilder.h"
#include "support/StandInResources.h"

namespace {
constexpr std::uint32_t SLOT_RECORD_ADDRESS = 0x400900;
}

SimulatedProcessorPeer::SimulatedProcessorPeer(std::uint16_t serial, std::uint16_t type)
    : serial_(serial), type_(type) {
    AddStandInImages(resources_);
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    services.resources = &resources_;
    services.makeOfflineDevice = [serial, type](CSystem* system) {
        return new CTrellOfflineDevice(system, serial, type);
    };
    system_ = std::make_unique<CSystem>(services);
    if (!system_->StartOffline()) throw std::runtime_error("no simulated processor");
    processor_ = dynamic_cast<CTrellOfflineDevice*>(system_->GetSlot(0));
    if (processor_ == nullptr) throw std::runtime_error("no simulated processor");
    system_->ClosePort();
    // Attached last, because a frame may arrive at once and Serve needs processor_ to be set.
    peer_.SetHandler([this](const PtyPeer::Frame& frame) { return Answer(frame); });
}

SimulatedProcessorPeer::~SimulatedProcessorPeer() { peer_.Stop(); }

std::vector<std::uint16_t> SimulatedProcessorPeer::Words(std::uint32_t address,
                                                         std::size_t count) const {
    std::lock_guard lock(mutex_);
    return processor_->ImageWords(address, count);
}

void SimulatedProcessorPeer::SetDiscoverable(bool discoverable) {
    std::lock_guard lock(mutex_);
    discoverable_ = discoverable;
    // Turning discovery on also forgets the registration, so the processor answers again; turning
    // it off leaves the registration as it was.
    if (discoverable) registered_ = false;
    discoveriesUnaddressed_ = 0;
}

void SimulatedProcessorPeer::SetObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void SimulatedProcessorPeer::DelayRead(int nth, std::chrono::milliseconds delay,
                                       std::chrono::milliseconds catchUp) {
    std::lock_guard lock(mutex_);
    readsUntilLate_ = nth;
    lateBy_ = delay;
    catchUp_ = catchUp;
}

int SimulatedProcessorPeer::LateReplies() const {
    std::lock_guard lock(mutex_);
    return lateReplies_;
}

PtyPeer::Reply SimulatedProcessorPeer::Answer(const PtyPeer::Frame& frame) {
    std::chrono::milliseconds delay{0};
    PtyPeer::Reply reply = Serve(frame, delay);
    // Held back on the peer's thread, outside the lock: the readers above stay free.
    if (delay > std::chrono::milliseconds(0)) std::this_thread::sleep_for(delay);
    return reply;
}

PtyPeer::Reply SimulatedProcessorPeer::Serve(const PtyPeer::Frame& frame,
                                             std::chrono::milliseconds& delay) {
    std::lock_guard lock(mutex_);
    const std::vector<std::uint16_t> words = FrameBuilder::Words(frame);
    if (words.size() < 5) return {};
    const std::uint16_t opcode = OpcodeOf(words[2]);
    if (opcode == OP_DISCOVER) {
        if (words[0] != SERIAL_BROADCAST) return {};
        // Dropped by the host after a failed exchange: found again by the next discovery.
        if (++discoveriesUnaddressed_ >= FakeProcessor::DROPPED_AFTER) registered_ = false;
        if (!discoverable_ || registered_) return {};
        return {FrameBuilder::Ack(serial_, type_, words[2])};
    }
    if (words[0] == serial_) discoveriesUnaddressed_ = 0;

    CSerialMessage message(processor_);
    message.Request() = MemBlock(std::vector<std::uint8_t>(frame));
    processor_->SimulateMessage(&message);
    // Called with mutex_ held, so the observer must read through the device it is given; calling
    // Words or SetObserver on this peer would deadlock.
    if (observer_) observer_(frame, *processor_);
    if (message.GetResult() != CSerialMessage::RESULT_OK || opcode == OP_DSP_DOWNLOAD_DONE) {
        return {};
    }
    // Checked before a late read is armed below, so the late reply doesn't use up its own
    // catch-up. After DelayRead(2, 500 ms) the first read is prompt, the second takes 500 ms and
    // the next answered frame 20 ms. Discovery returns earlier and leaves the catch-up pending.
    if (catchingUp_) {
        catchingUp_ = false;
        delay = catchUp_;
    }
    if (opcode == OP_READ_MEMORY && readsUntilLate_ > 0 && --readsUntilLate_ == 0) {
        delay = lateBy_;
        ++lateReplies_;
        catchingUp_ = true;
    }
    // Registered once the host has read the slot record: no more answers to discovery.
    if (opcode == OP_READ_MEMORY && words.size() > 6 &&
        (static_cast<std::uint32_t>(words[5]) << 16 | words[6]) == SLOT_RECORD_ADDRESS) {
        registered_ = true;
    }
    return {message.Reply().Bytes()};
}
