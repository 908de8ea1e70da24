/*
 * Builds the complete application around a simulated equaliser and gives tests short ways to its
 * functions, channels and clipboard. StartEqualiser must come first, because the helpers work
 * through the application and the device it brings up. Data then takes the real path: a helper
 * changes a function of the model, and the port carries the traffic to the peer at the far end of
 * the pseudo-terminal.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/SettingsClipboard.h"
#include "app/kit/EQFamily.h"
#include "model/ParametricFunction.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/SimulatedEqualiserLine.h"
#include "support/StandInResources.h"

// The whole program against a simulated M20 on a pseudo-terminal, through the product's port
// and bus worker; the equaliser is found and active when StartEqualiser returns.
class EqualiserProgram : public AppFixture {
  protected:
    EqualiserProgram() : peer_(0x0042) {
        LoadFactoryState(peer_);
        AddStandInImages(resources_);
    }
    // app_ is a member of the base class and would otherwise outlive peer_, which is destroyed
    // with this class.
    ~EqualiserProgram() override { app_.reset(); }  // the line goes before its far side

    // With `ui`, the program's dialogs and progress windows go there instead of the fixture's.
    void StartEqualiser(UiServices* ui = nullptr) {
        ShellServices services = Services();
        if (ui != nullptr) services.system.ui = ui;
        services.system.makePort = [] { return std::make_unique<PosixSerialPort>(); };
        services.system.makeDevice = &MakeEQDevice;
        services.system.resources = &resources_;
        const std::string path = peer_.SlavePath();
        services.listSerialPorts = [path] { return std::vector<std::string>{path}; };
        // The stored port and the port list name the same path, and both are set before the
        // program starts.
        profile_.WriteProfileString("COM", "port", path);
        app_ = std::make_unique<CMainApp>(services);
        // A failed ASSERT leaves this method only; the test body that called it carries on.
        ASSERT_TRUE(app_->InitInstance());
        ASSERT_TRUE(WaitForDevices(1));
        ASSERT_TRUE(WaitForActive(0));
        ASSERT_NE(EQAccess(&System()).Active(), nullptr);
    }
    template <class F>
    F& Function(int channel, std::uint16_t id) {
        // F must be a type the function really has: for another one the cast gives null, and the
        // result is dereferenced at once.
        return *dynamic_cast<F*>(
            System().GetFunction(-1, static_cast<std::uint16_t>(channel), id, DEVICE_CLASS_EQ));
    }
    std::array<double, 3> Band(int channel, int band) {
        std::array<double, 3> p{};
        Function<CParametricFunction>(channel, static_cast<std::uint16_t>(band))
            .GetParams(p[0], p[1], p[2]);
        return p;
    }
    std::array<double, 2> Gains(int channel) {
        std::array<double, 2> g{};
        Function<CGainFunction>(channel, eq::FUNC_GAIN).GetGains(g[0], g[1]);
        return g;
    }
    void SelectChannel(std::uint16_t channel) {
        System().SetActiveDevice(0, channel, false);
        // The selection does not have to be in effect when SetActiveDevice returns, so the helper
        // waits until the device in slot 0 reports the channel.
        ASSERT_TRUE(
            WaitUntil([&] { return System().GetSlot(0)->GetSelectedChannel() == channel; }));
    }
    CSettingsClipboard& Clipboard() { return app_->GetClipboard(); }

    SimulatedEqualiserPeer peer_;
    MemoryResourceStore resources_;
};
