#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "support/FakeProcessor.h"
#include "support/FakeSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/RecordingTarget.h"
#include "support/TestDevices.h"

// A device manager on an in-memory line with scripted processors on the far side.
class BusFixture : public ::testing::Test {
  protected:
    BusFixture() : all_(&windows_, CLASS_MASK_ALL) {
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        services.makePort = [this] {
            auto port = std::make_unique<FakeSerialPort>();
            port_ = port.get();
            port->SetResponder([this](const std::vector<std::uint8_t>& frame) {
                {
                    std::lock_guard lock(logMutex_);
                    log_.push_back(frame);
                }
                std::function<void(const std::vector<std::uint8_t>&)> hook;
                {
                    std::lock_guard lock(processorsMutex_);
                    hook = frameHook_;
                }
                if (hook) hook(frame);
                std::lock_guard lock(processorsMutex_);
                for (auto& processor : processors_) {
                    auto reply = processor->Answer(frame);
                    if (!reply.empty()) return reply;
                }
                return std::vector<std::uint8_t>{};
            });
            return port;
        };
        services.makeDevice = &MakeTestDevice;
        system_ = std::make_unique<CSystem>(services);
        system_->SetScanDuration(std::chrono::milliseconds(0));
        system_->AddView(&all_);
    }
    ~BusFixture() override {
        if (system_) system_->RemoveView(&all_);
    }

    // A processor that remembers `slot` in its slot record (none when slot < 0).
    FakeProcessor& AddProcessor(std::uint16_t serial, std::uint16_t type, int slot = -1) {
        FakeProcessor* added = nullptr;
        {
            std::lock_guard lock(processorsMutex_);
            processors_.push_back(std::make_unique<FakeProcessor>(serial, type));
            added = processors_.back().get();
        }
        FakeProcessor& p = *added;
        const std::uint32_t record = type == 1 ? 0x402100 : 0x400900;
        if (slot >= 0) {
            p.SetWords(record, {static_cast<std::uint16_t>(slot),
                                static_cast<std::uint16_t>(13 * slot + 1)});
        }
        return p;
    }

    // Opens the line and waits until `count` devices have been registered.
    void OpenAndDiscover(std::size_t count) {
        ASSERT_TRUE(system_->OpenPort("/dev/ttyFAKE"));
        ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, count));
    }

    // Runs on the worker for every frame written, before the processors answer it: a test holds
    // the line with it. What it captures must outlive the worker.
    void SetFrameHook(std::function<void(const std::vector<std::uint8_t>&)> hook) {
        std::lock_guard lock(processorsMutex_);
        frameHook_ = std::move(hook);
    }

    // Every frame written on the line, also after the port has been closed.
    std::vector<std::vector<std::uint8_t>> Log() const {
        std::lock_guard lock(logMutex_);
        return log_;
    }
    void ClearLog() {
        std::lock_guard lock(logMutex_);
        log_.clear();
    }
    // Frames written with this command word, in order.
    std::vector<std::vector<std::uint16_t>> WrittenWithCommand(std::uint16_t command) const;

    MemoryProfile profile_;
    FakeUiServices ui_;
    FakeSerialPort* port_ = nullptr;  // valid while the port is open
    mutable std::mutex logMutex_;
    std::vector<std::vector<std::uint8_t>> log_;
    std::mutex processorsMutex_;  // processors join while the worker runs
    std::vector<std::unique_ptr<FakeProcessor>> processors_;
    std::function<void(const std::vector<std::uint8_t>&)> frameHook_;
    RecordingTarget windows_;
    CNotifyTarget all_;
    std::unique_ptr<CSystem> system_;
};
