#include "model/FilterDesign.h"

#include <algorithm>

// Q = sqrt(2^N) / (2^N - 1) = 1 / (2 sinh(N ln2 / 2)); its inverse
// N = log2(A/2 + sqrt(A^2/4 - 1)) with A = 2 + 1/Q^2 equals (2 / ln2) asinh(1 / (2Q)).
// The hyperbolic forms avoid the cancellation of 2^N - 1 and A^2/4 - 1 at narrow bands.
double QToBandwidth(double q) { return 2.0 / std::numbers::ln2 * std::asinh(1.0 / (2.0 * q)); }

double BandwidthToQ(double octaves) {
    return 1.0 / (2.0 * std::sinh(octaves * std::numbers::ln2 / 2.0));
}

double RoundTo(double x, int n) {
    const double p = std::pow(10.0, n);
    return std::floor(x * p + 0.5) / p;
}

PackedSection PackSection(const SectionCoefficients& b, const SectionCoefficients& a) {
    const PackedSection packed{DspFloat(-a[1]), DspFloat(-a[2]), DspFloat(b[1]), DspFloat(b[0]),
                               DspFloat(b[2])};
    if (std::all_of(packed.begin(), packed.end(), [](float v) { return std::isfinite(v); }))
        return packed;
    return PackedSection{0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
}

void UnpackSection(std::span<const float, 5> values, SectionCoefficients& b,
                   SectionCoefficients& a) {
    a = {1.0, -static_cast<double>(values[0]), -static_cast<double>(values[1])};
    b = {values[3], values[2], values[4]};
}
