/*
 * Connects the pass-filter design to configuration images and the device. Type, order and cut-off
 * are the source for sending: they are designed into two sections, packed into ten floats and
 * written together with a type word. Reading takes the type word first, since it selects the rule
 * that recovers the cut-off from the floats. The high-pass and low-pass classes add their kind,
 * fallback frequency and change message to this shared path.
 */
#include "model/PassFilterFunction.h"

#include <algorithm>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"

namespace {

// These two go into default images. The classes' DEFAULT_FREQUENCY values, 100 and 20000 Hz, are
// separate: they set a new object's cut-off and replace an unreadable one.
constexpr double kDefaultHighPass = 50.0;
constexpr double kDefaultLowPass = 19000.0;

// Type 2 with order 4 gives 0x00020004. The order must fit in 16 bits, or it would spill into the
// type.
constexpr std::uint32_t TypeWordOf(int type, int order) {
    return (static_cast<std::uint32_t>(type) << 16) + static_cast<std::uint32_t>(order);
}

std::array<float, 10> Pack(const PassFilterSections& sections) {
    std::array<float, 10> values{};
    for (std::size_t s = 0; s < 2; ++s) {
        const PackedSection packed = PackSection(sections.b[s], sections.a[s]);
        // Section s starts at element 5 s, the layout RecoverPassFilterFrequency expects.
        std::copy(packed.begin(), packed.end(), values.begin() + 5 * static_cast<long>(s));
    }
    return values;
}

}  // namespace

CPassFilterFunction::CPassFilterFunction(PassKind kind, double defaultFrequency)
    : CPassFilterParams(kind, DEFAULT_TYPE, DEFAULT_ORDER, defaultFrequency),
      defaultFrequency_(defaultFrequency) {}

CPassFilterFunction::CPassFilterFunction(PassKind kind, double defaultFrequency, CSystem* system,
                                         CDevice* device, CDSP* owner, std::uint32_t changeMessage,
                                         std::uint16_t functionId,
                                         const std::array<std::uint16_t, 2>& indices)
    : CPassFilterParams(kind, DEFAULT_TYPE, DEFAULT_ORDER, defaultFrequency, system, device, owner,
                        changeMessage, functionId, indices[0]),
      defaultFrequency_(defaultFrequency),
      typeWordIndex_(indices[1]) {}

std::uint32_t CPassFilterFunction::TypeWord() const { return TypeWordOf(type_, order_); }

void CPassFilterFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    values_ = image.Floats<10>(configIndex_);
    const std::uint32_t word = image.Value(typeWordIndex_);
    // The inverse of TypeWordOf: 0x00010003 gives order 3 and type 1, Bessel.
    order_ = static_cast<int>(word & 0xFFFF);
    type_ = static_cast<int>(word >> 16);
    // An image the rules cannot read (zeros, garbage) leaves a usable frequency: the class's
    // own default, so glides and designs that start from it stay finite.
    frequency_ =
        RecoverPassFilterFrequency(kind_, type_, order_, values_).value_or(defaultFrequency_);
    bypassed_ = bypassed;
    NotifyChanged();
}

void CPassFilterFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    // In the order -a1, -a2, b1, b0, b2 the ones at elements 3 and 8 are each section's b0, so the
    // signal passes unchanged. A read with the fourth-order Butterworth rule solves these values
    // to K = 1, before the frequency limits are applied.
    std::array<float, 10> values{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    if (!bypassed) {
        const double f = kind_ == PassKind::HighPass ? kDefaultHighPass : kDefaultLowPass;
        values = Pack(DesignPassFilter(kind_, DEFAULT_TYPE, DEFAULT_ORDER, f));
    }
    image.SetFloats(configIndex_, values);
    // Written for the neutral image as well, so that a later read finds a type and order that have
    // a design.
    image.SetValue(typeWordIndex_, TypeWordOf(DEFAULT_TYPE, DEFAULT_ORDER));
}

int CPassFilterFunction::Send() {
    std::lock_guard lock(lock_);
    // Packed before the owner test, so values_ matches the parameters even when nothing can be
    // sent.
    values_ = Pack(DesignPassFilter(kind_, type_, order_, frequency_));
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    // The words follow the order of the sections below: ten float bit patterns, then the type
    // word. The section lengths, 10 and 1, must add up to the 11 words.
    std::array<std::uint32_t, 11> words{};
    const auto bits = FloatBits(values_);
    std::copy(bits.begin(), bits.end(), words.begin());
    words[10] = TypeWord();
    const std::array<ConfigSection, 2> sections{
        ConfigSection{configIndex_, static_cast<std::uint16_t>(values_.size())},
        ConfigSection{typeWordIndex_, 1}};
    const int result = owner_->WriteSections(sections, words, bypassed_);
    // A failed write notifies nobody, although values_ already holds the new floats.
    if (result == 0) NotifyChanged();
    return result;
}

// SameKind throws for a filter of the other kind before anything is changed. The fallback
// frequency is const and stays this object's own.
void CPassFilterFunction::CopyAll(const CDSPFunction& other) {
    const CPassFilterFunction& source = SameKind(other);
    CDSPFunction::CopyAll(source);
    CopyParams(source);
    typeWordIndex_ = source.typeWordIndex_;
}

void CPassFilterFunction::GetCoefficients(std::array<double, 8>& b,
                                          std::array<double, 8>& a) const {
    // Designed afresh from the parameters in double precision, not unpacked from the floats in
    // values_. The lock covers only the design; the copying below works on a local.
    PassFilterSections sections;
    {
        std::lock_guard lock(lock_);
        sections = DesignPassFilter(kind_, type_, order_, frequency_);
    }
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t i = 0; i < 3; ++i) b[4 * s + i] = sections.b[s][i];
        a[4 * s] = 0.0;
        a[4 * s + 1] = sections.a[s][1];
        a[4 * s + 2] = sections.a[s][2];
    }
    b[3] = 0.0;
    a[3] = 0.0;
}

CHighPassFunction::CHighPassFunction()
    : CPassFilterFunction(PassKind::HighPass, DEFAULT_FREQUENCY) {}

CHighPassFunction::CHighPassFunction(CSystem* system, CDevice* device, CDSP* owner,
                                     std::uint16_t functionId,
                                     const std::array<std::uint16_t, 2>& indices)
    : CPassFilterFunction(PassKind::HighPass, DEFAULT_FREQUENCY, system, device, owner,
                          UWM_HIGH_PASS_CHANGED, functionId, indices) {}

std::unique_ptr<CDSPFunction> CHighPassFunction::Clone() const {
    return CloneAs<CHighPassFunction>();
}

// An unreadable low-pass image therefore falls back to 20000 Hz, where a high-pass falls back to
// 100 Hz.
CLowPassFunction::CLowPassFunction() : CPassFilterFunction(PassKind::LowPass, DEFAULT_FREQUENCY) {}

CLowPassFunction::CLowPassFunction(CSystem* system, CDevice* device, CDSP* owner,
                                   std::uint16_t functionId,
                                   const std::array<std::uint16_t, 2>& indices)
    : CPassFilterFunction(PassKind::LowPass, DEFAULT_FREQUENCY, system, device, owner,
                          UWM_LOW_PASS_CHANGED, functionId, indices) {}

std::unique_ptr<CDSPFunction> CLowPassFunction::Clone() const {
    return CloneAs<CLowPassFunction>();
}
