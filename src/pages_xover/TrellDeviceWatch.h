#pragma once

#include <cstdint>

#include "bus/BusConstants.h"

class CDevice;
class MessageTarget;
struct PostedMessage;

// A page's registration with the one device it shows (CDevice::AddView), so that it hears that
// device's status and detachment. Moving to another device, detachment and destruction each
// let go of the old one first; a device replaced in its slot may delete itself then, so the
// pointer is never used after that. GUI thread only.
class TrellDeviceWatch {
  public:
    explicit TrellDeviceWatch(MessageTarget* window) : window_(window) {}
    ~TrellDeviceWatch() { Release(); }
    TrellDeviceWatch(const TrellDeviceWatch&) = delete;
    TrellDeviceWatch& operator=(const TrellDeviceWatch&) = delete;

    // Lets go of the device watched and registers with `device` (none when null).
    void Watch(CDevice* device);
    void Release();
    // Lets go of the device when `message` tells of its detachment (UWM_DEVICE_DETACHED); true
    // when it did, and the page has nothing more to do with the message.
    bool ReleaseOnDetach(const PostedMessage& message);

    CDevice* Device() const { return device_; }
    // The watched device's slot; DEVICE_INDEX_NONE while none is watched.
    std::uint16_t Slot() const { return slot_; }

  private:
    MessageTarget* window_;
    CDevice* device_ = nullptr;
    std::uint16_t slot_ = DEVICE_INDEX_NONE;
};
