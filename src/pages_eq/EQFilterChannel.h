#pragma once

#include <optional>

#include "app/EQFamily.h"

// The channel the equaliser's filter pages edit: the active device's selected one. While the
// two channels are linked (selection 2) that is the first, whose frames reach both DSPs.
inline std::optional<Channel> EQFilterChannel(const EQAccess& access) {
    const CEQDevice* device = access.Active();
    if (device == nullptr) return std::nullopt;
    return Channel::Input(device->GetSelectedChannel() == 1 ? 1 : 0, EQ_SLOTS);
}

// Function `id` of that channel, as class F; null without an active equaliser.
template <class F>
F* EQFilterFunction(const CSystem* system, int id) {
    const EQAccess access(system);
    const std::optional<Channel> channel = EQFilterChannel(access);
    if (!channel) return nullptr;
    return access.Function<F>(*channel, id);
}
