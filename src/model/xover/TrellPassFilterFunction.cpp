/*
 * Holds the type, order and frequency of a crossover pass filter and turns them into the 22 words
 * its DSP section takes. Values() is the one place that builds these words: Send() uses it for the
 * current parameters and DefaultConfiguration() for the defaults. ReadConfiguration() goes the
 * other way, but takes the parameters from the parameter word and the frequency, not from the
 * biquads. The state shared by reading, sending and the getters is guarded by lock_. The high-pass
 * and low-pass classes differ only in kind, change message and default frequency.
 */
#include "model/xover/TrellPassFilterFunction.h"

#include <bit>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"

namespace {
constexpr std::size_t BIQUAD_VALUES = 5 * kTrellPassSections;
// The 1.0 is b0, in fourth place; b1, b2 and both feedback terms are 0.
constexpr PackedSection kPassThrough{0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

// Type in the upper half, order in the lower: type 2 with order 4 gives 0x00020004.
// ReadConfiguration splits the word the same way.
constexpr std::uint32_t ParamWord(int type, int order) {
    return static_cast<std::uint32_t>(type) * 65536u + static_cast<std::uint32_t>(order);
}
}  // namespace

// Order and frequency change places on the way to the base class. Both are numbers, so a mix-up
// would still compile.
CTrellPassFilterFunction::CTrellPassFilterFunction(PassKind kind, int type, double frequency,
                                                   int order)
    : CPassFilterParams(kind, type, order, frequency),
      defaultFrequency_(frequency),
      defaultType_(type),
      defaultOrder_(order) {}

CTrellPassFilterFunction::CTrellPassFilterFunction(PassKind kind, CSystem* system, CDevice* device,
                                                   CDSP* owner, std::uint32_t changeMessage,
                                                   std::uint16_t section,
                                                   const std::array<std::uint16_t, 2>& indices,
                                                   int type, double frequency, int order)
    : CPassFilterParams(kind, type, order, frequency, system, device, owner, changeMessage, section,
                        indices[0]),
      paramIndex_(indices[1]),
      defaultFrequency_(frequency),
      defaultType_(type),
      defaultOrder_(order) {}

// Takes the parameters as arguments instead of reading the members, so that the const
// DefaultConfiguration can build the default words without touching the current settings. Words 0
// to 19 are the biquads, five to a section, word 20 is the parameter word and word 21 the
// frequency.
std::array<std::uint32_t, CTrellPassFilterFunction::VALUES> CTrellPassFilterFunction::Values(
    int type, int order, double frequency) const {
    const TrellPassSections sections = DesignTrellPassFilter(kind_, type, order, frequency);
    std::array<std::uint32_t, VALUES> values{};
    for (std::size_t s = 0; s < kTrellPassSections; ++s) {
        const PackedSection packed = PackSection(sections.b[s], sections.a[s]);
        for (std::size_t i = 0; i < packed.size(); ++i)
            values[5 * s + i] = std::bit_cast<std::uint32_t>(packed[i]);
    }
    values[BIQUAD_VALUES] = ParamWord(type, order);
    values[BIQUAD_VALUES + 1] = std::bit_cast<std::uint32_t>(static_cast<float>(frequency));
    return values;
}

void CTrellPassFilterFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    for (std::size_t i = 0; i < BIQUAD_VALUES; ++i) values_[i] = image.Value(configIndex_ + i);
    values_[BIQUAD_VALUES] = image.Value(paramIndex_);
    values_[BIQUAD_VALUES + 1] = image.Value(paramIndex_ + 1u);
    const std::uint32_t word = values_[BIQUAD_VALUES];
    // Neither half is checked here. A type or order the design does not know is kept as read and
    // yields four pass-through sections.
    type_ = static_cast<int>(word >> 16);
    order_ = static_cast<int>(word & 0xFFFF);
    // A zeroed image holds 0 Hz, from which no glide could ever move.
    const double f = std::bit_cast<float>(values_[BIQUAD_VALUES + 1]);
    // NaN fails both comparisons and so also gives the default. Only frequency_ is replaced:
    // values_ keeps the word as read until the next Send().
    frequency_ = f >= kReadBackMinFrequency && f <= kReadBackMaxFrequency ? f : defaultFrequency_;
    bypassed_ = bypassed;
    NotifyChanged();
}

void CTrellPassFilterFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    std::array<std::uint32_t, VALUES> values =
        Values(defaultType_, defaultOrder_, defaultFrequency_);
    // Only the 20 biquad words are replaced. The parameter word and the frequency still describe
    // the default design, so reading a bypassed image back restores the filter's settings.
    if (bypassed) {
        for (std::size_t s = 0; s < kTrellPassSections; ++s) {
            for (std::size_t i = 0; i < kPassThrough.size(); ++i)
                values[5 * s + i] = std::bit_cast<std::uint32_t>(kPassThrough[i]);
        }
    }
    for (std::size_t i = 0; i < BIQUAD_VALUES; ++i) image.SetValue(configIndex_ + i, values[i]);
    image.SetValue(paramIndex_, values[BIQUAD_VALUES]);
    image.SetValue(paramIndex_ + 1u, values[BIQUAD_VALUES + 1]);
}

// Rebuilds the words before looking at the owner, so a value holder without one still ends up with
// words that match its parameters, although the call returns RESULT_TIMEOUT.
int CTrellPassFilterFunction::Send() {
    std::lock_guard lock(lock_);
    values_ = Values(type_, order_, frequency_);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    // The words carry the real design even when bypassed; the bypass state goes along as a
    // separate argument. Listeners are notified only after a successful transfer.
    const int result = owner_->UpdateSection(functionId_, values_, bypassed_);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

// The base class calls cannot reach the members declared in this class, so these are copied one by
// one. A new member needs a line here, or clones and copies may lose it.
void CTrellPassFilterFunction::CopyAll(const CDSPFunction& other) {
    const CTrellPassFilterFunction& source = SameKind(other);
    CDSPFunction::CopyAll(source);
    CopyParams(source);
    paramIndex_ = source.paramIndex_;
    defaultFrequency_ = source.defaultFrequency_;
    defaultType_ = source.defaultType_;
    defaultOrder_ = source.defaultOrder_;
}

// Designs afresh from the parameters instead of unpacking values_, so the result has double
// precision, the signs of a1 and a2 are not flipped, and bypass has no influence. Section s starts
// at index 3s in both arrays.
void CTrellPassFilterFunction::GetCoefficients(Coefficients& b, Coefficients& a) const {
    std::lock_guard lock(lock_);
    const TrellPassSections sections = DesignTrellPassFilter(kind_, type_, order_, frequency_);
    for (std::size_t s = 0; s < kTrellPassSections; ++s) {
        for (std::size_t i = 0; i < 3; ++i) {
            b[3 * s + i] = sections.b[s][i];
            a[3 * s + i] = sections.a[s][i];
        }
    }
}

std::array<std::uint32_t, CTrellPassFilterFunction::VALUES>
CTrellPassFilterFunction::GetSentValues() const {
    std::lock_guard lock(lock_);
    return values_;
}

CTrellHighPassFunction::CTrellHighPassFunction()
    : CTrellPassFilterFunction(PassKind::HighPass, PASS_LINKWITZ_RILEY, 50.0, 4) {}

CTrellHighPassFunction::CTrellHighPassFunction(CSystem* system, CDevice* device, CDSP* owner,
                                               std::uint16_t section,
                                               const std::array<std::uint16_t, 2>& indices,
                                               int type, double frequency, int order)
    : CTrellPassFilterFunction(PassKind::HighPass, system, device, owner, UWM_HIGH_PASS_CHANGED,
                               section, indices, type, frequency, order) {}

std::unique_ptr<CDSPFunction> CTrellHighPassFunction::Clone() const {
    return CloneAs<CTrellHighPassFunction>();
}

CTrellLowPassFunction::CTrellLowPassFunction()
    : CTrellPassFilterFunction(PassKind::LowPass, PASS_LINKWITZ_RILEY, 1000.0, 4) {}

CTrellLowPassFunction::CTrellLowPassFunction(CSystem* system, CDevice* device, CDSP* owner,
                                             std::uint16_t section,
                                             const std::array<std::uint16_t, 2>& indices, int type,
                                             double frequency, int order)
    : CTrellPassFilterFunction(PassKind::LowPass, system, device, owner, UWM_LOW_PASS_CHANGED,
                               section, indices, type, frequency, order) {}

std::unique_ptr<CDSPFunction> CTrellLowPassFunction::Clone() const {
    return CloneAs<CTrellLowPassFunction>();
}
