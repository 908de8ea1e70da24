/*
 * Keeps a shelf's frequency, gain and order as its settings and derives the five packed values
 * from them on sending. ReadConfiguration goes the other way and recovers the settings from an
 * image; SetParams changes them and calls Send, which designs the section and hands it to the
 * owner. The flag high_ chooses between the two shelves, so the bass and treble classes differ in
 * little more than that flag, their default frequency and their change message.
 */
#include "model/ShelvingFunction.h"

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/ShelvingDesign.h"

CShelvingFunction::CShelvingFunction(bool high, double defaultFrequency)
    : high_(high), defaultFrequency_(defaultFrequency), frequency_(defaultFrequency) {}

CShelvingFunction::CShelvingFunction(bool high, double defaultFrequency, CSystem* system,
                                     CDevice* device, CDSP* owner, std::uint32_t changeMessage,
                                     std::uint16_t functionId, std::uint16_t configIndex)
    : CDSPFunction(system, device, owner, changeMessage, functionId, configIndex),
      high_(high),
      defaultFrequency_(defaultFrequency),
      frequency_(defaultFrequency) {}

// Takes the settings as arguments and not from the fields, so that DefaultConfiguration can design
// the defaults without disturbing the current settings.
void CShelvingFunction::Design(double frequency, double gain, int order, SectionCoefficients& b,
                               SectionCoefficients& a) const {
    if (high_)
        HighShelvingCoefficients(frequency, gain, order, b, a);
    else
        ShelvingCoefficients(frequency, gain, order, b, a);
}

void CShelvingFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    // Holds the image's numbers as they were read. If the read-back rejects them, the settings
    // become a flat shelf, and the next Send replaces values_ by a design of that.
    values_ = image.Floats<5>(configIndex_);
    const ShelfParams read = high_ ? RecoverHighShelf(values_) : RecoverLowShelf(values_);
    frequency_ = read.frequency;
    gain_ = read.gain;
    order_ = read.order;
    bypassed_ = bypassed;
    NotifyChanged();
}

void CShelvingFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    // In packed order the fourth value is b0, so this section passes the signal unchanged. The
    // read-back solves it to k = 1 and v = 1 for either shelf: first order, 0 dB.
    PackedSection values{0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    if (!bypassed) {
        SectionCoefficients b;
        SectionCoefficients a;
        Design(defaultFrequency_, DEFAULT_GAIN, DEFAULT_ORDER, b, a);
        values = PackSection(b, a);
    }
    image.SetFloats(configIndex_, values);
}

int CShelvingFunction::Send() {
    std::lock_guard lock(lock_);
    SectionCoefficients b;
    SectionCoefficients a;
    Design(frequency_, gain_, order_, b, a);
    // Set before the owner is looked at, so an object without one still gets packed values that
    // match its settings.
    values_ = PackSection(b, a);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int result = owner_->UpdateSection(functionId_, FloatBits(values_), bypassed_);
    if (result == 0) NotifyChanged();
    return result;
}

const CShelvingFunction& CShelvingFunction::SameKind(const CDSPFunction& other) const {
    const auto& source = As<CShelvingFunction>(other);
    // Bass and treble share the class used in the cast, so the flag has to be compared as well.
    // Both copy methods call this before they copy anything, so a refusal leaves the target as it
    // was.
    if (source.high_ != high_) throw CorvanixError("cannot copy a function of another kind");
    return source;
}

void CShelvingFunction::CopyParams(const CShelvingFunction& other) {
    frequency_ = other.frequency_;
    gain_ = other.gain_;
    order_ = other.order_;
    values_ = other.values_;
}

void CShelvingFunction::CopyValues(const CDSPFunction& other) {
    const CShelvingFunction& source = SameKind(other);
    CDSPFunction::CopyValues(source);
    CopyParams(source);
}

void CShelvingFunction::CopyAll(const CDSPFunction& other) {
    const CShelvingFunction& source = SameKind(other);
    CDSPFunction::CopyAll(source);
    CopyParams(source);
}

void CShelvingFunction::SetParams(double frequency, double gain, int order) {
    std::lock_guard lock(lock_);
    if (frequency == frequency_ && gain == gain_ && order == order_) return;
    frequency_ = frequency;
    gain_ = gain;
    order_ = order;
    // Send locks lock_ again on the same thread, so the mutex has to be a recursive one.
    Send();
}

void CShelvingFunction::GetParams(double& frequency, double& gain, int& order) const {
    std::lock_guard lock(lock_);
    frequency = frequency_;
    gain = gain_;
    order = order_;
}

CBassFunction::CBassFunction() : CShelvingFunction(false, DEFAULT_FREQUENCY) {}

CBassFunction::CBassFunction(CSystem* system, CDevice* device, CDSP* owner,
                             std::uint16_t functionId, std::uint16_t configIndex)
    : CShelvingFunction(false, DEFAULT_FREQUENCY, system, device, owner, UWM_BASS_CHANGED,
                        functionId, configIndex) {}

std::unique_ptr<CDSPFunction> CBassFunction::Clone() const { return CloneAs<CBassFunction>(); }

// The true flag is what leads Design and ReadConfiguration to the high-shelf functions.
CTrebleFunction::CTrebleFunction() : CShelvingFunction(true, DEFAULT_FREQUENCY) {}

CTrebleFunction::CTrebleFunction(CSystem* system, CDevice* device, CDSP* owner,
                                 std::uint16_t functionId, std::uint16_t configIndex)
    : CShelvingFunction(true, DEFAULT_FREQUENCY, system, device, owner, UWM_TREBLE_CHANGED,
                        functionId, configIndex) {}

std::unique_ptr<CDSPFunction> CTrebleFunction::Clone() const { return CloneAs<CTrebleFunction>(); }
