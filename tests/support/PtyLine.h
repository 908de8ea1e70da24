#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bus/WindowMessages.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/StandInResources.h"
#include "support/TestSystem.h"

// Holds the peer in a base of its own so that it is built before the system and outlives the
// port that talks to it.
template <class Peer>
struct PeerOfPtyLine {
    explicit PeerOfPtyLine(std::uint16_t serial) : peer(serial) {}
    Peer peer;
};

// The product's termios port and bus worker, with the stand-in images and no scan pause,
// against a simulated processor `Peer` with serial number `serial` on the far side of a
// pseudo-terminal. `services` brings the device factories; the port is the product's unless
// it names another.
template <class Peer>
class PtyLine : public PeerOfPtyLine<Peer>, public TestSystem {
  public:
    PtyLine(std::uint16_t serial, SystemServices services)
        : PeerOfPtyLine<Peer>(serial), TestSystem(WithPort(std::move(services))) {
        AddStandInImages(resources);
        system->SetScanDuration(std::chrono::milliseconds(0));
    }

    // Opens the line and waits for the processor to be registered; throws when it is not.
    CDevice& Open() {
        if (!system->OpenPort(this->peer.SlavePath()))
            throw std::runtime_error("line did not open");
        if (!windows.WaitFor(UWM_DEVICE_ADDED)) throw std::runtime_error("no registration");
        return *system->GetSlot(Slot());
    }
    // The slot of the first registration.
    int Slot() const {
        const auto added = windows.Messages(UWM_DEVICE_ADDED);
        if (added.empty()) throw std::runtime_error("nothing registered");
        return static_cast<int>(added.front().wParam);
    }

  private:
    static SystemServices WithPort(SystemServices services) {
        if (!services.makePort) {
            services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
        }
        return services;
    }
};
