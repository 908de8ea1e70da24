#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/kit/AnalyserSourcePort.h"
#include "app/kit/DeviceServicePort.h"
#include "app/kit/DeviceTilePort.h"
#include "app/kit/OwnerLockPort.h"
#include "app/kit/SettingsCopyPort.h"

// The ports of one concern by device family. A family registers the ports it has; the shell
// looks a port up by device class, and a family without one takes no part in that concern.
template <class Port>
class PortTable {
  public:
    // One port per family: a second one, or none, is a fault of the composition and throws
    // std::logic_error.
    void Register(std::uint16_t family, std::unique_ptr<Port> port) {
        if (!port || !ports_.emplace(family, std::move(port)).second) {
            throw std::logic_error("family port registered twice or empty");
        }
    }
    // The family's port; null when it has none.
    Port* For(std::uint16_t family) const {
        const auto it = ports_.find(family);
        return it == ports_.end() ? nullptr : it->second.get();
    }

  private:
    std::map<std::uint16_t, std::unique_ptr<Port>> ports_;
};

// What the shell asks of the device families, one table per concern, so that the shell names
// no family. The composition root fills it before the shell is built. GUI thread only.
struct FamilyPorts {
    PortTable<DeviceTilePort> tiles;
    PortTable<OwnerLockPort> ownerLocks;
    PortTable<DeviceServicePort> services;
    PortTable<SettingsCopyPort> settingsCopies;
    PortTable<AnalyserSourcePort> analyserSources;
};
