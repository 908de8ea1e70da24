/*
 * Converts between the graphic equalizer's band settings and the three packed floats per band that
 * the device holds. ReadConfiguration recovers gains and one common Q from a configuration image;
 * Send goes the other way and passes the whole section to the owning DSP. The same peaking design
 * serves Send and ComputeCoefficients, so a computed curve matches the settings sent. Both
 * directions depend on frequency_, which the image does not supply.
 */
#include "model/xover/TrellGraphicEQFunction.h"

#include <algorithm>
#include <span>

#include "bus/SerialMessage.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/FilterDesign.h"
#include "model/xover/TrellPeakingDesign.h"

namespace {
constexpr double kQMin = 3.0;
constexpr double kQMax = 5.0;
constexpr double kQUnreadable = 4.0;
constexpr int kCutForm = 0;
}  // namespace

CTrellGraphicEQFunction::CTrellGraphicEQFunction(CSystem* system, CDevice* device, CDSP* owner,
                                                 std::uint16_t section, std::uint16_t configIndex)
    : CGraphicEQFunction(system, device, owner, section, configIndex) {}

void CTrellGraphicEQFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    values_ = image.Floats<VALUES>(configIndex_);
    double firstQ = 0.0;
    for (std::size_t i = 0; i < BANDS; ++i) {
        // Band i owns floats 3i to 3i + 2, so band 2 is read from indexes 6 to 8.
        const TrellGraphicBandParams band = RecoverTrellGraphicBand(
            frequency_[i], std::span<const float, 3>(values_.data() + 3 * i, 3));
        gain_[i] = band.gain;
        // All bands share one Q, so the first band's recovered value stands for the rest.
        if (i == 0) firstQ = band.q;
    }
    double q = RoundTo(firstQ, 1);
    // NaN fails the test as well.
    if (!(q >= kQMin && q <= kQMax)) q = kQUnreadable;
    ApplyCommonQ(q);
    bypassed_ = bypassed;
    NotifyChanged();
}

int CTrellGraphicEQFunction::Send() {
    std::lock_guard lock(lock_);
    // Rebuilds every band even if one gain changed, because the section is sent as a whole.
    for (std::size_t i = 0; i < BANDS; ++i) {
        SectionCoefficients b;
        SectionCoefficients a;
        PeakingCoefficients(frequency_[i], gain_[i], q_[i], kCutForm, b, a);
        const std::array<float, 3> packed = PackTrellGraphicBand(b, a);
        std::copy(packed.begin(), packed.end(), values_.begin() + 3 * static_cast<long>(i));
    }
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const int result = owner_->UpdateSection(functionId_, FloatBits(values_), bypassed_);
    // Listeners are told only after the device has accepted the section; the recomputed values_
    // stay in place either way.
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

std::unique_ptr<CDSPFunction> CTrellGraphicEQFunction::Clone() const {
    return CloneAs<CTrellGraphicEQFunction>();
}

void CTrellGraphicEQFunction::ComputeCoefficients(std::size_t band, std::array<double, 5>& b,
                                                  std::array<double, 5>& a, int& count) const {
    if (band >= BANDS) throw CorvanixError("no such band");
    std::lock_guard lock(lock_);
    SectionCoefficients sb;
    SectionCoefficients sa;
    PeakingCoefficients(frequency_[band], gain_[band], q_[band], kCutForm, sb, sa);
    // A band is a second-order section with three coefficients a side; the last two places of the
    // wider arrays are zeroed, and count tells the caller to use three.
    b = {sb[0], sb[1], sb[2], 0.0, 0.0};
    a = {sa[0], sa[1], sa[2], 0.0, 0.0};
    count = 3;
}

// Leaves gain_ and values_ alone, so gains can be looked up in an image without loading it into
// this function.
void CTrellGraphicEQFunction::GainsFromCoefficients(const ConfigImage& image, Gains& gains) const {
    const std::array<float, VALUES> values = image.Floats<VALUES>(configIndex_);
    for (std::size_t i = 0; i < BANDS; ++i) {
        gains[i] = RecoverTrellGraphicBand(frequency_[i],
                                           std::span<const float, 3>(values.data() + 3 * i, 3))
                       .gain;
    }
}

// Returns a copy taken under the lock, holding the values of whichever ran last, Send or
// ReadConfiguration.
std::array<float, CTrellGraphicEQFunction::VALUES> CTrellGraphicEQFunction::GetSentValues() const {
    std::lock_guard lock(lock_);
    return values_;
}
