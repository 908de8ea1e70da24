/*
 * Gives the single-value functions their shared bypass rule, their way to the device and its
 * state, and the lookup of linked channels. A derived Send typically asks Group for the channels,
 * reaches each one's object through Member and passes its payload to SendFrame.
 */
#include "model/xover/TrellLevelFunction.h"

#include "model/xover/TrellDSP.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellLinkTable.h"

CTrellLevelFunction::CTrellLevelFunction(bool bypassable) : bypassable_(bypassable) {
    if (!bypassable_) bypassed_ = false;
}

CTrellLevelFunction::CTrellLevelFunction(bool bypassable, CSystem* system, CDevice* device,
                                         CDSP* owner, std::uint32_t changeMessage,
                                         std::uint16_t functionId, std::uint16_t configIndex)
    : CDSPFunction(system, device, owner, changeMessage, functionId, configIndex),
      bypassable_(bypassable) {
    if (!bypassable_) bypassed_ = false;
}

void CTrellLevelFunction::SetBypass(bool bypassed) {
    if (bypassable_) {
        CDSPFunction::SetBypass(bypassed);
        return;
    }
    std::lock_guard lock(lock_);
    bypassed_ = false;
}

// Null for a value holder without a device, and also for a device of another class; State and
// Group both check for it.
CTrellDevice* CTrellLevelFunction::Trell() const { return dynamic_cast<CTrellDevice*>(device_); }

CTrellDeviceState* CTrellLevelFunction::State() const {
    CTrellDevice* trell = Trell();
    return trell != nullptr ? trell->GetTrellState() : nullptr;
}

// Without a device the mask is just the channel's own bit, so channel 5 gives {5}. A number that
// is no channel gives an empty list.
std::vector<int> CTrellLevelFunction::Group(int channel, int id) const {
    if (!CTrellLinkTable::IsChannel(channel)) return {};
    CTrellDevice* trell = Trell();
    const std::uint8_t linked = trell != nullptr ? trell->GetLinkMask(channel, id) : 0;
    return CTrellLinkTable::Members(
        channel, static_cast<std::uint8_t>(linked | CTrellLinkTable::OwnBit(channel)));
}

// Null when the owner is absent or no CTrellDSP, which Member passes on, so callers must check.
CDSPFunction* CTrellLevelFunction::MemberFunction(int globalChannel, int id) const {
    const auto* container = dynamic_cast<const CTrellDSP*>(owner_);
    return container != nullptr ? container->FindGlobal(globalChannel, id) : nullptr;
}

int CTrellLevelFunction::SendFrame(std::uint16_t opcode,
                                   std::span<const std::uint16_t> payload) const {
    return CTrellDSP::SendFrame(system_, device_, opcode, payload);
}
