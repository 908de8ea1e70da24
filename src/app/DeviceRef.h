#pragma once

#include <cstdint>

#include "bus/BusConstants.h"

class CDevice;
class CSystem;

// A device named by its slot and its bus address instead of by pointer. While a modal dialog
// runs, the bus worker may drop the device or replace it in its slot, so a flow that spans a
// dialog looks the device up anew each time it needs it. GUI thread only.
class CDeviceRef {
  public:
    // What a flow says when its device has gone.
    static constexpr const char* GONE = "The device is no longer on the bus.";

    CDeviceRef() = default;
    // The slot that holds `device` now; refers to nothing when no slot holds it.
    CDeviceRef(CSystem* system, const CDevice* device);
    // The active device, or nothing.
    static CDeviceRef Active(CSystem* system);

    // The present device in that slot while it answers to the same address; null once the
    // device has gone.
    CDevice* Get() const;
    CSystem* GetSystem() const { return system_; }

  private:
    CSystem* system_ = nullptr;
    int index_ = DEVICE_INDEX_NONE;
    std::uint16_t serial_ = 0;
    std::uint16_t type_ = 0;
};
