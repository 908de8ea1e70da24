#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "support/PtyLine.h"
#include "support/SimulatedProcessorPeer.h"

// The product's termios port and bus worker against a simulated crossover processor with
// serial number `serial` on the far side of a pseudo-terminal.
class SimulatedLineFixture : public ::testing::Test {
  protected:
    explicit SimulatedLineFixture(std::uint16_t serial) : line_(serial, WithCrossovers()) {}

    // Opens the line and waits for the processor to be registered.
    CTrellDevice& Register() {
        auto* device = dynamic_cast<CTrellDevice*>(&line_.Open());
        if (device == nullptr) throw std::runtime_error("no crossover device registered");
        return *device;
    }

    PtyLine<SimulatedProcessorPeer> line_;
    SimulatedProcessorPeer& peer_ = line_.peer;
    FakeUiServices& ui_ = line_.ui;
    std::unique_ptr<CSystem>& system_ = line_.system;

  private:
    static SystemServices WithCrossovers() {
        SystemServices services;
        services.makeDevice = &MakeTrellDevice;
        return services;
    }
};
