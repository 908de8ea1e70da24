/*
 * Holds a channel's gain and polarity and carries a change over to linked channels. Both Send
 * methods set the other members' function objects themselves, then make one call on the device
 * state, whose result they return. The gain is passed on as a difference, so linked channels keep
 * their offsets within the limits; the polarity is passed on as it is, so they end up equal.
 * ReadConfiguration reads the device state and not the image, so the state has to be filled first.
 */
#include "model/TrellGainFunction.h"

#include <algorithm>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/TrellDeviceState.h"

namespace {
constexpr int ID_GAIN = 17;
constexpr int ID_POLARITY = 27;
}  // namespace

CTrellGainFunction::CTrellGainFunction() : CTrellLevelFunction(false) {}

CTrellGainFunction::CTrellGainFunction(CSystem* system, CDevice* device, CDSP* owner,
                                       std::uint16_t section, std::uint16_t channel)
    : CTrellLevelFunction(false, system, device, owner, UWM_GAIN_CHANGED, section, channel) {}

void CTrellGainFunction::ReadConfiguration(const ConfigImage& /*image*/, bool /*bypassed*/) {
    std::lock_guard lock(lock_);
    // configIndex_ serves as the channel number in the device state. Without a state the gain
    // keeps its value.
    if (CTrellDeviceState* state = State()) gain_ = state->GetGain(configIndex_);
    bypassed_ = false;
    NotifyChanged();
}

int CTrellGainFunction::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    const auto v = std::clamp(gain_.load(), MIN_GAIN, MAX_GAIN);
    gain_ = v;
    // Has to be read before ShiftGain, which moves the state's gains. In tenths of a dB, 0 stored
    // and -30 asked for give -30, and a follower at 15 goes to -15, limits permitting.
    const int d = v - state->GetGain(c);
    for (int m : Group(c, ID_GAIN)) {
        // gain_ already holds the new value; shifting it by d would apply the change twice.
        if (m == c) continue;
        if (auto* follower = Member<CTrellGainFunction>(m, ID_GAIN))
            Shift(follower->gain_, d, MIN_GAIN, MAX_GAIN);
    }
    // The state moves its own copies of the group's gains and sends the gain block.
    return state->ShiftGain(c, v);
}

void CTrellGainFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CTrellGainFunction>(other);
    CDSPFunction::CopyValues(source);
    // Sets the field but not the device state, so the next Send shifts the group by the difference
    // between the two.
    gain_ = source.gain_.load();
}

void CTrellGainFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CTrellGainFunction>(other);
    CDSPFunction::CopyAll(source);
    gain_ = source.gain_.load();
}

std::unique_ptr<CDSPFunction> CTrellGainFunction::Clone() const {
    return CloneAs<CTrellGainFunction>();
}

void CTrellGainFunction::SetGain(std::int16_t tenthsDb) {
    std::lock_guard lock(lock_);
    // The comparison is with the value as given; Send limits it afterwards, under the same lock_
    // taken once more.
    if (tenthsDb == gain_.load()) return;
    gain_ = tenthsDb;
    Send();
}

CTrellPolarityFunction::CTrellPolarityFunction() : CTrellLevelFunction(false) {}

// Polarity changes are announced under the gain's message, so whoever handles UWM_GAIN_CHANGED has
// to refresh both.
CTrellPolarityFunction::CTrellPolarityFunction(CSystem* system, CDevice* device, CDSP* owner,
                                               std::uint16_t section, std::uint16_t channel)
    : CTrellLevelFunction(false, system, device, owner, UWM_GAIN_CHANGED, section, channel) {}

void CTrellPolarityFunction::ReadConfiguration(const ConfigImage& /*image*/, bool /*bypassed*/) {
    std::lock_guard lock(lock_);
    if (CTrellDeviceState* state = State()) inverted_ = state->IsInverted(configIndex_);
    bypassed_ = false;
    NotifyChanged();
}

int CTrellPolarityFunction::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    // Loaded once, so that the followers and the state are given the same value.
    const bool inverted = inverted_.load();
    for (int m : Group(c, ID_POLARITY)) {
        if (m == c) continue;
        // An assignment and not a toggle: a follower that is already inverted stays so when c
        // becomes inverted.
        if (auto* follower = Member<CTrellPolarityFunction>(m, ID_POLARITY))
            follower->inverted_ = inverted;
    }
    return state->SetPolarity(c, inverted);
}

void CTrellPolarityFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CTrellPolarityFunction>(other);
    CDSPFunction::CopyValues(source);
    inverted_ = source.inverted_.load();
}

void CTrellPolarityFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CTrellPolarityFunction>(other);
    CDSPFunction::CopyAll(source);
    inverted_ = source.inverted_.load();
}

std::unique_ptr<CDSPFunction> CTrellPolarityFunction::Clone() const {
    return CloneAs<CTrellPolarityFunction>();
}

void CTrellPolarityFunction::SetInverted(bool inverted) {
    std::lock_guard lock(lock_);
    // Setting the present value again sends nothing and so does not bring differing followers into
    // line; a direct Send does.
    if (inverted == inverted_.load()) return;
    inverted_ = inverted;
    Send();
}
