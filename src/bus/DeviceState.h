#pragma once

#include <cstdint>

class CSystem;
class CDevice;

// Base of a device's state and configuration block. The device classes' state objects parse
// and build the block; the device manager reads only the selected-channel word.
class CDeviceState {
  public:
    CDeviceState(CSystem* system, CDevice* device) : system_(system), device_(device) {}
    virtual ~CDeviceState() = default;
    CDeviceState(const CDeviceState&) = delete;
    CDeviceState& operator=(const CDeviceState&) = delete;

    virtual void ParseStateBlock(const std::uint16_t* /*words*/) {}
    virtual void ReadStateBlock() {}
    virtual void WriteDefaultStateBlock() {}
    virtual void SetGroundLift(bool /*on*/) {}
    virtual bool GetGroundLift() const { return false; }
    // The preset recalled last, 1-based; 0 for a device without presets.
    virtual std::uint16_t GetCurrentPreset() const { return 0; }

    CSystem* GetSystem() const { return system_; }
    CDevice* GetDevice() const { return device_; }
    std::uint16_t GetSelectedChannel() const { return selectedChannel_; }
    void SetSelectedChannel(std::uint16_t channel) { selectedChannel_ = channel; }

  protected:
    CSystem* system_;
    CDevice* device_;
    std::uint16_t selectedChannel_ = 0;
};
