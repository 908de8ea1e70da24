/*
 * Builds the device object for a bus type: crossover types get a CTrellDevice, others nullptr, and
 * offline mode a simulated R40.
 */
#include "model/xover/TrellDeviceFactory.h"

#include "bus/BusConstants.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellOfflineDevice.h"

CDevice* MakeTrellDevice(CSystem* system, std::uint16_t serial, std::uint16_t type) {
    if (IsCrossoverType(type)) return new CTrellDevice(system, serial, type);
    return nullptr;
}

CDevice* MakeOfflineDevice(CSystem* system) {
    return new CTrellOfflineDevice(system, SERIAL_OFFLINE, DEVICE_TYPE_R40);
}
