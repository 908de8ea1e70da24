#pragma once

#include <optional>

#include "app/kit/Channel.h"
#include "app/kit/EQFamily.h"

// The channel the equaliser pages edit on `device` (see CEQDevice::EditedChannel): while both
// are linked that is the first, whose frames reach both DSPs.
inline std::optional<Channel> EditedEQChannel(const CEQDevice& device) {
    return Channel::Input(device.EditedChannel(), EQ_SLOTS);
}

// Function `id` of the edited channel of the active equaliser device, as class F; null without
// one.
template <class F>
F* EditedEQFunction(const CSystem* system, int id) {
    const EQAccess access(system);
    const CEQDevice* device = access.Active();
    if (device == nullptr) return nullptr;
    const std::optional<Channel> channel = EditedEQChannel(*device);
    return channel ? access.Function<F>(*channel, id) : nullptr;
}
