/*
 * Keeps a window's view registration on at most one device, with Release as the one way out.
 */
#include "pages_xover/TrellDeviceWatch.h"

#include "bus/Device.h"
#include "bus/WindowMessages.h"
#include "platform/MessageTarget.h"

void TrellDeviceWatch::Watch(CDevice* device) {
    Release();
    if (device == nullptr) return;
    device->AddView(window_);
    device_ = device;
    slot_ = device->GetSlotIndex();
}

void TrellDeviceWatch::Release() {
    // The members are cleared before RemoveView, which may delete the device, so Device() cannot
    // hand out a dead pointer.
    CDevice* device = device_;
    device_ = nullptr;
    slot_ = DEVICE_INDEX_NONE;
    // The last window to let go of a replaced device deletes it.
    if (device != nullptr) device->RemoveView(window_);
}

bool TrellDeviceWatch::ReleaseOnDetach(const PostedMessage& message) {
    if (message.message != UWM_DEVICE_DETACHED) return false;
    Release();
    return true;
}
