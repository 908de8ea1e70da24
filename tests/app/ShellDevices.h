#pragma once

#include <string>
#include <vector>

#include "bus/Opcodes.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellSetupBlock.h"
#include "support/TestDevices.h"

// A processor object as the shell meets it: named, valid once its firmware check has run
// (unless told to fail it), counting the checks.
class ShellDevice : public TestDevice {
  public:
    ShellDevice(CSystem* system, std::uint16_t serial, std::uint16_t type,
                std::uint16_t deviceClass)
        : TestDevice(system, serial, type, deviceClass), name("Device " + std::to_string(serial)) {}

    void Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) override {
        TestDevice::Attach(reply, stateImage, identity, status, slot);
        SetValid(false);
    }
    void CheckFirmware() override {
        ++firmwareChecks;
        SetValid(acceptFirmware);
    }
    std::string GetDeviceName() const override { return name; }

    std::string name;
    bool acceptFirmware = true;
    int firmwareChecks = 0;
};

// Device classes by type: 1 equaliser, 2, 4 and 5 crossover, anything else the plain device.
inline CDevice* MakeShellDevice(CSystem* system, std::uint16_t serial, std::uint16_t type) {
    if (type == DEVICE_TYPE_M20) return new ShellDevice(system, serial, type, DEVICE_CLASS_EQ);
    if (IsCrossoverType(type)) return new ShellDevice(system, serial, type, DEVICE_CLASS_XO);
    return nullptr;
}

// What offline mode runs against in these tests: answers every frame itself.
class SimulatedShellDevice : public ShellDevice {
  public:
    explicit SimulatedShellDevice(CSystem* system)
        : ShellDevice(system, SERIAL_OFFLINE, DEVICE_TYPE_R40, DEVICE_CLASS_XO) {}
    void Attach(const std::uint16_t*, const std::uint16_t*, const std::uint16_t*, std::uint16_t,
                std::uint16_t slot) override {
        const std::uint16_t own[2] = {SERIAL_OFFLINE, DEVICE_TYPE_R40};
        const std::vector<std::uint16_t> state(STATE_IMAGE_WORDS), identity(IDENTITY_WORDS);
        ShellDevice::Attach(own, state.data(), identity.data(), 0, slot);
    }
    void SimulateMessage(CSerialMessage* message) override { message->SetResult(0); }
};

// A real crossover device standing in for the simulator: a sound identity and status, the
// factory setup block, owner blocks and links as a fresh device has them.
class SimulatedTrellDevice : public CTrellDevice {
  public:
    explicit SimulatedTrellDevice(CSystem* system)
        : CTrellDevice(system, SERIAL_OFFLINE, DEVICE_TYPE_R40) {}
    void Attach(const std::uint16_t*, const std::uint16_t*, const std::uint16_t*, std::uint16_t,
                std::uint16_t slot) override {
        const std::uint16_t own[2] = {SERIAL_OFFLINE, DEVICE_TYPE_R40};
        std::vector<std::uint16_t> identity(IDENTITY_WORDS);
        identity[2] = 1;
        identity[3] = 0x0311;
        const trell_setup::Block setup = trell_setup::FactoryBlock(DEVICE_TYPE_R40);
        CTrellDevice::Attach(own, setup.data(), identity.data(), 0xC000, slot);
    }
    void CheckFirmware() override { SetValid(true); }
    void LoadConfiguration(bool) override {}
    void SimulateMessage(CSerialMessage* message) override {
        // A status reply that keeps the device healthy.
        if (message == &StatusPollMessage()) message->Reply().SetWord(5, 0xC000);
        message->SetResult(0);
    }
};
