/*
 * Computes peaking biquads from frequency, gain and Q, and inverts the same formulas to recover
 * those parameters from stored coefficients. The inverse functions rebuild the common divisor and
 * the terms c0 and c1 of PeakingCoefficients, so a change to its formulas must be carried into
 * both of them. Parametric bands are recovered whole, while a graphic band has a known frequency
 * and yields only gain and Q.
 */
#include "model/xover/TrellPeakingDesign.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kFs = kDspSampleRate;
constexpr double kNoQ = std::numeric_limits<double>::quiet_NaN();

bool InLimits(const TrellPeakingParams& p) {
    // NaN fails every comparison.
    return p.frequency >= kReadBackMinFrequency && p.frequency <= kReadBackMaxFrequency &&
           std::abs(p.gain) <= kReadBackMaxGain && p.q >= kReadBackMinQ && p.q <= kReadBackMaxQ;
}

// Frequency and Q from T = 4 K Q and the denominator N of K^2 = T fs^2 / N.
std::optional<TrellPeakingParams> FromT(double t, double n, double g) {
    // Written as a negated test, here and below, so that the greater-than checks also reject NaN.
    if (!(n != 0.0)) return std::nullopt;
    const double k2 = t * kFs * kFs / n;
    if (!(k2 > 0.0)) return std::nullopt;
    const double k = std::sqrt(k2);
    const TrellPeakingParams p{std::atan(k / (2.0 * kFs)) * kFs / std::numbers::pi, LinearToDb(g),
                               t / (4.0 * k)};
    if (!InLimits(p)) return std::nullopt;
    return p;
}
}  // namespace

// The numerator and denominator share c1, and both forms have gain g at the centre. The boost form
// scales the numerator's middle term by g, the cut form the denominator's by 1/g, so a cut mirrors
// the boost of equal size. With f = 12 kHz, Q = 1 and g = 2, K = 2 fs, c0 = 4 fs and c1 = 0,
// giving b = (4/3, 0, 0) and a = (1, 0, 1/3).
void PeakingCoefficients(double f, double gainDb, double q, int formFlag, SectionCoefficients& b,
                         SectionCoefficients& a) {
    const double g = DbToLinear(gainDb);
    const double k = PrewarpedOmega(f);
    const double c1 = 2.0 * k * q - 8.0 * kFs * kFs * q / k;
    const double c0 = 4.0 * kFs * kFs * q / k + k * q;
    if (g < 1.0 && formFlag != 1) {
        const double d = 2.0 * kFs / g + c0;
        b = {(2.0 * kFs + c0) / d, c1 / d, (c0 - 2.0 * kFs) / d};
        a = {1.0, c1 / d, (c0 - 2.0 * kFs / g) / d};
    } else {
        const double d = 2.0 * kFs + c0;
        b = {(2.0 * kFs * g + c0) / d, c1 / d, (c0 - 2.0 * kFs * g) / d};
        a = {1.0, c1 / d, (c0 - 2.0 * kFs) / d};
    }
}

std::optional<TrellPeakingParams> RecoverTrellParametric(std::span<const float, 5> packed,
                                                         int formFlag) {
    const double a1 = -static_cast<double>(packed[0]);
    const double a2 = -static_cast<double>(packed[1]);
    const double b0 = packed[3];
    const double b2 = packed[4];
    constexpr double f4 = 4.0 * kFs;
    // With flag 0, b0 tells the forms apart: it is at least 1 for a boost and below 1 for a cut.
    if (formFlag != 0 || b0 >= 1.0) {
        const double e = 2.0 * a2 - b0 - b2;
        if (!(e != 0.0)) return std::nullopt;
        // This is the divisor d of the boost form. For b0 = 4/3, b2 = 0 and a2 = 1/3, e = -2/3 and
        // d = 6 fs, then g = 2 and t = 8 fs, which leads back to 12 kHz and Q = 1.
        const double d = -f4 / e;
        const double g = (b0 - b2) * d / f4;
        if (!(g > 0.0)) return std::nullopt;
        const double t = 2.0 * d * a2 + d * a1 + f4;
        return FromT(t, d * a2 + 2.0 * kFs - t / 4.0, g);
    }
    if (!(b0 - b2 != 0.0)) return std::nullopt;
    // In the cut form e is the common divisor and h is c0.
    const double e = f4 / (b0 - b2);
    const double h = e * b0 - 2.0 * kFs;
    if (!(e - h != 0.0)) return std::nullopt;
    const double g = 2.0 * kFs / (e - h);
    if (!(g > 0.0)) return std::nullopt;
    const double t = 2.0 * h + e * a1;
    return FromT(t, h - t / 4.0, g);
}

// Three values are enough because a peaking section has b1 = a1 and b0 + b2 = 1 + a2.
std::array<float, 3> PackTrellGraphicBand(const SectionCoefficients& b,
                                          const SectionCoefficients& a) {
    const std::array<float, 3> packed{DspFloat(-a[1]), DspFloat(-a[2]), DspFloat(b[0] - 1.0)};
    for (float v : packed) {
        if (!std::isfinite(v)) return {0.0f, 0.0f, 0.0f};
    }
    return packed;
}

TrellGraphicBandParams RecoverTrellGraphicBand(double f, std::span<const float, 3> values) {
    const double y = values[1];
    const double g = values[2];
    if (!(1.0 + y != 0.0)) return {0.0, kNoQ};
    const double e = 2.0 * kFs * (1.0 - y) / (1.0 + y);
    const double linear = (e + 2.0 * kFs) * g / (2.0 * kFs) + 1.0;
    const double k = PrewarpedOmega(f);
    double q = e / (4.0 * kFs * kFs / k + k);
    if (!(linear > 0.0) || !std::isfinite(linear)) return {0.0, kNoQ};
    // For a cut, e is c0 times the linear gain, so Q comes out too small by that factor. At 12 kHz
    // the values (0, 0, -0.25) give linear = 0.5 and q = 0.5, corrected to 1.
    if (linear < 1.0) q /= linear;
    const double gain = LinearToDb(linear);
    if (!(std::abs(gain) <= kReadBackMaxGain)) return {0.0, kNoQ};
    return {gain, q};
}
