#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "model/xover/TrellOfflineDevice.h"
#include "support/TestSystem.h"

// The simulated processor, recording every request the worker hands it, and able to refuse
// requests of one opcode as a processor that does not answer would.
class RecordingOfflineDevice : public CTrellOfflineDevice {
  public:
    struct Request {
        std::vector<std::uint16_t> words;
        int result;
        std::uint16_t markerDone;  // the word at 0x401C0E once the request was served
    };

    using CTrellOfflineDevice::CTrellOfflineDevice;

    void SimulateMessage(CSerialMessage* message) override;

    // Requests of `opcode` after the first `skip` of them fail from now on.
    void FailOpcode(std::uint16_t opcode, int skip = 0);
    std::vector<Request> Requests() const;
    // The requests of one opcode, as words.
    std::vector<std::vector<std::uint16_t>> Requests(std::uint16_t opcode) const;
    void ClearRequests();
    void SetSelectRequest(std::uint16_t word) { SetStatusWord(4, word); }
    // The status word as the host has it and as the status polls keep answering it.
    void SetStatus(std::uint16_t status) {
        SetStatusWord(0, status);
        status_ = status;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    int failOpcode_ = -1;
    int failSkip_ = 0;
};

// Offline mode with the stand-in images: the simulated processor in slot 0, polling paused, so
// that a test's requests are the only traffic. Requests go through the offline worker.
class OfflineFixture : public ::testing::Test {
  protected:
    // Without images the program holds no DSP programs and no firmware.
    explicit OfflineFixture(bool withImages = true);

    struct Exchange {
        int result;
        std::vector<std::uint8_t> reply;  // empty when nothing was answered
    };
    Exchange Send(std::vector<std::uint8_t> request);
    // A frame with right sums to the simulator's address.
    Exchange Send(std::uint16_t opcode, const std::vector<std::uint16_t>& payload);
    std::vector<std::uint16_t> Words(std::uint32_t address, std::size_t count) const;
    // The whole image.
    std::vector<std::uint16_t> Image() const;

    RecordingOfflineDevice* device_ = nullptr;  // set by the system's factory
    TestSystem test_;
    FakeUiServices& ui_ = test_.ui;
    MemoryResourceStore& resources_ = test_.resources;
    RecordingTarget& windows_ = test_.windows;
    std::unique_ptr<CSystem>& system_ = test_.system;

  private:
    SystemServices WithRecordingDevice();
};
