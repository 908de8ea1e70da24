/*
 * Turns slot numbers into device objects, functions and states for the rest of the program. The
 * getters that take a class mask go through LookUp, which throws on a bad index or class, while
 * the others report an absent device by a null or a default value. devicesMutex_ covers the lookup
 * itself, not the later use of a returned pointer.
 */
#include "bus/Device.h"
#include "bus/DeviceHold.h"
#include "bus/System.h"
#include "platform/CorvanixError.h"

// An index of -1 stands for the active device and then passes the same range, validity and class
// checks as an explicit one.
CDevice* CSystem::LookUp(int index, std::uint16_t mask, const char* invalidText) const {
    std::lock_guard lock(devicesMutex_);
    if (index == -1) {
        if (activeIndex_ == DEVICE_INDEX_NONE) throw CorvanixError("no active device");
        index = activeIndex_;
    }
    if (index < 0 || index >= MAX_DEVICES || !slots_[index]->IsValid()) {
        throw CorvanixError(invalidText);
    }
    CDevice* device = slots_[index];
    if ((device->GetDeviceClass() & mask) == 0) throw CorvanixError("wrong device_class");
    return device;
}

CDSPFunction* CSystem::GetFunction(int index, std::uint16_t channel, std::uint16_t id,
                                   std::uint16_t mask) const {
    return LookUp(index, mask, "invalid deviceIndex")->GetFunction(channel, id);
}

CDeviceState* CSystem::GetDevice(int index, std::uint16_t mask) const {
    return LookUp(index, mask, "invalid deviceIndex")->GetState();
}

CDevice* CSystem::GetDeviceObject(int index, std::uint16_t mask) const {
    return LookUp(index, mask, "invalid index");
}

// Index and channel are read under one lock, so they belong together. The channel pointer may be
// null; with no active device it receives 0.
std::uint16_t CSystem::GetActiveDevice(unsigned* channel) const {
    std::lock_guard lock(devicesMutex_);
    if (channel) {
        *channel = activeIndex_ < MAX_DEVICES ? slots_[activeIndex_]->GetSelectedChannel() : 0;
    }
    return activeIndex_;
}

std::string CSystem::GetActiveDeviceName() const {
    CDevice* active = ActiveDevice();
    return active ? active->GetDeviceName() : "no device ...";
}

std::uint16_t CSystem::GetActiveDeviceClass() const {
    CDevice* active = ActiveDevice();
    return active ? active->GetDeviceClass() : 0xFFFF;
}

CDevice* CSystem::GetSlot(int index) const {
    if (index < 0 || index >= MAX_DEVICES) throw CorvanixError("invalid index");
    std::lock_guard lock(devicesMutex_);
    return slots_[static_cast<std::size_t>(index)];
}

// The hold is made while the lock is still held, so the slot cannot change hands between the
// presence check and the hold.
std::unique_ptr<CDeviceHold> CSystem::HoldPresentSlot(int index) const {
    if (index < 0 || index >= MAX_DEVICES) throw CorvanixError("invalid index");
    std::lock_guard lock(devicesMutex_);
    CDevice* device = slots_[static_cast<std::size_t>(index)];
    if (!device->IsPresent()) return nullptr;
    return std::make_unique<CDeviceHold>(device);
}

// Does no range check: the caller must pass 0 to MAX_DEVICES - 1.
CDevice* CSystem::PresentSlot(int index) const {
    std::lock_guard lock(devicesMutex_);
    CDevice* device = slots_[static_cast<std::size_t>(index)];
    return device->IsPresent() ? device : nullptr;
}

int CSystem::GetDeviceCount() const {
    std::lock_guard lock(devicesMutex_);
    return deviceCount_;
}

const ResourceStore& CSystem::GetResources() const {
    if (services_.resources == nullptr) throw CorvanixError("no resources");
    return *services_.resources;
}
