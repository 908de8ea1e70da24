/*
 * Builds a line whose far end is an equaliser in its factory state and brings the host's device
 * object for it to a configured state. The constructor prepares the peer's memory; Register then
 * runs the start-up steps in order and throws if no equaliser appears or its firmware check fails.
 */
#include "support/SimulatedEqualiserLine.h"

#include <stdexcept>

#include "model/eq/EQDeviceFactory.h"
#include "model/eq/EQDeviceState.h"

void LoadFactoryState(SimulatedEqualiserPeer& peer) {
    const auto block = CEQDeviceState::DefaultStateBlock();
    peer.SetWords(SimulatedEqualiserPeer::STATE_BLOCK, {block.begin(), block.end()});
}

namespace {
SystemServices WithEqualisers(SystemServices services) {
    // Replaces a makeDevice the caller may have set; the other services pass through unchanged.
    services.makeDevice = &MakeEQDevice;
    return services;
}
}  // namespace

SimulatedEqualiserLine::SimulatedEqualiserLine(SystemServices services)
    : PtyLine(0x0042, WithEqualisers(std::move(services))) {
    LoadFactoryState(peer);
}

CEQDevice& SimulatedEqualiserLine::Register(Dsp dsp) {
    auto* device = dynamic_cast<CEQDevice*>(&Open());
    if (device == nullptr) throw std::runtime_error("no equaliser registered");
    device->CheckFirmware();
    if (!device->IsValid()) throw std::runtime_error("firmware check failed");
    if (dsp == Dsp::Download) device->DownloadDSPFirmware();
    device->LoadConfiguration(true);
    return *device;
}
