#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "bus/System.h"
#include "model/DSP.h"
#include "platform/Profile.h"
#include "support/FakeProcessor.h"
#include "support/FakeUiServices.h"
#include "support/RecordingTarget.h"
#include "support/TestDevices.h"

// A channel standing in for a family channel: it records every section write and bypass
// switch the functions ask for, then sends them in the equaliser's form (section writes from
// a record table, the bypass switch of opcode 18 + channel).
class TestChannel : public CDSP {
  public:
    struct Update {
        std::uint16_t id;
        std::vector<std::uint32_t> values;
        bool bypassed;
    };
    struct Bypass {
        std::uint16_t id;
        bool bypassed;
    };

    using CDSP::CDSP;

    int UpdateSection(std::uint16_t id, std::span<const std::uint32_t> values,
                      bool bypassed) override;
    int BypassSection(std::uint16_t id, bool bypassed) override;
    void Clear() {
        updates.clear();
        bypasses.clear();
    }

    // Sections written for a function id, in 32-bit values.
    std::map<std::uint16_t, std::vector<ConfigSection>> records;
    std::vector<Update> updates;
    std::vector<Bypass> bypasses;
};

// An equaliser-class device on an in-memory line whose processor acknowledges every frame,
// with one channel (number 0) to hang functions on. Frames() lists what reached the line.
class ChannelFixture : public ::testing::Test {
  protected:
    static constexpr std::uint16_t SERIAL = 0x0123;
    static constexpr std::uint16_t TYPE = 1;
    static constexpr std::uint16_t DEVICE_CLASS = 1;
    static constexpr std::uint16_t OTHER_SERIAL = 0x0456;

    ChannelFixture();
    ~ChannelFixture() override;

    // Frames addressed to the device (or to another serial number), as bytes, in order.
    std::vector<std::vector<std::uint8_t>> Frames(std::uint16_t serial = SERIAL) const;
    void ClearFrames();
    // The processor stops answering (every exchange fails) or answers again.
    void SetSilent(bool silent) { processor_.SetSilent(silent); }
    std::size_t Changes(std::uint32_t message) const { return windows_.Count(message); }
    // The whole request a section write of these payload words makes.
    static std::vector<std::uint8_t> SectionFrame(std::uint16_t opcode,
                                                  const std::vector<std::uint16_t>& payload);
    // Floats as the low and high words a frame carries, and back.
    static void AppendFloats(std::vector<std::uint16_t>& words, std::span<const float> values);
    static std::vector<float> FrameFloats(const std::vector<std::uint8_t>& frame,
                                          std::size_t firstPayloadWord, std::size_t count);

    MemoryProfile profile_;
    FakeUiServices ui_;
    FakeProcessor processor_{SERIAL, TYPE};
    FakeProcessor other_{OTHER_SERIAL, TYPE};  // a second device of the same class
    mutable std::mutex framesMutex_;
    std::vector<std::vector<std::uint8_t>> frames_;
    RecordingTarget windows_;
    CNotifyTarget target_{&windows_, DEVICE_CLASS};
    std::unique_ptr<CSystem> system_;
    std::unique_ptr<TestDevice> device_;
    std::unique_ptr<TestChannel> channel_;
};
