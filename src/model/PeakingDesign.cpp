/*
 * Designs the equaliser's peaking sections, packs them into the processor's short float forms and
 * recovers the parameters from those forms. Parametric and graphic bands share Peaking and differ
 * in which width factor carries the gain. Each recovery inverts its own design and packing
 * algebraically, so the three must change together. Readings outside the limits are replaced by a
 * flat band.
 */
#include "model/PeakingDesign.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoFs = 2.0 * kDspSampleRate;
constexpr double kFlatParametricQ = 0.5;  // what a zeroed band reads as

bool AllFinite(const SectionCoefficients& b, const SectionCoefficients& a) {
    return std::all_of(b.begin(), b.end(), [](double x) { return std::isfinite(x); }) &&
           std::all_of(a.begin(), a.end(), [](double x) { return std::isfinite(x); });
}

// NaN fails these comparisons, so a reading spoilt by a division by zero or a negative root is
// rejected here too.
bool ReadableGain(double g) { return std::abs(g) <= kReadBackMaxGain; }
bool ReadableQ(double q) { return q >= kReadBackMinQ && q <= kReadBackMaxQ; }

// Symmetric peaking section: numerator width factor bw, denominator width factor aw.
void Peaking(double k, double q, double bw, double aw, SectionCoefficients& b,
             SectionCoefficients& a) {
    // Bilinear transform of (s^2 + bw s / Q + 1) / (s^2 + aw s / Q + 1). At the centre the squares
    // cancel the ones, leaving a gain of bw / aw; b1 and a1 are equal, which is why the packings
    // omit b1.
    const double kq = k / q;
    const double k2 = k * k;
    const double a0 = 1.0 + aw * kq + k2;
    const double mid = 2.0 * (k2 - 1.0) / a0;
    b = {(1.0 + bw * kq + k2) / a0, mid, (1.0 - bw * kq + k2) / a0};
    a = {1.0, mid, (1.0 - aw * kq + k2) / a0};
}

// Q of a graphic band whose X0 (the analog form's Omega Q + 4 fs^2 Q / Omega) is x0.
double GraphicQ(double f, double x0) {
    const double omega = PrewarpedOmega(f);
    return x0 / (omega + 4.0 * kDspSampleRateSquared / omega);
}

}  // namespace

void ParametricCoefficients(double f, double gainDb, double q, SectionCoefficients& b,
                            SectionCoefficients& a) {
    Peaking(PrewarpedK(f), q, DbToLinear(gainDb), 1.0, b, a);
}

void GraphicBandSection(double f, double gainDb, double q, SectionCoefficients& b,
                        SectionCoefficients& a) {
    // Half the gain, because the section runs twice: at -20 dB v is 0.316, the cut uses a
    // denominator factor of 3.162, and two passes give 0.1.
    const double v = std::pow(10.0, gainDb / 40.0);
    if (v >= 1.0)
        Peaking(PrewarpedK(f), q, v, 1.0, b, a);
    else
        Peaking(PrewarpedK(f), q, 1.0, 1.0 / v, b, a);
}

void GraphicBandCoefficients(double f, double gainDb, double q, std::array<double, 5>& b,
                             std::array<double, 5>& a) {
    SectionCoefficients sb;
    SectionCoefficients sa;
    GraphicBandSection(f, gainDb, q, sb, sa);
    b.fill(0.0);
    a.fill(0.0);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            // Polynomial multiplication: products whose delays add up to i + j collect in one
            // element, so b2 is 2 sb0 sb2 + sb1^2.
            b[i + j] += sb[i] * sb[j];
            a[i + j] += sa[i] * sa[j];
        }
    }
}

PackedParametric PackParametric(const SectionCoefficients& b, const SectionCoefficients& a) {
    if (!AllFinite(b, a)) return {0.0f, 1.0f, 0.0f, 0.0f};
    // With K = Q = 1 and V = 2, b0 is 4/3, a1 is 0 and a2 is 1/3, which packs as (0, 1, -1/3,
    // 1/3).
    return {DspFloat(-a[1]), b[0] >= 1.0 ? 1.0f : -1.0f, DspFloat(-a[2]),
            DspFloat(std::abs(b[0] - 1.0))};
}

PackedGraphicBand PackGraphicBand(const SectionCoefficients& b, const SectionCoefficients& a) {
    if (!AllFinite(b, a)) return {0.0f, 0.0f, 0.0f};
    return {DspFloat(-a[1]), DspFloat(-a[2]), DspFloat(b[0] - 1.0)};
}

ParametricParams RecoverParametric(std::span<const float, 4> values) {
    const double a1 = -static_cast<double>(values[0]);
    const double a2 = -static_cast<double>(values[2]);
    const double m = values[3];
    // With T = kTwoFs, d is T (1 + K^2) Q / K + T. The packed example above gives d = 3T, v = (T +
    // 3T / 3) / T = 2, x0 = 2T and x1 = 0, and from these Q = 1 and K = 1.
    const double d = 2.0 * kTwoFs / (1.0 - a2);
    const double v = values[1] > 0.0f ? (kTwoFs + d * m) / kTwoFs : (kTwoFs - d * m) / kTwoFs;
    const double x0 = d - kTwoFs;
    const double x1 = d * a1;
    const double q = std::sqrt(4.0 * x0 * x0 - x1 * x1) / (4.0 * kTwoFs);
    const double k = (2.0 * x0 + x1) / (4.0 * q * kTwoFs);
    const ParametricParams read{FrequencyFromK(k), LinearToDb(v), q};
    if (read.frequency >= kReadBackMinFrequency && read.frequency <= kReadBackMaxFrequency &&
        ReadableGain(read.gain) && ReadableQ(read.q))
        return read;
    return {kFlatReadBackFrequency, 0.0, kFlatParametricQ};
}

GraphicBandParams RecoverGraphicBand(double f, std::span<const float, 3> values) {
    const double a2 = -static_cast<double>(values[1]);
    const double c = values[2];
    const double p = kTwoFs * (1.0 + a2) / (1.0 - a2);
    const double v = 1.0 + c * (kTwoFs + p) / kTwoFs;
    double q = GraphicQ(f, p);
    // A cut has 1 / v in its denominator width, so p yields Q v; dividing by v restores the
    // designed Q.
    if (v < 1.0) q /= v;
    const double g = 40.0 * std::log10(v);
    if (ReadableGain(g) && ReadableQ(q)) return {g, q};
    // A zeroed band has a2 = 0, which makes p equal to kTwoFs, so this is the Q such a band reads
    // as.
    return {0.0, GraphicQ(f, kTwoFs)};
}
