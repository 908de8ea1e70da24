#pragma once

#include <optional>

#include "app/Channel.h"
#include "app/EQFamily.h"

// The channel the equaliser pages edit on the active device: the selected one, the first while
// both are linked (the model keeps the linked pair in it).
inline std::optional<Channel> SelectedEQChannel(const CEQDeviceState& state) {
    return Channel::Input(state.GetSelectedChannel() == 1 ? 1 : 0, EQ_SLOTS);
}

// Function `id` of the selected channel of the active equaliser device, as class F; null
// without one.
template <class F>
F* SelectedEQFunction(const CSystem* system, int id) {
    const EQAccess access(system);
    const CEQDeviceState* state = access.State();
    if (state == nullptr) return nullptr;
    const std::optional<Channel> channel = SelectedEQChannel(*state);
    return channel ? access.Function<F>(*channel, id) : nullptr;
}
