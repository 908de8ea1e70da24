/*
 * Sends a changed delay or align delay and moves the linked channels along by the same difference.
 * Both Send methods work alike under the function's lock: they clamp the new value, compare it
 * with the device state, shift the followers' values and the stored delays by the difference, send
 * one frame with the member channels and the edited channel's value, and notify on success. The
 * state is thus changed before the device has answered.
 */
#include "model/xover/TrellDelayFunction.h"

#include <algorithm>
#include <vector>

#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellLinkTable.h"

namespace {
constexpr int ID_DELAY = 21;
constexpr int ID_ALIGN = 26;
}  // namespace

CTrellDelayFunction::CTrellDelayFunction() = default;

CTrellDelayFunction::CTrellDelayFunction(CSystem* system, CDevice* device, CDSP* owner,
                                         std::uint16_t section, std::uint16_t channel)
    : CTrellValueFunction(system, device, owner, UWM_DEVICE_STATE_CHANGED, section, channel) {}

std::int32_t CTrellDelayFunction::StateValue(const CTrellDeviceState& state) const {
    return state.GetDelay(configIndex_);
}

int CTrellDelayFunction::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    const std::int32_t v = std::clamp(value_.load(), 0, MAX_DELAY);
    value_ = v;
    // Must be taken before the loop changes the state. A channel going from 100 to 150 gives 50; a
    // member at 23980 then stops at 24000, and going back by 50 takes it to 23950, so the limits
    // can alter the distance between members.
    const std::int64_t d = std::int64_t{v} - state->GetDelay(c);
    const std::vector<int> members = Group(c, ID_DELAY);
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(members.size())};
    for (int m : members) {
        if (m != c) {
            if (auto* follower = Member<CTrellDelayFunction>(m, ID_DELAY))
                Shift(follower->value_, d, 0, MAX_DELAY);
        }
        // This covers the edited channel too, whose stored delay plus d is exactly v.
        state->StoreDelay(m, static_cast<std::int32_t>(
                                 std::clamp<std::int64_t>(state->GetDelay(m) + d, 0, MAX_DELAY)));
        payload.push_back(static_cast<std::uint16_t>(m));
    }
    // High word first, unlike the values in a section write: 24000 goes out as 0, 0x5DC0.
    payload.push_back(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16));
    payload.push_back(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFF));
    const int result = SendFrame(OP_XO_SET_DELAY, payload);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

// The range is applied in Send, so 30000 is accepted here and goes out as 24000.
void CTrellDelayFunction::SetDelay(std::int32_t samples) { Change(samples); }

CTrellDelayLink::CTrellDelayLink() = default;

CTrellDelayLink::CTrellDelayLink(CSystem* system, CDevice* device, CDSP* owner,
                                 std::uint16_t section, std::uint16_t channel)
    : CTrellValueFunction(system, device, owner, UWM_DEVICE_STATE_CHANGED, section, channel) {}

std::uint16_t CTrellDelayLink::StateValue(const CTrellDeviceState& state) const {
    return state.GetAlignDelay(configIndex_);
}

int CTrellDelayLink::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    const auto v = std::min(value_.load(), MAX_ALIGN);
    value_ = v;
    // Inputs have no align delay: the frame then names no channel.
    std::vector<int> members;
    if (!CTrellLinkTable::IsInput(c)) members = Group(c, ID_ALIGN);
    // Computed as int, so a decrease is negative: 100 against a stored 300 gives -200.
    const int d = v - state->GetAlignDelay(c);
    // For an input the payload is just 0 and the value, and no stored align delay changes.
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(members.size())};
    for (int m : members) {
        if (m != c) {
            if (auto* follower = Member<CTrellDelayLink>(m, ID_ALIGN))
                Shift(follower->value_, d, 0, MAX_ALIGN);
        }
        state->StoreAlignDelay(m, static_cast<std::uint16_t>(
                                      std::clamp(state->GetAlignDelay(m) + d, 0, int{MAX_ALIGN})));
        payload.push_back(static_cast<std::uint16_t>(m));
    }
    payload.push_back(v);
    const int result = SendFrame(OP_XO_ALIGN_DELAY, payload);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

void CTrellDelayLink::SetAlignDelay(std::uint16_t samples) { Change(samples); }
