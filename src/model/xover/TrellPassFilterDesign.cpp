/*
 * Designs the crossover's high-pass and low-pass filters as cascaded sections, using the bilinear
 * transform on analogue prototypes held in tables. DesignTrellPassFilter first makes all four
 * sections pass-through, then the Butterworth or Bessel helper overwrites them from the front, so
 * whatever a design leaves over stays neutral. Both helpers start from the prewarped K and divide
 * by the leading denominator term, which makes a[0] equal 1. No state is kept between calls.
 */
#include "model/xover/TrellPassFilterDesign.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr double kFs = kDspSampleRate;
constexpr double kFs2 = 4.0 * kFs * kFs;  // 4 fs^2

// Butterworth section coefficients by order, i = 0 to 3 (unused entries are 0).
constexpr double kButterworth[kTrellMaxPassOrder + 1][4] = {
    {},
    {},
    {1.414},
    {1.0},
    {1.848, 0.7654},
    {1.618, 0.618},
    {1.932, 1.414, 0.5176},
    {1.802, 1.247, 0.445},
    {1.962, 1.663, 1.111, 0.3902},
};

// Bessel poles by order (real part r, imaginary part m); for odd orders entry 0 is the real
// pole and the conjugate pairs follow.
struct Pole {
    double r;
    double m;
};
// Of each conjugate pair only the pole with the positive imaginary part is listed, since a section
// needs just r and r^2 + m^2.
constexpr Pole kBessel[kTrellMaxPassOrder + 1][4] = {
    {},
    {{-1.0, 0.0}},
    {{-1.5, 0.8660254}},
    {{-2.3221854, 0.0}, {-1.8389073, 1.754381}},
    {{-2.8962106, 0.8672341}, {-2.1037894, 2.657418}},
    {{-3.6467386, 0.0}, {-3.3519564, 1.7426614}, {-2.3246743, 3.5710229}},
    {{-4.2483594, 0.8675097}, {-3.7357084, 2.6262723}, {-2.5159322, 4.492673}},
    {{-4.9717869, 0.0}, {-4.0701392, 3.517174}, {-4.7582905, 1.7392861}, {-2.6856769, 5.4206941}},
    {{-5.587886, 0.8676144},
     {-4.3682892, 4.4144425},
     {-5.2048408, 2.6161752},
     {-2.8389839, 6.3539113}},
};

constexpr double kBesselHighScale[kTrellMaxPassOrder + 1] = {
    1.0, 1.0, 2.20708, 3.4018791, 4.6003171, 5.7811821, 6.9743423, 8.1450911, 9.3353209};
// Divisor that brings the table's poles to the wanted cut-off. For order 2, K / 1.3616541 gives
// the denominator s^2 + 2.203 K s + 1.618 K^2, so the gain at K is 1.618 / |0.618 + 2.203j| =
// 0.707, or -3 dB.
constexpr double kBesselLowScale[kTrellMaxPassOrder + 1] = {
    1.0, 1.0, 1.3616541, 1.7556724, 2.1139177, 2.4274107, 2.7033951, 2.9517221, 3.1796172};

void SetPassThrough(SectionCoefficients& b, SectionCoefficients& a) {
    b = {1.0, 0.0, 0.0};
    a = {1.0, 0.0, 0.0};
}

// Fills sections from `first` on with the Butterworth design of order n; returns how many.
std::size_t Butterworth(PassKind kind, int n, double k, TrellPassSections& s, std::size_t first) {
    const bool high = kind == PassKind::HighPass;
    std::size_t at = first;
    for (int i = 0; i < n / 2; ++i, ++at) {
        const double c = kButterworth[n][i];
        const double d = kFs2 + 2.0 * kFs * k * c + k * k;
        const double b0 = high ? kFs2 / d : k * k / d;
        s.b[at] = {b0, high ? -2.0 * b0 : 2.0 * b0, b0};
        s.a[at] = {1.0, (2.0 * k * k - 8.0 * kFs * kFs) / d,
                   (kFs2 - 2.0 * kFs * k * c + k * k) / d};
    }
    // An odd order has one real pole left, which takes a first-order section. A low-pass at 12 kHz
    // has K = 2 fs, hence b = (0.5, 0.5, 0) and a1 = 0.
    if (n % 2 == 1) {
        const double d = k + 2.0 * kFs;
        const double b0 = high ? 2.0 * kFs / d : k / d;
        s.b[at] = {b0, high ? -b0 : b0, 0.0};
        s.a[at] = {1.0, (k - 2.0 * kFs) / d, 0.0};
        ++at;
    }
    return at - first;
}

void Bessel(PassKind kind, int n, double k, TrellPassSections& s) {
    const bool high = kind == PassKind::HighPass;
    const double w = k / (high ? kBesselHighScale[n] : kBesselLowScale[n]);
    const bool odd = n % 2 == 1;
    std::size_t at = 0;
    for (int i = 0; i < n / 2; ++i, ++at) {
        // Entry 0 of an odd order is the real pole, handled after the loop, so the pairs start at
        // 1.
        const Pole& p = kBessel[n][odd ? i + 1 : i];
        const double pw = (p.r * p.r + p.m * p.m) * w * w;
        const double d = kFs2 - 4.0 * kFs * w * p.r + pw;
        const double b0 = high ? kFs2 / d : pw / d;
        s.b[at] = {b0, high ? -2.0 * b0 : 2.0 * b0, b0};
        s.a[at] = {1.0, (2.0 * pw - 8.0 * kFs * kFs) / d, (kFs2 + 4.0 * kFs * w * p.r + pw) / d};
    }
    if (odd) {
        const double v = w * kBessel[n][0].r;
        const double d = 2.0 * kFs - v;
        const double b0 = high ? 2.0 * kFs / d : -v / d;
        s.b[at] = {b0, high ? -b0 : b0, 0.0};
        s.a[at] = {1.0, (-2.0 * kFs - v) / d, 0.0};
    }
}

}  // namespace

TrellPassSections DesignTrellPassFilter(PassKind kind, int type, int order, double f) {
    TrellPassSections s;
    for (std::size_t i = 0; i < kTrellPassSections; ++i) SetPassThrough(s.b[i], s.a[i]);
    if (order < 1 || order > kTrellMaxPassOrder) return s;
    const double k = PrewarpedOmega(f);
    switch (type) {
        case PASS_BUTTERWORTH:
            Butterworth(kind, order, k, s, 0);
            break;
        case PASS_BESSEL:
            Bessel(kind, order, k, s);
            break;
        case PASS_LINKWITZ_RILEY: {
            // The Butterworth half, then the same sections once more.
            const std::size_t half = Butterworth(kind, order / 2, k, s, 0);
            // Order 8 halves to 4, which fills two sections, so the copy ends at the fourth. An
            // odd order designs like the even one below it, and order 1 halves to 0 and stays
            // pass-through.
            for (std::size_t i = 0; i < half; ++i) {
                s.b[half + i] = s.b[i];
                s.a[half + i] = s.a[i];
            }
            break;
        }
        default:
            break;
    }
    return s;
}
