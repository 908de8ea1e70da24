#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/RecordingTarget.h"
#include "support/SimulatedProcessorPeer.h"
#include "support/StandInResources.h"

// The product's termios port and bus worker against a simulated crossover processor with
// serial number `serial` on the far side of a pseudo-terminal.
class SimulatedLineFixture : public ::testing::Test {
  protected:
    explicit SimulatedLineFixture(std::uint16_t serial)
        : peer_(serial), all_(&windows_, CLASS_MASK_ALL) {
        AddStandInImages(resources_);
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        services.resources = &resources_;
        services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
        services.makeDevice = &MakeTrellDevice;
        system_ = std::make_unique<CSystem>(services);
        system_->SetScanDuration(std::chrono::milliseconds(0));
        system_->AddView(&all_);
    }
    ~SimulatedLineFixture() override {
        system_->RemoveView(&all_);
        system_.reset();
    }

    // Opens the line and waits for the processor to be registered.
    CTrellDevice& Register() {
        EXPECT_TRUE(system_->OpenPort(peer_.SlavePath()));
        EXPECT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED));
        const auto added = windows_.Messages(UWM_DEVICE_ADDED);
        auto* device = dynamic_cast<CTrellDevice*>(
            system_->GetSlot(added.empty() ? 0 : static_cast<int>(added.front().wParam)));
        if (device == nullptr) throw std::runtime_error("no crossover device registered");
        return *device;
    }

    SimulatedProcessorPeer peer_;  // outlives the port that talks to it
    MemoryProfile profile_;
    FakeUiServices ui_;
    MemoryResourceStore resources_;
    RecordingTarget windows_;
    CNotifyTarget all_;
    std::unique_ptr<CSystem> system_;
};
