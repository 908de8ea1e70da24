#pragma once

#include <memory>

#include "bus/Device.h"

// A device object of a chosen class for tests, with optional preset entries bound to its
// directory image and a record of what the device manager asked of it.
class TestDevice : public CDevice {
  public:
    TestDevice(CSystem* system, std::uint16_t serial, std::uint16_t type, std::uint16_t deviceClass,
               std::size_t presetCount = DEFAULT_PRESET_COUNT)
        : CDevice(system, serial, type) {
        class_ = deviceClass;
        presetCount_ = presetCount;
    }

    template <typename Entry>
    void AddPresetEntries() {
        for (std::size_t i = 0; i < presetCount_; ++i) {
            presets_[i] = std::make_unique<Entry>();
            presets_[i]->AttachEntry(static_cast<int>(i), &directory_);
        }
    }

    // Valid as soon as it is attached, so lookups find it.
    void Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) override {
        CDevice::Attach(reply, stateImage, identity, status, slot);
        if (state_ == nullptr) state_ = std::make_unique<CDeviceState>(system_, this);
        attachedStatus = status;
        attachedIdentity0 = identity[0];
        attachedState0 = stateImage[0];
        attachedState255 = stateImage[255];
        SetValid(true);
    }

    bool SelectChannel(std::uint16_t channel, bool /*flag*/) override {
        if (state_ == nullptr) state_ = std::make_unique<CDeviceState>(system_, this);
        const bool changed = state_->GetSelectedChannel() != channel;
        state_->SetSelectedChannel(channel);
        return changed;
    }
    void LoadConfiguration(bool /*withState*/) override { ++configurationLoads; }
    void ReloadConfiguration() override { ++reloads; }
    void OnStatusPoll() override { ++statusPolls; }

    int configurationLoads = 0;
    int reloads = 0;
    int statusPolls = 0;
    std::uint16_t attachedStatus = 0;
    std::uint16_t attachedIdentity0 = 0;
    std::uint16_t attachedState0 = 0;
    std::uint16_t attachedState255 = 0;
};

// A device factory that makes TestDevice objects with the class of their type.
inline CDevice* MakeTestDevice(CSystem* system, std::uint16_t serial, std::uint16_t type) {
    const std::uint16_t deviceClass = type == 1 ? 1 : (type == 2 || type == 4 || type == 5) ? 2 : 0;
    return new TestDevice(system, serial, type, deviceClass);
}
