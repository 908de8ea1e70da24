#include "pages_xover/TrellDeviceWatch.h"

#include "bus/Device.h"

void TrellDeviceWatch::Watch(CDevice* device) {
    Release();
    if (device == nullptr) return;
    device->AddView(window_);
    device_ = device;
    slot_ = device->GetSlotIndex();
}

void TrellDeviceWatch::Release() {
    CDevice* device = device_;
    device_ = nullptr;
    slot_ = DEVICE_INDEX_NONE;
    // The last window to let go of a replaced device deletes it.
    if (device != nullptr) device->RemoveView(window_);
}
