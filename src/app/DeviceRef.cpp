/*
 * Remembers a device by slot, serial number and type, and turns that back into a pointer only when
 * asked. Nothing is cached between calls to Get.
 */
#include "app/DeviceRef.h"

#include "bus/Device.h"
#include "bus/DeviceLookup.h"
#include "bus/System.h"

CDeviceRef::CDeviceRef(CSystem* system, const CDevice* device) : system_(system) {
    if (system_ == nullptr || device == nullptr) return;
    for (int i = 0; i < MAX_DEVICES; ++i) {
        if (system_->GetSlot(i) != device) continue;
        index_ = i;
        serial_ = device->GetSerialNumber();
        type_ = device->GetDeviceType();
        return;
    }
}

CDeviceRef CDeviceRef::Active(CSystem* system) {
    return CDeviceRef(system, FindDevice(system, -1, CLASS_MASK_ALL));
}

CDevice* CDeviceRef::Get() const {
    CDevice* device = FindDevice(system_, index_, CLASS_MASK_ALL);
    // Another device may have taken the slot meanwhile, so finding one there is not enough: serial
    // number and type must both still match.
    if (device == nullptr || device->GetSerialNumber() != serial_ ||
        device->GetDeviceType() != type_) {
        return nullptr;
    }
    return device;
}
