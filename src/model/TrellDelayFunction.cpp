/*
 * Holds a channel's delay and align delay and, on sending, moves linked channels along. Each Send
 * limits its own value, takes the difference to the one in the device state, applies it to the
 * other members' functions and to the state's copies, then sends one frame naming the members.
 * Linked channels thus keep their offsets until a limit stops one of them. ReadConfiguration takes
 * its value from the device state, so that has to be filled beforehand.
 */
#include "model/TrellDelayFunction.h"

#include <algorithm>
#include <vector>

#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/TrellDeviceState.h"
#include "model/TrellLinkTable.h"

namespace {
constexpr int ID_DELAY = 21;
constexpr int ID_ALIGN = 26;
}  // namespace

CTrellDelayFunction::CTrellDelayFunction() : CTrellLevelFunction(false) {}

CTrellDelayFunction::CTrellDelayFunction(CSystem* system, CDevice* device, CDSP* owner,
                                         std::uint16_t section, std::uint16_t channel)
    : CTrellLevelFunction(false, system, device, owner, UWM_DEVICE_STATE_CHANGED, section,
                          channel) {}

void CTrellDelayFunction::ReadConfiguration(const ConfigImage& /*image*/, bool /*bypassed*/) {
    std::lock_guard lock(lock_);
    // The image plays no part. Without a device state the delay stays as it is, but the bypass is
    // still cleared and the notice still goes out.
    if (CTrellDeviceState* state = State()) delay_ = state->GetDelay(configIndex_);
    bypassed_ = false;
    NotifyChanged();
}

int CTrellDelayFunction::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    const std::int32_t v = std::clamp(delay_.load(), 0, MAX_DELAY);
    delay_ = v;
    // Has to be taken before the loop, which overwrites the state's value for c. With 100 stored
    // and 150 asked for, d is 50 and a follower at 30 goes to 80. In 64 bits the difference of two
    // 32-bit values cannot overflow.
    const std::int64_t d = std::int64_t{v} - state->GetDelay(c);
    const std::vector<int> members = Group(c, ID_DELAY);
    // The frame holds the number of members, their channel numbers, then v as two words, high word
    // first. It carries the new value of c and not the difference.
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(members.size())};
    for (int m : members) {
        if (m != c) {
            if (auto* follower = Member<CTrellDelayFunction>(m, ID_DELAY))
                Shift(follower->delay_, d, 0, MAX_DELAY);
        }
        // Done for c as well, where the stored value plus d is v itself.
        state->StoreDelay(m, static_cast<std::int32_t>(
                                 std::clamp<std::int64_t>(state->GetDelay(m) + d, 0, MAX_DELAY)));
        payload.push_back(static_cast<std::uint16_t>(m));
    }
    payload.push_back(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16));
    payload.push_back(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFF));
    const int result = SendFrame(OP_XO_SET_DELAY, payload);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

void CTrellDelayFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CTrellDelayFunction>(other);
    CDSPFunction::CopyValues(source);
    // The device state is not touched here, so a later Send finds the copied delay's difference to
    // it and moves the group by that much.
    delay_ = source.delay_.load();
}

void CTrellDelayFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CTrellDelayFunction>(other);
    CDSPFunction::CopyAll(source);
    delay_ = source.delay_.load();
}

std::unique_ptr<CDSPFunction> CTrellDelayFunction::Clone() const {
    return CloneAs<CTrellDelayFunction>();
}

void CTrellDelayFunction::SetDelay(std::int32_t samples) {
    std::lock_guard lock(lock_);
    if (samples == delay_.load()) return;
    delay_ = samples;
    // Send brings the value into range. It takes lock_ a second time on this thread, so the mutex
    // has to be recursive.
    Send();
}

CTrellDelayLink::CTrellDelayLink() : CTrellLevelFunction(false) {}

CTrellDelayLink::CTrellDelayLink(CSystem* system, CDevice* device, CDSP* owner,
                                 std::uint16_t section, std::uint16_t channel)
    : CTrellLevelFunction(false, system, device, owner, UWM_DEVICE_STATE_CHANGED, section,
                          channel) {}

void CTrellDelayLink::ReadConfiguration(const ConfigImage& /*image*/, bool /*bypassed*/) {
    std::lock_guard lock(lock_);
    if (CTrellDeviceState* state = State()) align_ = state->GetAlignDelay(configIndex_);
    bypassed_ = false;
    NotifyChanged();
}

int CTrellDelayLink::Send() {
    std::lock_guard lock(lock_);
    CTrellDeviceState* state = State();
    if (state == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int c = configIndex_;
    // The value is unsigned, so an upper limit is enough.
    const auto v = std::min(align_.load(), MAX_ALIGN);
    align_ = v;
    // Inputs have no align delay: the frame then names no channel.
    std::vector<int> members;
    // For an input the loop below does not run: the state keeps its value and the frame is just 0
    // and v.
    if (!CTrellLinkTable::IsInput(c)) members = Group(c, ID_ALIGN);
    // Worked out as int so that it can be negative: 40 asked for with 100 stored gives -60, and a
    // follower stored at 50 stops at 0.
    const int d = v - state->GetAlignDelay(c);
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(members.size())};
    for (int m : members) {
        if (m != c) {
            if (auto* follower = Member<CTrellDelayLink>(m, ID_ALIGN))
                Shift(follower->align_, d, 0, MAX_ALIGN);
        }
        state->StoreAlignDelay(m, static_cast<std::uint16_t>(
                                      std::clamp(state->GetAlignDelay(m) + d, 0, int{MAX_ALIGN})));
        payload.push_back(static_cast<std::uint16_t>(m));
    }
    // A single word, where the delay of CTrellDelayFunction needs two.
    payload.push_back(v);
    const int result = SendFrame(OP_XO_ALIGN_DELAY, payload);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

void CTrellDelayLink::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CTrellDelayLink>(other);
    CDSPFunction::CopyValues(source);
    align_ = source.align_.load();
}

void CTrellDelayLink::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CTrellDelayLink>(other);
    CDSPFunction::CopyAll(source);
    align_ = source.align_.load();
}

std::unique_ptr<CDSPFunction> CTrellDelayLink::Clone() const { return CloneAs<CTrellDelayLink>(); }

void CTrellDelayLink::SetAlignDelay(std::uint16_t samples) {
    std::lock_guard lock(lock_);
    if (samples == align_.load()) return;
    align_ = samples;
    Send();
}
