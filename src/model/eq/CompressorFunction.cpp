/*
 * Turns the settings of a one- or two-band compressor into the float values the device takes, and
 * such values back into settings. Send packs the result of ComputeValues into a frame;
 * DefaultConfiguration puts it, or a hand-built neutral set, into an image through WriteValues.
 * ReadConfiguration goes the other way and generally keeps a field's old value where a reading has
 * no inverse. These paths share the six indices and the order of values within a section, so a
 * change to one needs the same change in the others.
 */
#include "model/eq/CompressorFunction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"
#include "model/FilterDesign.h"

namespace {
constexpr double FS = kDspSampleRate;
constexpr float FAR_KNEE = 1000.0f;  // a knee no signal reaches: the band passes unchanged
constexpr double DEFAULT_CROSSOVER = 300.0;
constexpr std::uint32_t DEFAULT_SIDE_CHAIN = 51;

// Section k fills split[5k] to split[5k + 4], so section must be 0 to 3; section 3 ends at
// split[19], the last value.
void PutSection(CCompressorFunction::SplitValues& split, std::size_t section,
                const SectionCoefficients& b, const SectionCoefficients& a) {
    const PackedSection packed = PackSection(b, a);
    std::copy(packed.begin(), packed.end(), split.begin() + 5 * static_cast<long>(section));
}

// 2.2 / (48 t): the smoothing coefficient of a time constant of t ms; 0 ms means immediate.
float TimeCoefficient(double ms) {
    // Written as a negation so that NaN also takes the immediate branch. 5 ms gives 2.2 / 240,
    // about 0.00917.
    if (!(ms > 0.0) || !std::isfinite(ms)) return 1.0f;
    return DspFloat(2.2 / (48.0 * ms));
}

// A reading that cannot be inverted (zero, garbage) keeps the value the object had.
void KeepIfFinite(double& field, double read) {
    if (std::isfinite(read)) field = read;
}

// These serve the default image. A new object starts from the initialisers of Band instead, with a
// knee from -30 to -20 dB, for example.
std::array<CCompressorFunction::Band, 2> DefaultBands() {
    CCompressorFunction::Band band;
    band.kneeStart = -35.0;
    band.kneeEnd = -25.0;
    band.ratio = 5.0;
    band.attack = 5.0;
    band.release = 250.0;
    band.makeupGain = 0.0;
    return {band, band};
}
}  // namespace

CCompressorFunction::CCompressorFunction() = default;

CCompressorFunction::CCompressorFunction(CSystem* system, CDevice* device, CDSP* owner,
                                         std::uint16_t functionId, const Indices& indices)
    : CDSPFunction(system, device, owner, UWM_COMPRESSOR_CHANGED, functionId, indices[0]),
      indices_(indices) {}

CCompressorFunction::SplitValues CCompressorFunction::SplitFilterCoefficients(double frequency) {
    // A split at or above Nyquist has no design; the widest readable one stands in.
    frequency = std::clamp(frequency, 0.0, kReadBackMaxFrequency);
    // The third order comes from a second-order and a first-order section in series. Low and high
    // path share the denominators a1, a2 and firstA1 and differ only in their numerators. A NaN
    // frequency passes through the clamp; ComputeValues replaces the values it spoils.
    const double omega = PrewarpedOmega(frequency);
    const double d = 4.0 * FS * FS + 2.0 * FS * omega + omega * omega;
    const double a1 = (2.0 * omega * omega - 8.0 * FS * FS) / d;
    const double a2 = (4.0 * FS * FS - 2.0 * FS * omega + omega * omega) / d;
    const double low = omega * omega / d;
    const double high = 4.0 * FS * FS / d;
    const double firstA1 = (omega - 2.0 * FS) / (omega + 2.0 * FS);
    const double firstLow = omega / (omega + 2.0 * FS);
    const double firstHigh = 2.0 * FS / (omega + 2.0 * FS);

    SplitValues split{};
    PutSection(split, 0, {low, 2.0 * low, low}, {1.0, a1, a2});
    PutSection(split, 1, {firstLow, firstLow, 0.0}, {1.0, firstA1, 0.0});
    PutSection(split, 2, {high, -2.0 * high, high}, {1.0, a1, a2});
    PutSection(split, 3, {firstHigh, -firstHigh, 0.0}, {1.0, firstA1, 0.0});
    return split;
}

CCompressorFunction::BandValues CCompressorFunction::BandValuesOf(const Band& band) {
    const double x0 = band.kneeStart;
    const double x1 = band.kneeEnd;
    // A ratio of 0 or below has no static curve; it compresses nothing.
    const double inverse = band.ratio > 0.0 ? 1.0 / band.ratio : 1.0;
    // A knee of no width is a hard knee: no curvature to spread over it.
    const double curvature = x1 != x0 ? (inverse - 1.0) / (2.0 * (x1 - x0)) : 0.0;
    // The fifth value is the output level where the knee ends: the curve x + curvature * (x -
    // x0)^2 taken at x1. With a knee from -35 to -25 dB and ratio 5, inverse is 0.2, curvature is
    // -0.8 / 20 = -0.04 and the level is -35 + 10 * 1.2 / 2 = -29 dB.
    return {DspFloat(x0),
            DspFloat(x1),
            DspFloat(curvature),
            DspFloat(inverse),
            DspFloat(x0 + (x1 - x0) * (1.0 + inverse) / 2.0),
            band.attack == 0.0 ? 1.0f : TimeCoefficient(band.attack),
            TimeCoefficient(band.release)};
}

CCompressorFunction::Values CCompressorFunction::ComputeValues(std::uint16_t bandMode,
                                                               double crossover,
                                                               const std::array<Band, 2>& bands) {
    Values values;
    if (bandMode == 1) {
        values.split = SplitFilterCoefficients(crossover);
        values.bands[1] = BandValuesOf(bands[1]);
        values.gains[1] = DspFloat(DbToLinear(bands[1].makeupGain));
    } else {
        // The low path passes the signal unchanged, the high path gives nothing.
        values.split[3] = 1.0f;
        values.split[8] = 1.0f;
        // The second band keeps its attack and release values even while it is idle, so that a
        // later read finds both times again.
        const BandValues second = BandValuesOf(bands[1]);
        values.bands[1] = {FAR_KNEE, FAR_KNEE, 0.0f, 1.0f, FAR_KNEE, second[5], second[6]};
        values.gains[1] = 1.0f;
    }
    values.bands[0] = BandValuesOf(bands[0]);
    values.gains[0] = DspFloat(DbToLinear(bands[0].makeupGain));
    // Settings far outside what the page offers must still never reach the DSP as NaN or
    // infinity.
    for (auto& band : values.bands) {
        for (float& v : band) {
            if (!std::isfinite(v)) v = 0.0f;
        }
    }
    for (float& g : values.gains) {
        if (!std::isfinite(g)) g = 1.0f;
    }
    return values;
}

void CCompressorFunction::WriteValues(ConfigImage& image, std::uint32_t link,
                                      std::uint32_t sideChain, const Values& values) const {
    image.SetValue(indices_[0], link);
    image.SetValue(indices_[1], sideChain);
    image.SetFloats(indices_[2], values.split);
    // A second copy of the split follows directly, 20 values on. Send lays out the same pair.
    image.SetFloats(indices_[2] + SPLIT_VALUES, values.split);
    image.SetFloats(indices_[3], values.bands[0]);
    image.SetFloats(indices_[4], values.bands[1]);
    image.SetFloats(indices_[5], values.gains);
}

// Writes the image and leaves the object's own settings alone. Bypassed gives a single band that
// changes nothing; otherwise the image gets two bands split at 300 Hz.
void CCompressorFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    if (!bypassed) {
        WriteValues(image, 0, DEFAULT_SIDE_CHAIN,
                    ComputeValues(1, DEFAULT_CROSSOVER, DefaultBands()));
        return;
    }
    Values neutral;
    neutral.split[3] = 1.0f;
    neutral.split[8] = 1.0f;
    // 2.2 / (48 * 5), a release of 5 ms. The attack value beside it is 0, which ReadConfiguration
    // skips, so the object then keeps its attack time.
    const float fiveMs = DspFloat(2.2 / 240.0);
    for (auto& band : neutral.bands)
        band = {FAR_KNEE, FAR_KNEE, 0.0f, 1.0f, FAR_KNEE, 0.0f, fiveMs};
    neutral.gains = {1.0f, 1.0f};
    WriteValues(image, 0, DEFAULT_SIDE_CHAIN, neutral);
}

void CCompressorFunction::ReadConfiguration(const ConfigImage& image, bool bypassed) {
    std::lock_guard lock(lock_);
    linked = image.Value(indices_[0]) != 0;
    sideChainCode = image.Value(indices_[1]);
    const SplitValues split = image.Floats<SPLIT_VALUES>(indices_[2]);
    const double s0 = split[0];
    const double s3 = split[3];
    // A zeroed or garbled split has no frequency: the object keeps the one it had.
    const double denominator = 2.0 * s3 + s0;
    // With split[3] = low and split[0] = -a1, the denominator is 8 * FS^2 / d and the quotient
    // omega^2 / FS^2. The square root then gives omega, and the arc tangent undoes the prewarping.
    const double square = denominator != 0.0 ? 8.0 * s3 / denominator : -1.0;
    if (square >= 0.0) {
        const double omega = FS * std::sqrt(square);
        KeepIfFinite(crossoverFrequency,
                     RoundTo(FS * std::atan(omega / (2.0 * FS)) / std::numbers::pi, 0));
    }
    const std::array<std::uint16_t, 2> bandIndex{indices_[3], indices_[4]};
    for (std::size_t k = 0; k < 2; ++k) {
        const BandValues w = image.Floats<BAND_VALUES>(bandIndex[k]);
        Band& band = bands[k];
        KeepIfFinite(band.kneeStart, RoundTo(w[0], 0));
        KeepIfFinite(band.kneeEnd, RoundTo(w[1], 0));
        if (w[3] > 0.0f) KeepIfFinite(band.ratio, std::floor(1.0 / w[3] + 0.5));
        if (w[5] == 1.0f)
            band.attack = 0.0;
        else if (w[5] > 0.0f)
            KeepIfFinite(band.attack, RoundTo(2.2 / (48.0 * w[5]), 0));
        if (w[6] > 0.0f) KeepIfFinite(band.release, RoundTo(2.2 / (48.0 * w[6]), 0));
    }
    // split[18] is the gain of the high path's first-order section: above zero in a two-band
    // split, zero in the one-band set, whose high path is silent.
    bandMode = split[18] == 0.0f ? 0 : 1;
    const std::array<float, 2> gains = image.Floats<2>(indices_[5]);
    // A zero gain reads as the bottom of its control, never as the gain the object had.
    for (std::size_t k = 0; k < 2; ++k)
        bands[k].makeupGain = RoundTo(LinearToDbOr(gains[k], MAKEUP_FLOOR_DB), 1);
    bypassed_ = bypassed;
    NotifyChanged();
}

int CCompressorFunction::Send() {
    std::lock_guard lock(lock_);
    const Values values = ComputeValues(bandMode, crossoverFrequency, bands);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const std::array<ConfigSection, 7> sections{
        {{indices_[0], 1},
         {indices_[1], 1},
         {indices_[2], SPLIT_VALUES},
         {static_cast<std::uint16_t>(indices_[2] + SPLIT_VALUES), SPLIT_VALUES},
         {indices_[3], BAND_VALUES},
         {indices_[4], BAND_VALUES},
         {indices_[5], 2}}};
    // The words must follow the order of the sections: 1 + 1 + 20 + 20 + 7 + 7 + 2 = 58. Link and
    // side-chain code go as integers, the rest as the bits of their floats. Reordering one list
    // without the other would put values in the wrong place.
    std::vector<std::uint32_t> words{linked ? 1u : 0u, sideChainCode};
    const auto append = [&words](std::span<const float> floats) {
        for (float f : floats) words.push_back(std::bit_cast<std::uint32_t>(f));
    };
    append(values.split);
    append(values.split);
    append(values.bands[0]);
    append(values.bands[1]);
    append(values.gains);
    const int result = owner_->WriteSections(sections, words, bypassed_);
    if (result == 0) NotifyChanged();
    return result;
}

// The indices are left out, so CopyValues can give a function the settings of another while it
// still writes to its own place; CopyAll adds them itself.
void CCompressorFunction::CopyParams(const CCompressorFunction& other) {
    bandMode = other.bandMode;
    linked = other.linked;
    sideChainCode = other.sideChainCode;
    crossoverFrequency = other.crossoverFrequency;
    bands = other.bands;
}

void CCompressorFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CCompressorFunction>(other);
    CDSPFunction::CopyValues(source);
    CopyParams(source);
}

void CCompressorFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CCompressorFunction>(other);
    CDSPFunction::CopyAll(source);
    CopyParams(source);
    indices_ = source.indices_;
}

std::unique_ptr<CDSPFunction> CCompressorFunction::Clone() const {
    return CloneAs<CCompressorFunction>();
}
