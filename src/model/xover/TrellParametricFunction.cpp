/*
 * Holds one peaking band as frequency, gain, Q and form flag, together with the six raw values
 * that represent it on the device. Setting parameters designs the section, packs it and passes it
 * to the owner DSP; reading an image goes the other way and recovers the parameters from the
 * coefficients. Parameters and raw values are kept side by side under one lock, which must be
 * recursive because SetParams calls Send while holding it.
 */
#include "model/xover/TrellParametricFunction.h"

#include <bit>
#include <cmath>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/FilterDesign.h"
#include "model/xover/TrellPeakingDesign.h"

namespace {
// Output equals input: the single 1.0 passes the signal and the other coefficients add nothing.
constexpr PackedSection kPassThrough{0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

std::array<std::uint32_t, CTrellParametricFunction::VALUES> Packed(const PackedSection& section,
                                                                   int formFlag) {
    std::array<std::uint32_t, CTrellParametricFunction::VALUES> values{};
    // The five coefficients travel as raw float bits, while the sixth value is the form flag as a
    // plain integer.
    for (std::size_t i = 0; i < section.size(); ++i)
        values[i] = std::bit_cast<std::uint32_t>(section[i]);
    values[section.size()] = static_cast<std::uint32_t>(formFlag);
    return values;
}

PackedSection Design(double frequency, double gain, double q, int formFlag) {
    SectionCoefficients b;
    SectionCoefficients a;
    PeakingCoefficients(frequency, gain, q, formFlag, b, a);
    return PackSection(b, a);
}
}  // namespace

double CTrellParametricFunction::BandFrequency(std::uint16_t band) {
    // Bands lie one octave apart: band 0 gives 1000 * 2^(-16/3), about 24.8 Hz, and band 7 about
    // 3175 Hz.
    return 1000.0 * std::pow(2.0, (3.0 * band - 16.0) / 3.0);
}

CTrellParametricFunction::CTrellParametricFunction() = default;

CTrellParametricFunction::CTrellParametricFunction(CSystem* system, CDevice* device, CDSP* owner,
                                                   std::uint16_t section,
                                                   const std::array<std::uint16_t, 2>& indices,
                                                   std::uint16_t band, int defaultFormFlag)
    : CDSPFunction(system, device, owner, UWM_TRELL_PARAMETRIC_CHANGED, section, indices[0]),
      formFlag_(defaultFormFlag),
      defaultFormFlag_(defaultFormFlag),
      flagIndex_(indices[1]),
      band_(band) {}

void CTrellParametricFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    const std::array<float, 5> section = image.Floats<5>(configIndex_);
    // The bits are kept exactly as read, so GetSentValues matches the image even if no parameters
    // can be recovered from it.
    for (std::size_t i = 0; i < section.size(); ++i)
        values_[i] = std::bit_cast<std::uint32_t>(section[i]);
    values_[5] = image.Value(flagIndex_);
    formFlag_ = static_cast<int>(values_[5]);
    // Recovery needs the form flag, so that is read first. Coefficients that yield no parameters
    // show as a flat band at its default frequency.
    const TrellPeakingParams read =
        RecoverTrellParametric(section, formFlag_)
            .value_or(TrellPeakingParams{BandFrequency(band_), 0.0, DEFAULT_Q});
    frequency_ = read.frequency;
    gain_ = read.gain;
    q_ = read.q;
    bypassed_ = bypassed;
    NotifyChanged();
}

// Fills the image alone and leaves the object's own parameters untouched. The flag is written in
// both cases, also next to the pass-through section.
void CTrellParametricFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    const PackedSection section =
        bypassed ? kPassThrough : Design(BandFrequency(band_), 0.0, DEFAULT_Q, defaultFormFlag_);
    image.SetFloats(configIndex_, section);
    image.SetValue(flagIndex_, static_cast<std::uint32_t>(defaultFormFlag_));
}

int CTrellParametricFunction::Send() {
    std::lock_guard lock(lock_);
    // Computed before the owner check, so the values follow the parameters even without an owner
    // or after a failed update. Listeners are told just on success.
    values_ = Packed(Design(frequency_, gain_, q_, formFlag_), formFlag_);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int result = owner_->UpdateSection(functionId_, values_, bypassed_);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

// Leaves band, flag index and default flag alone, so the target keeps its place in the image;
// CopyAll replaces those too. The raw values are copied rather than designed anew, and nothing is
// sent.
void CTrellParametricFunction::CopyParams(const CTrellParametricFunction& other) {
    frequency_ = other.frequency_;
    gain_ = other.gain_;
    q_ = other.q_;
    formFlag_ = other.formFlag_;
    values_ = other.values_;
}

void CTrellParametricFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CTrellParametricFunction>(other);
    CDSPFunction::CopyValues(source);
    CopyParams(source);
}

void CTrellParametricFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CTrellParametricFunction>(other);
    CDSPFunction::CopyAll(source);
    CopyParams(source);
    defaultFormFlag_ = source.defaultFormFlag_;
    flagIndex_ = source.flagIndex_;
    band_ = source.band_;
}

std::unique_ptr<CDSPFunction> CTrellParametricFunction::Clone() const {
    return CloneAs<CTrellParametricFunction>();
}

void CTrellParametricFunction::SetParams(double frequency, double gain, double q, int formFlag) {
    std::lock_guard lock(lock_);
    // Unchanged parameters cause no bus traffic; the comparison is exact, without tolerance.
    if (frequency == frequency_ && gain == gain_ && q == q_ && formFlag == formFlag_) return;
    frequency_ = frequency;
    gain_ = gain;
    q_ = q;
    formFlag_ = formFlag;
    Send();
}

void CTrellParametricFunction::GetParams(double& frequency, double& gain, double& q,
                                         int& formFlag) const {
    // One lock around all four reads keeps them from mixing two settings.
    std::lock_guard lock(lock_);
    frequency = frequency_;
    gain = gain_;
    q = q_;
    formFlag = formFlag_;
}

std::array<std::uint32_t, CTrellParametricFunction::VALUES>
CTrellParametricFunction::GetSentValues() const {
    std::lock_guard lock(lock_);
    return values_;
}
