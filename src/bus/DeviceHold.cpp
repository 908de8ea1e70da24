#include "bus/DeviceHold.h"

#include "bus/Device.h"

CDeviceHold::CDeviceHold(CDevice* device) : device_(device) {
    if (device_) device_->AddView(this);
}

CDeviceHold::~CDeviceHold() {
    // The last to let go of a replaced device deletes it.
    if (device_) device_->RemoveView(this);
}
