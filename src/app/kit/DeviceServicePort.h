#pragma once

#include <optional>

class CDevice;

// The device-wide service commands of a family that has them: the front panel's LED
// brightness and the memory dump. The device passed is the active one, looked up just now;
// one of another family, or none, is left alone.
class DeviceServicePort {
  public:
    virtual ~DeviceServicePort() = default;
    // The brightness level set now; none without a state block.
    virtual std::optional<int> LedBrightness(const CDevice* device) const = 0;
    virtual void SetLedBrightness(CDevice* device, int level) const = 0;
    // Throws what the dump throws.
    virtual void MemoryDump(CDevice* device) const = 0;
};
