#pragma once

#include "app/kit/FamilyAccess.h"
#include "bus/BusConstants.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"

// The equaliser family for the page kit: the M20's two DSP channels, each running from its input
// to its output, are the family's two input slots (global channels 0 and 1); it has no output
// slots of its own.
template <>
struct DeviceFamily<CEQDevice> {
    using State = CEQDeviceState;
    static constexpr std::uint16_t CLASS = DEVICE_CLASS_EQ;
    static constexpr ChannelCounts SLOTS{2, 0, 2, 0};

    static State* StateOf(CEQDevice& device) { return device.GetEQState(); }
    static ChannelCounts CountsOf(const CEQDevice&) { return SLOTS; }
};

using EQAccess = FamilyAccess<CEQDevice>;
inline constexpr ChannelCounts EQ_SLOTS = DeviceFamily<CEQDevice>::SLOTS;
