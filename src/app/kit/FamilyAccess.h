#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "app/kit/Channel.h"
#include "bus/DeviceLookup.h"

class CDevice;
class CDSPFunction;
class CSystem;

// What the page kit knows of one device family: its device class, its state block and how it
// numbers its channels. Each family specialises it once (TrellFamily.h for the crossover):
//   using State = ...;                        the family's state block
//   static constexpr std::uint16_t CLASS;     its device class
//   static constexpr ChannelCounts SLOTS;     every slot, as the largest model has them
//   static State* StateOf(Device&);
//   static ChannelCounts CountsOf(const Device&);
template <class Device>
struct DeviceFamily;

// A device as its family's class; null when it is of another family.
template <class Device>
const Device* AsFamily(const CDevice& device) {
    return dynamic_cast<const Device*>(&device);
}
template <class Device>
Device* AsFamily(CDevice* device) {
    return dynamic_cast<Device*>(device);
}

// Typed access of a page to the devices of one family through the device manager, looked up
// anew on every call (a page never keeps model objects). GUI thread only.
template <class Device>
class FamilyAccess {
  public:
    using Family = DeviceFamily<Device>;
    using StateType = typename Family::State;

    explicit FamilyAccess(const CSystem* system) : system_(system) {}

    // The active device when it is of this family.
    Device* Active() const { return At(-1); }
    // The device in slot `index` (-1: the active one) when it is of this family.
    Device* At(int index) const {
        return dynamic_cast<Device*>(FindDevice(system_, index, Family::CLASS));
    }
    // The active device's state block.
    StateType* State() const {
        Device* device = Active();
        return device ? Family::StateOf(*device) : nullptr;
    }
    // The active device's channel counts.
    std::optional<ChannelCounts> Counts() const {
        const Device* device = Active();
        if (device == nullptr) return std::nullopt;
        return Family::CountsOf(*device);
    }
    // Function `id` of a channel of the device in `index` (-1: the active one), as class F;
    // null without such a device or when the function is not an F. An id the family does not
    // have is a fault of the caller and throws.
    template <class F = CDSPFunction>
    F* Function(const Channel& channel, int id, int index = -1) const {
        Device* device = At(index);
        if (device == nullptr) return nullptr;
        CDSPFunction* function =
            device->GetFunction(channel.GlobalWord(), static_cast<std::uint16_t>(id));
        if constexpr (std::is_same_v<F, CDSPFunction>) {
            return function;
        } else {
            return dynamic_cast<F*>(function);
        }
    }

  private:
    const CSystem* system_;
};
