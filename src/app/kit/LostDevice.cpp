/*
 * Remembers a device by slot, pointer and serial number, then repeats the lookup to tell whether
 * that same device is still present.
 */
#include "app/kit/LostDevice.h"

#include <QDebug>

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/DeviceLookup.h"
#include "bus/System.h"

WorkDevice::WorkDevice(const CSystem* system, int index) : system_(system) {
    const CDevice* device = FindDevice(system, index, CLASS_MASK_ALL);
    if (device == nullptr) return;
    // The active device's slot is fixed here, so a later change of active device does not make
    // StillThere look elsewhere.
    index_ = index == -1 ? system->GetActiveDevice(nullptr) : index;
    device_ = device;
    serial_ = device->GetSerialNumber();
}

WorkDevice::WorkDevice(const CSystem* system, const CDevice* device) : system_(system) {
    if (system == nullptr || device == nullptr) return;
    for (int i = 0; i < MAX_DEVICES; ++i) {
        if (FindDevice(system, i, CLASS_MASK_ALL) != device) continue;
        index_ = i;
        device_ = device;
        serial_ = device->GetSerialNumber();
        return;
    }
}

bool WorkDevice::StillThere() const {
    // Without this test, a missing device would equal a failed lookup's null and be dereferenced
    // below.
    if (device_ == nullptr) return false;
    const CDevice* now = FindDevice(system_, index_, CLASS_MASK_ALL);
    // The serial number catches a new device object created at the old one's address.
    return now == device_ && now->GetSerialNumber() == serial_;
}

void lost_device::LogIgnored(const char* what, const char* why, const std::exception& error) {
    qDebug().noquote() << "ignored" << what << "as" << why << "(" << error.what() << ")";
}
