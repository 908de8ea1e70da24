#pragma once

#include "app/kit/FamilyAccess.h"
#include "bus/BusConstants.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellLinkTable.h"

// The crossover family for the page kit: four input and eight output slots (global channels
// 0-3 and 4-11), of which the R10 has 2 and 4, the R20 2 and 6, the R40 all.
template <>
struct DeviceFamily<CTrellDevice> {
    using State = CTrellDeviceState;
    static constexpr std::uint16_t CLASS = DEVICE_CLASS_XO;
    static constexpr ChannelCounts SLOTS{CTrellLinkTable::INPUTS, CTrellLinkTable::OUTPUTS,
                                         CTrellLinkTable::INPUTS, CTrellLinkTable::OUTPUTS};

    static State* StateOf(CTrellDevice& device) { return device.GetTrellState(); }
    static ChannelCounts CountsOf(const CTrellDevice& device) {
        return {SLOTS.inputSlots, SLOTS.outputSlots, device.GetInputCount(),
                device.GetOutputCount()};
    }
};

using TrellAccess = FamilyAccess<CTrellDevice>;
inline constexpr ChannelCounts TRELL_SLOTS = DeviceFamily<CTrellDevice>::SLOTS;
