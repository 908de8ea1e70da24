/*
 * Holds two channel gains in dB and converts them to and from the linear factors in the DSP's
 * configuration. SetGains stores new values and sends them at once; ReadConfiguration goes the
 * other way and fills the fields from an image. Windows are notified after a read or a successful
 * write.
 */
#include "model/eq/GainFunction.h"

#include <array>
#include <bit>
#include <cmath>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/FilterDesign.h"

CGainFunction::CGainFunction() { bypassed_ = false; }

CGainFunction::CGainFunction(CSystem* system, CDevice* device, CDSP* owner,
                             std::uint16_t functionId, std::uint16_t configIndex)
    : CDSPFunction(system, device, owner, UWM_GAIN_CHANGED, functionId, configIndex) {
    bypassed_ = false;
}

void CGainFunction::ReadConfiguration(const ConfigImage& image, bool /*bypassed*/) {
    std::lock_guard lock(lock_);
    const std::array<float, 2> values = image.Floats<2>(configIndex_);
    // A zero factor silences the channel: it reads as the bottom of the fader, never as the
    // level the object had before.
    first_ = RoundTo(LinearToDbOr(values[0], FLOOR_DB), 1);
    second_ = RoundTo(LinearToDbOr(values[1], FLOOR_DB), 1);
    NotifyChanged();
}

// A factor of 1.0 is 0 dB, so the default passes the signal unchanged. The bypass argument has no
// effect here.
void CGainFunction::DefaultConfiguration(ConfigImage& image, bool /*bypassed*/) const {
    const std::array<float, 2> unity{1.0f, 1.0f};
    image.SetFloats(configIndex_, unity);
}

// Without an owner there is nowhere to write, which is reported as a timeout. The section length
// of 2 must match the number of values.
int CGainFunction::Send() {
    std::lock_guard lock(lock_);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const std::array<ConfigSection, 1> sections{{{configIndex_, 2}}};
    // The words carry the raw bits of the floats, not rounded integers: 1.0f goes out as
    // 0x3F800000.
    const std::array<std::uint32_t, 2> values{
        std::bit_cast<std::uint32_t>(DspFloat(DbToLinear(first_))),
        std::bit_cast<std::uint32_t>(DspFloat(DbToLinear(second_)))};
    // Written as an active block whatever the flag says: the gain is never bypassed.
    const int result = owner_->WriteSections(sections, values, false);
    if (result == 0) NotifyChanged();
    return result;
}

// Send takes lock_ again while it is held here, so the lock has to be recursive.
void CGainFunction::SetGains(double first, double second) {
    std::lock_guard lock(lock_);
    first_ = first;
    second_ = second;
    Send();
}

void CGainFunction::GetGains(double& first, double& second) const {
    std::lock_guard lock(lock_);
    first = first_;
    second = second_;
}

// other must be a CGainFunction. The base class copies its own part first, then the gains follow.
void CGainFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CGainFunction>(other);
    CDSPFunction::CopyValues(source);
    first_ = source.first_;
    second_ = source.second_;
}

void CGainFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CGainFunction>(other);
    CDSPFunction::CopyAll(source);
    first_ = source.first_;
    second_ = source.second_;
}

std::unique_ptr<CDSPFunction> CGainFunction::Clone() const { return CloneAs<CGainFunction>(); }
