#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "bus/System.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "platform/Profile.h"
#include "support/FakeProcessor.h"
#include "support/FakeUiServices.h"
#include "support/MemoryResourceStore.h"
#include "support/RecordingTarget.h"
#include "support/TestDevices.h"

// An equaliser-class device on an in-memory line whose processor acknowledges every frame,
// with both real equaliser channels and a real state object. Frames() lists what reached the
// line, in order.
class EQChannelFixture : public ::testing::Test {
  protected:
    static constexpr std::uint16_t SERIAL = 0x0123;
    static constexpr std::uint16_t TYPE = 1;
    static constexpr std::uint16_t DEVICE_CLASS = 1;

    EQChannelFixture();
    // An equaliser device attached with this identity (controller 1, firmware 0x0201, DSP 29
    // unless changed), status and state block (the default one unless given).
    CEQDevice& MakeDevice(std::uint16_t status = 0x8000, std::uint16_t dspVersion = 29,
                          const CEQDeviceState::Block* block = nullptr);
    ~EQChannelFixture() override;

    std::vector<std::vector<std::uint8_t>> Frames() const;
    void ClearAll();
    void SetSilent(bool silent) { processor_.SetSilent(silent); }
    // Requests (as words) that the processor leaves unanswered, retries included; none when
    // empty. Set it while no exchange runs.
    void LeaveUnanswered(std::function<bool(const std::vector<std::uint16_t>&)> which) {
        std::lock_guard lock(framesMutex_);
        unanswered_ = std::move(which);
    }
    // Whether a request writes or reads device memory from `first` up to (not including) `end`.
    static bool AddressesMemory(const std::vector<std::uint16_t>& words, std::uint16_t opcode,
                                std::uint32_t first, std::uint32_t end);
    std::size_t Changes(std::uint32_t message) const { return windows_.Count(message); }
    // The whole request of this opcode and payload, sums included.
    static std::vector<std::uint8_t> Request(std::uint16_t opcode,
                                             const std::vector<std::uint16_t>& payload);
    static void AppendBits(std::vector<std::uint16_t>& words, std::uint32_t bits);
    static void AppendFloats(std::vector<std::uint16_t>& words, std::span<const float> values);
    // 32-bit value i of a frame's data, counted from payload word `first`.
    static std::uint32_t FrameValue(const std::vector<std::uint8_t>& frame, std::size_t first,
                                    std::size_t i);

    MemoryProfile profile_;
    FakeUiServices ui_;
    MemoryResourceStore resources_;
    FakeProcessor processor_{SERIAL, TYPE};
    mutable std::mutex framesMutex_;
    std::vector<std::vector<std::uint8_t>> frames_;
    std::function<bool(const std::vector<std::uint16_t>&)> unanswered_;
    RecordingTarget windows_;
    CNotifyTarget target_{&windows_, DEVICE_CLASS};
    std::unique_ptr<CSystem> system_;
    std::unique_ptr<TestDevice> device_;
    std::unique_ptr<CEQDSP> channel0_;
    std::unique_ptr<CEQDSP> channel1_;
    std::unique_ptr<CEQDeviceState> state_;
    std::unique_ptr<CEQDevice> eq_;
};
