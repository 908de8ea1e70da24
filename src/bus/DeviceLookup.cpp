/*
 * Index -1 is resolved before the range check, so the active index is bounded too before it picks
 * a slot; a mask of 0 finds nothing.
 */
#include "bus/DeviceLookup.h"

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/System.h"

CDevice* FindDevice(const CSystem* system, int index, std::uint16_t mask) {
    if (system == nullptr) return nullptr;
    if (index == -1) index = system->GetActiveDevice(nullptr);
    if (index < 0 || index >= MAX_DEVICES) return nullptr;  // also DEVICE_INDEX_NONE
    CDevice* device = system->GetSlot(index);
    if (!device->IsValid() || (device->GetDeviceClass() & mask) == 0) return nullptr;
    return device;
}
