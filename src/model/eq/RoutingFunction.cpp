/*
 * Holds three routing words of a channel: the stereo link and two taps. They sit in two separate
 * places of the configuration, the link at configIndex_ and the taps at tapIndex_ and the word
 * after it. The public setters all go through SetWord, which stores a changed word and calls Send
 * to write all three.
 */
#include "model/eq/RoutingFunction.h"

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"

// Routing is never bypassed: the flag is cleared at construction, and the reads and writes here
// ignore it or pass false.
CRoutingFunction::CRoutingFunction() { bypassed_ = false; }

CRoutingFunction::CRoutingFunction(CSystem* system, CDevice* device, CDSP* owner,
                                   std::uint16_t functionId,
                                   const std::array<std::uint16_t, 2>& indices)
    : CDSPFunction(system, device, owner, UWM_ROUTING_CHANGED, functionId, indices[0]),
      tapIndex_(indices[1]) {
    bypassed_ = false;
}

void CRoutingFunction::ReadConfiguration(const ConfigImage& image, bool /*bypassed*/) {
    {
        std::lock_guard lock(lock_);
        link_ = image.Value(configIndex_);
        analyzerTap_ = image.Value(tapIndex_);
        secondTap_ = image.Value(tapIndex_ + 1u);
    }
    NotifyChanged();
}

void CRoutingFunction::DefaultConfiguration(ConfigImage& image, bool /*bypassed*/) const {
    image.SetValue(configIndex_, 0);
    image.SetValue(tapIndex_, 2);
    image.SetValue(tapIndex_ + 1u, 61);
}

// Two writes are needed because the link and the taps are not adjacent. If the link write fails,
// the taps are not attempted and the error is returned; the notification goes out only once both
// writes have succeeded.
int CRoutingFunction::Send() {
    std::lock_guard lock(lock_);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const std::array<ConfigSection, 1> linkSection{{{configIndex_, 1}}};
    const std::array<std::uint32_t, 1> link{link_};
    int result = owner_->WriteSections(linkSection, link, false);
    if (result != 0) return result;
    const std::array<ConfigSection, 1> tapSection{{{tapIndex_, 2}}};
    const std::array<std::uint32_t, 2> taps{analyzerTap_, secondTap_};
    result = owner_->WriteSections(tapSection, taps, false);
    if (result == 0) NotifyChanged();
    return result;
}

// field must refer to one of this object's own words, as it is compared and changed under this
// object's lock. An equal word sends nothing. Send locks again, so lock_ has to be recursive.
void CRoutingFunction::SetWord(std::uint32_t& field, std::uint32_t word) {
    std::lock_guard lock(lock_);
    if (field == word) return;
    field = word;
    Send();
}

std::uint32_t CRoutingFunction::GetStereoLink() const {
    std::lock_guard lock(lock_);
    return link_;
}
std::uint32_t CRoutingFunction::GetAnalyzerSource() const {
    std::lock_guard lock(lock_);
    return analyzerTap_;
}
std::uint32_t CRoutingFunction::GetSecondTap() const {
    std::lock_guard lock(lock_);
    return secondTap_;
}
void CRoutingFunction::SetStereoLink(std::uint32_t word) { SetWord(link_, word); }
void CRoutingFunction::SetAnalyzerSource(std::uint32_t word) { SetWord(analyzerTap_, word); }
void CRoutingFunction::SetSecondTap(std::uint32_t word) { SetWord(secondTap_, word); }

// Leaves tapIndex_ out, since it says where the taps are stored and is not a setting.
void CRoutingFunction::CopyWords(const CRoutingFunction& other) {
    link_ = other.link_;
    analyzerTap_ = other.analyzerTap_;
    secondTap_ = other.secondTap_;
}

// The target keeps its own tapIndex_, so copied settings are still written to the target's place
// in the configuration.
void CRoutingFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CRoutingFunction>(other);
    CDSPFunction::CopyValues(source);
    CopyWords(source);
}

void CRoutingFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CRoutingFunction>(other);
    CDSPFunction::CopyAll(source);
    CopyWords(source);
    // Unlike CopyValues, a full copy also takes over the location of the taps.
    tapIndex_ = source.tapIndex_;
}

std::unique_ptr<CDSPFunction> CRoutingFunction::Clone() const {
    return CloneAs<CRoutingFunction>();
}
