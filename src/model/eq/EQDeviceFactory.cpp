/*
 * Turns a device type into a heap-allocated device object, handed to the caller as a raw pointer.
 */
#include "model/eq/EQDeviceFactory.h"

#include "bus/BusConstants.h"
#include "model/eq/EQDevice.h"

CDevice* MakeEQDevice(CSystem* system, std::uint16_t serial, std::uint16_t type) {
    if (type == DEVICE_TYPE_M20) return new CEQDevice(system, serial, type);
    return nullptr;
}
