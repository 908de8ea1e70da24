/*
 * Keeps one peaking band's frequency, gain and Q beside the four packed floats that stand for
 * them, and moves both between memory, a configuration image and the device. Reading recovers the
 * parameters from the floats; sending goes the other way, designing a section from the parameters
 * and packing it. Both address the band through GetBandIndex. Reading, sending, setting and
 * getting hold lock_, and listeners are notified after a read or a successful send.
 */
#include "model/ParametricFunction.h"

#include <cmath>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/PeakingDesign.h"

namespace {
constexpr double kDefaultCut = -20.0;
constexpr double kDefaultQ = 16.0;
}  // namespace

CParametricFunction::CParametricFunction() = default;

CParametricFunction::CParametricFunction(CSystem* system, CDevice* device, CDSP* owner,
                                         std::uint16_t functionId, std::uint16_t band,
                                         std::uint16_t configIndex)
    : CDSPFunction(system, device, owner, UWM_PARAMETRIC_CHANGED, functionId, configIndex),
      band_(band) {}

void CParametricFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    values_ = image.Floats<4>(GetBandIndex());
    const ParametricParams read = RecoverParametric(values_);
    frequency_ = read.frequency;
    gain_ = read.gain;
    q_ = read.q;
    bypassed_ = bypassed;
    NotifyChanged();
}

void CParametricFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    PackedParametric values{};
    if (!bypassed) {
        // Bands lie one octave apart: band 0 gives 1000 x 2^(-16/3), about 24.8 Hz, and band 9
        // gives 1000 x 2^(11/3), about 12699 Hz.
        const double f = 1000.0 * std::pow(2.0, (3.0 * band_ - 16.0) / 3.0);
        SectionCoefficients b;
        SectionCoefficients a;
        ParametricCoefficients(f, kDefaultCut, kDefaultQ, b, a);
        values = PackParametric(b, a);
    }
    image.SetFloats(GetBandIndex(), values);
}

int CParametricFunction::Send() {
    std::lock_guard lock(lock_);
    SectionCoefficients b;
    SectionCoefficients a;
    ParametricCoefficients(frequency_, gain_, q_, b, a);
    values_ = PackParametric(b, a);
    // values_ is already refreshed here, so an object without an owner still holds floats that
    // match its parameters.
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const ConfigSection section{GetBandIndex(), static_cast<std::uint16_t>(values_.size())};
    const int result = owner_->WriteSections({&section, 1}, FloatBits(values_), bypassed_);
    if (result == 0) NotifyChanged();
    return result;
}

void CParametricFunction::CopyParams(const CParametricFunction& other) {
    frequency_ = other.frequency_;
    gain_ = other.gain_;
    q_ = other.q_;
    values_ = other.values_;
}

void CParametricFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CParametricFunction>(other);
    CDSPFunction::CopyValues(source);
    CopyParams(source);
}

void CParametricFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CParametricFunction>(other);
    CDSPFunction::CopyAll(source);
    CopyParams(source);
    // GetBandIndex depends on band_, so this object now addresses the source's band; CopyValues
    // leaves band_ alone and keeps its own place.
    band_ = source.band_;
}

std::unique_ptr<CDSPFunction> CParametricFunction::Clone() const {
    return CloneAs<CParametricFunction>();
}

void CParametricFunction::SetParams(double frequency, double gain, double q) {
    std::lock_guard lock(lock_);
    if (frequency == frequency_ && gain == gain_ && q == q_) return;
    frequency_ = frequency;
    gain_ = gain;
    q_ = q;
    // Send locks lock_ again on the same thread, so lock_ has to be a recursive mutex.
    Send();
}

void CParametricFunction::GetParams(double& frequency, double& gain, double& q) const {
    std::lock_guard lock(lock_);
    frequency = frequency_;
    gain = gain_;
    q = q_;
}
