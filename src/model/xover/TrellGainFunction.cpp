/*
 * Sends a channel's gain or polarity through the shared device state and keeps linked channels in
 * step. Each Send first updates the function objects of the other group members, then makes one
 * call on the state, which does the transfer for the group. Gains move by a difference, while
 * polarity is copied as it is.
 */
#include "model/xover/TrellGainFunction.h"

#include <algorithm>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDeviceState.h"

namespace {
// These ids select both the link group and the member objects to update, so the two lookups must
// use the same one.
constexpr int ID_GAIN = 17;
constexpr int ID_POLARITY = 27;
}  // namespace

CTrellGainFunction::CTrellGainFunction() = default;

CTrellGainFunction::CTrellGainFunction(CSystem* system, CDevice* device, CDSP* owner,
                                       std::uint16_t section, std::uint16_t channel)
    : CTrellValueFunction(system, device, owner, UWM_GAIN_CHANGED, section, channel) {}

std::int16_t CTrellGainFunction::StateValue(const CTrellDeviceState& state) const {
    return state.GetGain(configIndex_);
}

int CTrellGainFunction::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    const auto v = std::clamp(value_.load(), MIN_GAIN, MAX_GAIN);
    value_ = v;
    // Measured against the state's gain, so it must be taken before ShiftGain changes that. With
    // the state at -100 and a request of 200, the value is clamped to 150 and the difference is
    // 250; a follower at -300 goes to -50.
    const int d = v - state->GetGain(c);
    for (int m : Group(c, ID_GAIN)) {
        if (m == c) continue;
        // A group member without such a function object is passed over.
        if (auto* follower = Member<CTrellGainFunction>(m, ID_GAIN))
            Shift(follower->value_, d, MIN_GAIN, MAX_GAIN);
    }
    // The state moves its own copies of the group's gains and sends the gain block.
    return state->ShiftGain(c, v);
}

void CTrellGainFunction::SetGain(std::int16_t tenthsDb) { Change(tenthsDb); }

CTrellPolarityFunction::CTrellPolarityFunction() = default;

CTrellPolarityFunction::CTrellPolarityFunction(CSystem* system, CDevice* device, CDSP* owner,
                                               std::uint16_t section, std::uint16_t channel)
    : CTrellValueFunction(system, device, owner, UWM_GAIN_CHANGED, section, channel) {}

bool CTrellPolarityFunction::StateValue(const CTrellDeviceState& state) const {
    return state.IsInverted(configIndex_);
}

int CTrellPolarityFunction::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    const bool inverted = value_.load();
    // Followers take the edited channel's flag itself and are not toggled, so a group with mixed
    // polarities ends up uniform.
    for (int m : Group(c, ID_POLARITY)) {
        if (m == c) continue;
        if (auto* follower = Member<CTrellPolarityFunction>(m, ID_POLARITY))
            follower->value_ = inverted;
    }
    return state->SetPolarity(c, inverted);
}

void CTrellPolarityFunction::SetInverted(bool inverted) { Change(inverted); }
