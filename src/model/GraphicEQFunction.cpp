/*
 * Turns each band's frequency, gain and Q into three device values, writes them through the owning
 * CDSP, and recovers gains and Q from a configuration image. SetQ and SetGains change their arrays
 * under the recursive lock, then call Send, which locks again, recomputes all bands and announces
 * only a successful write. A single common Q is kept: band 0 carries it unscaled, while the top
 * four bands hold fixed fractions of it.
 */
#include "model/GraphicEQFunction.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/PeakingDesign.h"

namespace {
// Factors for bands 26 to 29: a common Q of 3.5 gives them 2.8, 2.45, 1.4 and 1.19.
constexpr std::array<double, 4> kTopBandTaper{0.8, 0.7, 0.4, 0.34};
constexpr double kQMin = 3.0;
constexpr double kQMax = 5.0;
// Stands in when the Q read back lies outside kQMin to kQMax.
constexpr double kQUnreadable = 4.0;
}  // namespace

double CGraphicEQFunction::BandFrequency(std::size_t band) {
    // Three bands to the octave around band 16 at 1000 Hz: band 19 is 2000 Hz, band 0 about 24.8
    // Hz and band 29 about 20159 Hz.
    return 1000.0 * std::pow(2.0, (static_cast<double>(band) - 16.0) / 3.0);
}

CGraphicEQFunction::CGraphicEQFunction() {
    for (std::size_t i = 0; i < BANDS; ++i) frequency_[i] = BandFrequency(i);
    q_.fill(DEFAULT_Q);
}

CGraphicEQFunction::CGraphicEQFunction(CSystem* system, CDevice* device, CDSP* owner,
                                       std::uint16_t functionId, std::uint16_t configIndex)
    : CDSPFunction(system, device, owner, UWM_GRAPHIC_EQ_CHANGED, functionId, configIndex) {
    for (std::size_t i = 0; i < BANDS; ++i) frequency_[i] = BandFrequency(i);
    q_.fill(DEFAULT_Q);
}

void CGraphicEQFunction::ApplyCommonQ(double q) {
    // Refilling first keeps the taper from compounding over repeated calls.
    q_.fill(q);
    for (std::size_t i = 0; i < kTopBandTaper.size(); ++i)
        q_[BANDS - kTopBandTaper.size() + i] *= kTopBandTaper[i];
}

void CGraphicEQFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    values_ = image.Floats<VALUES>(configIndex_);
    for (std::size_t i = 0; i < BANDS; ++i) {
        const GraphicBandParams band =
            RecoverGraphicBand(frequency_[i], std::span<const float, 3>(values_.data() + 3 * i, 3));
        gain_[i] = band.gain;
        q_[i] = band.q;
    }
    // Band 0 has no taper, so its Q is the common one; rounding turns a float result such as
    // 3.4999 back into 3.5. The Q values recovered for the other bands are then overwritten.
    double q = RoundTo(q_[0], 1);
    // Written as a negated range test so that NaN, which fails both comparisons, is also replaced.
    if (!(q >= kQMin && q <= kQMax)) q = kQUnreadable;
    ApplyCommonQ(q);
    bypassed_ = bypassed;
    NotifyChanged();
}

void CGraphicEQFunction::DefaultConfiguration(ConfigImage& image, bool /*bypassed*/) const {
    // The third value of a band is b0 - 1, so zeros mean b0 = 1 with no feedback terms.
    const std::array<float, VALUES> flat{};
    image.SetFloats(configIndex_, flat);
}

int CGraphicEQFunction::Send() {
    std::lock_guard lock(lock_);
    for (std::size_t i = 0; i < BANDS; ++i) {
        SectionCoefficients b;
        SectionCoefficients a;
        GraphicBandSection(frequency_[i], gain_[i], q_[i], b, a);
        const PackedGraphicBand packed = PackGraphicBand(b, a);
        std::copy(packed.begin(), packed.end(), values_.begin() + 3 * i);
    }
    // Checked after the computation, so even an object without an owner has values_ matching its
    // parameters.
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    constexpr std::size_t SECTIONS = BANDS / BANDS_PER_SECTION;
    constexpr auto LENGTH = static_cast<std::uint16_t>(3 * BANDS_PER_SECTION);
    std::array<ConfigSection, SECTIONS> sections{};
    // Six sections of 15 values: from index 100 they start at 100, 115, 130, 145, 160 and 175.
    for (std::size_t k = 0; k < SECTIONS; ++k)
        sections[k] = {static_cast<std::uint16_t>(configIndex_ + LENGTH * k), LENGTH};
    const int result = owner_->WriteSections(sections, FloatBits(values_), bypassed_);
    if (result == 0) NotifyChanged();
    return result;
}

// Takes no lock itself; the callers' locking has to cover it.
void CGraphicEQFunction::CopyBands(const CGraphicEQFunction& other) {
    frequency_ = other.frequency_;
    gain_ = other.gain_;
    q_ = other.q_;
    values_ = other.values_;
}

void CGraphicEQFunction::CopyValues(const CDSPFunction& other) {
    // The kind is checked first, so a mismatch throws before any field changes.
    const auto& source = As<CGraphicEQFunction>(other);
    CDSPFunction::CopyValues(source);
    CopyBands(source);
}

void CGraphicEQFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CGraphicEQFunction>(other);
    CDSPFunction::CopyAll(source);
    CopyBands(source);
}

std::unique_ptr<CDSPFunction> CGraphicEQFunction::Clone() const {
    return CloneAs<CGraphicEQFunction>();
}

void CGraphicEQFunction::SetQ(double q) {
    std::lock_guard lock(lock_);
    ApplyCommonQ(q);
    Send();
}

void CGraphicEQFunction::SetGains(const Gains& gains) {
    // Held across Send, so no other setter can change the gains between storing and sending them.
    std::lock_guard lock(lock_);
    gain_ = gains;
    Send();
}

void CGraphicEQFunction::GetGains(Gains& gains) const {
    std::lock_guard lock(lock_);
    gains = gain_;
}

double CGraphicEQFunction::GetQ() const {
    std::lock_guard lock(lock_);
    return q_[0];
}

void CGraphicEQFunction::ComputeCoefficients(std::size_t band, std::array<double, 5>& b,
                                             std::array<double, 5>& a, int& count) const {
    if (band >= BANDS) throw CorvanixError("no such band");
    std::lock_guard lock(lock_);
    GraphicBandCoefficients(frequency_[band], gain_[band], q_[band], b, a);
    count = 5;
}

// Decodes into a local array, leaving this object's own gains and values_ untouched.
void CGraphicEQFunction::GainsFromCoefficients(const ConfigImage& image, Gains& gains) const {
    const std::array<float, VALUES> values = image.Floats<VALUES>(configIndex_);
    for (std::size_t i = 0; i < BANDS; ++i) {
        gains[i] =
            RecoverGraphicBand(frequency_[i], std::span<const float, 3>(values.data() + 3 * i, 3))
                .gain;
    }
}
