/*
 * Converts the limiter's threshold in dB and release in milliseconds to the DSP's linear threshold
 * and per-sample release factor, and back. ThresholdValue and ReleaseValue do the outward
 * conversion for Send, while ReadConfiguration inverts it with rounding. Threshold and release are
 * public, so changing them has no effect on the device until Send is called.
 */
#include "model/eq/HardLimiterFunction.h"

#include <array>
#include <bit>
#include <cmath>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/FilterDesign.h"

CHardLimiterFunction::CHardLimiterFunction() = default;

CHardLimiterFunction::CHardLimiterFunction(CSystem* system, CDevice* device, CDSP* owner,
                                           std::uint16_t functionId, std::uint16_t configIndex)
    : CDSPFunction(system, device, owner, UWM_HARD_LIMITER_CHANGED, functionId, configIndex) {}

// Exactly 0 dB maps to 0.96875 instead of 1.0, and a result that is not finite falls back to the
// same value.
float CHardLimiterFunction::ThresholdValue(double thresholdDb) {
    if (thresholdDb == 0.0) return ZERO_DB_THRESHOLD;
    const float value = DspFloat(DbToLinear(thresholdDb));
    return std::isfinite(value) ? value : ZERO_DB_THRESHOLD;
}

float CHardLimiterFunction::ReleaseValue(double releaseMs) {
    // 0 ms (or a time that is not one) releases at once.
    if (!(releaseMs > 0.0) || !std::isfinite(releaseMs)) return 1.0f;
    // 48 samples per millisecond: 1000 ms gives 2.2 / 48000, about 0.0000458. A shorter time gives
    // a larger factor.
    return DspFloat(2.2 / (48.0 * releaseMs));
}

void CHardLimiterFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    // The 0 dB threshold survives a round trip: 0.96875 is about -0.28 dB, which rounds to 0.
    const std::array<float, 3> values = image.Floats<3>(configIndex_);
    // A zero threshold reads as the bottom of its control, never as the one the object had.
    threshold = RoundTo(LinearToDbOr(values[0], THRESHOLD_FLOOR_DB), 0);
    // A zero (or garbage) release has no time; the object keeps the one it had.
    if (values[1] > 0.0f && std::isfinite(values[1]))
        release = RoundTo(2.2 / (48.0 * values[1]), 0);
    bypassed_ = bypassed;
    NotifyChanged();
}

void CHardLimiterFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    image.SetFloat(configIndex_, ZERO_DB_THRESHOLD);
    // The factor for 1000 ms, matching the initial value of release.
    image.SetFloat(configIndex_ + 1u, DspFloat(2.2 / 48000.0));
    // The third word is an integer switch, 1 for active and 0 for bypassed.
    image.SetValue(configIndex_ + 2u, bypassed ? 0 : 1);
}

int CHardLimiterFunction::Send() {
    std::lock_guard lock(lock_);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const std::array<ConfigSection, 1> sections{{{configIndex_, 3}}};
    // The third word is 1 even while bypassed; the bypass state goes to WriteSections separately
    // as bypassed_.
    const std::array<std::uint32_t, 3> values{
        std::bit_cast<std::uint32_t>(ThresholdValue(threshold)),
        std::bit_cast<std::uint32_t>(ReleaseValue(release)), 1};
    const int result = owner_->WriteSections(sections, values, bypassed_);
    if (result == 0) NotifyChanged();
    return result;
}

void CHardLimiterFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CHardLimiterFunction>(other);
    CDSPFunction::CopyValues(source);
    threshold = source.threshold;
    release = source.release;
}

void CHardLimiterFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CHardLimiterFunction>(other);
    CDSPFunction::CopyAll(source);
    threshold = source.threshold;
    release = source.release;
}

std::unique_ptr<CDSPFunction> CHardLimiterFunction::Clone() const {
    return CloneAs<CHardLimiterFunction>();
}
