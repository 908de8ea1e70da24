#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <memory>

#include "support/SimulatedEqualiserLine.h"

// Equaliser pages against a simulated M20 on a pseudo-terminal (the product's termios port and
// bus worker), or against offline mode's simulated crossover to see them stay disabled. The
// page under test lives in a shown host window of the size the test asks for.
class EQPageTest : public ::testing::Test {
  protected:
    EQPageTest();
    ~EQPageTest() override;

    // Opens the line, registers the M20 in its factory state, checks its firmware, loads its
    // configuration and makes it the active device on channel 0.
    CEQDevice& StartEqualiser();
    // Offline mode: the simulated crossover is the active device.
    void StartCrossover();
    // A shown top-level window for the page; the page is made its child by the test.
    QWidget* Host(int width, int height);
    // Handles what was posted to the windows (device events, control reports).
    static void Flush();
    // The simulated processor's memory.
    std::vector<std::uint16_t> Words(std::uint32_t address, std::size_t count) const {
        return peer_.Words(address, count);
    }

    SimulatedEqualiserLine line_;
    SimulatedEqualiserPeer& peer_ = line_.peer;
    MemoryProfile& profile_ = line_.profile;
    FakeUiServices& ui_ = line_.ui;
    RecordingTarget& windows_ = line_.windows;
    std::unique_ptr<CSystem>& system_ = line_.system;
    std::unique_ptr<QWidget> host_;
    CEQDevice* device_ = nullptr;
};
