/*
 * Tests two kinds of peaking band: the parametric one, a single second-order section, and the
 * graphic one, whose section is run twice. Each is designed from frequency, gain and Q, measured
 * by its magnitude, packed into the floats the device receives and recovered from them. The
 * expected packing is worked out separately from analog quantities. They differ in how they cut: a
 * parametric cut is narrower than the boost of the same size, while a graphic cut undoes its boost
 * exactly. Both recoveries are also fed a shared set of garbage and must return finite values
 * within limits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "model/PeakingDesign.h"
#include "support/BiquadResponse.h"
#include "support/ReadBackTolerance.h"

namespace {

using biquad_response::MagnitudeDb;
using biquad_response::MagnitudeDbRoundingBound;

constexpr double kFs = 48000.0;

const double kFrequencies[] = {20.0,   25.0,   31.5,   40.0,    63.0,    100.0,
                               160.0,  250.0,  400.0,  630.0,   1000.0,  1600.0,
                               2500.0, 4000.0, 6300.0, 10000.0, 16000.0, 20000.0};
const double kGains[] = {-15.0, -12.0, -9.0, -6.0, -3.0, -1.0, -0.5, -0.1, 0.0,
                         0.1,   0.5,   1.0,  3.0,  6.0,  9.0,  12.0, 15.0};
// The parametric page's range of Q, and the graphic equaliser's common Qs with the factors its
// top four bands take.
const double kParametricQs[] = {0.5, 0.7, 1.0, 2.0, 3.5, 5.0, 8.0, 16.0, 32.0};
const double kGraphicQs[] = {1.02, 1.19, 1.4, 2.45, 2.8, 3.0, 3.5, 4.0, 5.0};

std::vector<double> GraphicBandFrequencies() {
    std::vector<double> f;
    // Thirty bands a third of an octave apart, with 1000 Hz at i = 16. They run from 24.8 Hz at i
    // = 0 to 20158.7 Hz at i = 29.
    for (int i = 0; i < 30; ++i) f.push_back(1000.0 * std::exp2((i - 16) / 3.0));
    return f;
}

std::vector<double> AudioBand() {
    std::vector<double> f;
    // 301 points evenly spaced in octaves from 20 Hz to 20 kHz; i = 100 gives 200 Hz.
    for (int i = 0; i <= 300; ++i) f.push_back(20.0 * std::pow(1000.0, i / 300.0));
    return f;
}

// Declared ahead because both suites use it and its definition stands at the end.
std::vector<PackedParametric> ParametricGarbage();

TEST(ParametricDesignTest, ZeroGainIsFlat) {
    for (double q : kParametricQs) {
        for (double f : kFrequencies) {
            SectionCoefficients b;
            SectionCoefficients a;
            ParametricCoefficients(f, 0.0, q, b, a);
            // Exact equality: at 0 dB the numerator must be the denominator to the last bit, so
            // that the band cancels completely and leaves no residue.
            EXPECT_EQ(b, a) << "at " << f << " Q " << q;
            for (double x : AudioBand()) ASSERT_NEAR(MagnitudeDb(b, a, x), 0.0, 1e-9);
        }
    }
}

TEST(ParametricDesignTest, GainAtTheCentreIsG) {
    for (double q : kParametricQs) {
        for (double f : kFrequencies) {
            for (double g : kGains) {
                SectionCoefficients b;
                SectionCoefficients a;
                ParametricCoefficients(f, g, q, b, a);
                // Q sets the width only, so the level at the centre has to be the whole gain for
                // each Q.
                EXPECT_NEAR(MagnitudeDb(b, a, f), g, 1e-9) << "at " << f << " Q " << q;
            }
        }
    }
}

// |H_boost| * |H_cut| = 1 + AB (V - 1/V)^2 / (A + B)^2 > 1 away from the centre: the cut of -G
// falls off sooner than the boost of +G rises.
TEST(ParametricDesignTest, CutIsNarrowerThanTheBoost) {
    for (double q : {0.5, 5.0, 32.0}) {
        for (double f : {20.0, 1000.0, 16000.0}) {
            for (double g : {0.5, 6.0, 15.0}) {
                SectionCoefficients bb;
                SectionCoefficients ab;
                SectionCoefficients bc;
                SectionCoefficients ac;
                ParametricCoefficients(f, g, q, bb, ab);
                ParametricCoefficients(f, -g, q, bc, ac);
                // At the centre the two gains are V and 1/V, so there, unlike beside it, the
                // levels cancel.
                EXPECT_NEAR(MagnitudeDb(bb, ab, f) + MagnitudeDb(bc, ac, f), 0.0, 1e-9);
                for (double octaves : {-0.5, -0.25, -0.125, 0.125, 0.25, 0.5}) {
                    const double x = f * std::exp2(octaves);
                    if (x >= kFs / 2.0) continue;
                    EXPECT_GT(MagnitudeDb(bb, ab, x) + MagnitudeDb(bc, ac, x), 1e-6)
                        << "at " << f << " Q " << q << " gain " << g << " seen at " << x;
                }
            }
        }
    }
}

// The packing the device receives, computed the way the band's own send describes it: in the
// analog domain from X0 = Omega Q + 4 fs^2 Q / Omega and X1 = 2 Omega Q - 8 fs^2 Q / Omega.
TEST(ParametricDesignTest, PackingMatchesTheAnalogForm) {
    for (double q : kParametricQs) {
        for (double f : kFrequencies) {
            for (double g : kGains) {
                // The prewarped analog centre. With t = tan(pi f / fs) the sums below are X0 = 2
                // fs Q (t + 1/t) and X1 = 4 fs Q (t - 1/t). At 12 kHz and Q 1, t is 1, X0 is
                // 192000 and X1 is 0.
                const double omega = 2.0 * kFs * std::tan(std::numbers::pi * f / kFs);
                const double x0 = omega * q + 4.0 * kFs * kFs * q / omega;
                const double x1 = 2.0 * omega * q - 8.0 * kFs * kFs * q / omega;
                const double v = std::pow(10.0, g / 20.0);
                // Holds no gain, so the feedback values, and with them the poles, are the same for
                // a boost and a cut. This is what makes the cut the narrower of the two. At 12 kHz
                // and Q 1 it is 288000.
                const double d = x0 + 2.0 * kFs;
                SectionCoefficients b;
                SectionCoefficients a;
                ParametricCoefficients(f, g, q, b, a);
                const PackedParametric packed = PackParametric(b, a);
                EXPECT_FLOAT_EQ(packed[0], static_cast<float>(-x1 / d));
                // The direction travels as a sign of its own, with 0 dB counted as a boost, and
                // the size in packed[3] is never negative.
                EXPECT_EQ(packed[1], v >= 1.0 ? 1.0f : -1.0f) << "gain " << g;
                EXPECT_FLOAT_EQ(packed[2], static_cast<float>(-(x0 - 2.0 * kFs) / d));
                // At 12 kHz, Q 1 and V = 2 this is 96000 * 1 / 288000 = 1/3, and packed[2] is
                // -(192000 - 96000) / 288000 = -1/3.
                EXPECT_FLOAT_EQ(packed[3], static_cast<float>(2.0 * kFs * std::abs(v - 1.0) / d))
                    << "at " << f << " Q " << q << " gain " << g;
                EXPECT_GE(packed[3], 0.0f);
            }
        }
    }
}

TEST(ParametricDesignTest, PackedBandReadsBackToFloatPrecision) {
    for (double q : kParametricQs) {
        for (double f : kFrequencies) {
            for (double g : kGains) {
                SectionCoefficients b;
                SectionCoefficients a;
                ParametricCoefficients(f, g, q, b, a);
                const PackedParametric packed = PackParametric(b, a);
                // Frequency and Q come back at 0 dB too, since packed[0] and packed[2] do not
                // depend on the gain.
                const ParametricParams read = RecoverParametric(packed);
                // The pointer to member picks one of the three results, so that frequency, gain
                // and Q each get a tolerance of their own.
                auto tolerance = [&](double ParametricParams::*field) {
                    return ReadBackTolerance(
                        packed,
                        [field](const PackedParametric& p) { return RecoverParametric(p).*field; },
                        1);
                };
                EXPECT_NEAR(read.frequency, f, tolerance(&ParametricParams::frequency))
                    << "at " << f << " Q " << q << " gain " << g;
                EXPECT_NEAR(read.gain, g, tolerance(&ParametricParams::gain))
                    << "at " << f << " Q " << q << " gain " << g;
                EXPECT_NEAR(read.q, q, tolerance(&ParametricParams::q))
                    << "at " << f << " Q " << q << " gain " << g;
            }
        }
    }
}

TEST(ParametricDesignTest, ZeroedBandReadsFlat) {
    const ParametricParams read = RecoverParametric(PackedParametric{});
    EXPECT_EQ(read.gain, 0.0);
    // A zero packed[0] means X1 = 0, so tan(pi f / fs) is 1 and f is a quarter of the sample rate.
    // A zero packed[2] means X0 = 2 fs, which at that frequency is 2 Q = 1, hence the 0.5 below.
    EXPECT_NEAR(read.frequency, kFlatReadBackFrequency, 1e-9);
    EXPECT_NEAR(read.q, 0.5, 1e-15);
}

TEST(ParametricDesignTest, GarbageReadsAsAFiniteBand) {
    for (const PackedParametric& image : ParametricGarbage()) {
        const ParametricParams read = RecoverParametric(image);
        // NaN fails any ordered comparison, so these range checks rule it out as well as values
        // beyond the limits.
        ASSERT_GE(read.frequency, kReadBackMinFrequency);
        ASSERT_LE(read.frequency, kReadBackMaxFrequency);
        ASSERT_LE(std::abs(read.gain), kReadBackMaxGain);
        ASSERT_GE(read.q, kReadBackMinQ);
        ASSERT_LE(read.q, kReadBackMaxQ);
        SectionCoefficients b;
        SectionCoefficients a;
        // What was read is designed again, since a band within the limits must also yield
        // coefficients that can be sent.
        ParametricCoefficients(read.frequency, read.gain, read.q, b, a);
        for (double x : b) ASSERT_TRUE(std::isfinite(x));
        for (double x : a) ASSERT_TRUE(std::isfinite(x));
    }
}

TEST(ParametricDesignTest, NonFiniteDesignIsSentFlat) {
    SectionCoefficients b;
    SectionCoefficients a;
    ParametricCoefficients(1000.0, 6.0, 0.0, b, a);  // Q 0 divides by zero
    // With no feedback and a size of 0 the band passes the signal unchanged; the sign is still a
    // proper 1. The parentheses keep the preprocessor from splitting the braces at their commas.
    EXPECT_EQ(PackParametric(b, a), (PackedParametric{0.0f, 1.0f, 0.0f, 0.0f}));
    ParametricCoefficients(1000.0, std::numeric_limits<double>::quiet_NaN(), 5.0, b, a);
    EXPECT_EQ(PackParametric(b, a), (PackedParametric{0.0f, 1.0f, 0.0f, 0.0f}));
}

TEST(GraphicBandDesignTest, ZeroGainIsFlat) {
    for (double q : kGraphicQs) {
        for (double f : GraphicBandFrequencies()) {
            SectionCoefficients b;
            SectionCoefficients a;
            GraphicBandSection(f, 0.0, q, b, a);
            EXPECT_EQ(b, a) << "at " << f << " Q " << q;
            // One signed value carries the whole gain here, so it alone has to vanish for a flat
            // band.
            EXPECT_EQ(PackGraphicBand(b, a)[2], 0.0f);
            std::array<double, 5> b4;
            std::array<double, 5> a4;
            // Five coefficients each, the section's two polynomials squared. They are a second
            // form of the same band, and it has to be flat as well.
            GraphicBandCoefficients(f, 0.0, q, b4, a4);
            for (double x : AudioBand()) ASSERT_NEAR(MagnitudeDb(b4, a4, x), 0.0, 1e-9);
        }
    }
}

// The band is its section run twice: half the gain per section, the whole gain at the centre,
// and a cut that undoes the boost of the same size everywhere.
TEST(GraphicBandDesignTest, BandIsTheSymmetricSectionSquared) {
    for (double q : {1.19, 3.5, 5.0}) {
        for (double f : GraphicBandFrequencies()) {
            for (double g : {-15.0, -6.0, -0.5, 0.5, 6.0, 12.0, 15.0}) {
                SectionCoefficients b;
                SectionCoefficients a;
                GraphicBandSection(f, g, q, b, a);
                std::array<double, 5> b4;
                std::array<double, 5> a4;
                GraphicBandCoefficients(f, g, q, b4, a4);
                std::array<double, 5> b4cut;
                std::array<double, 5> a4cut;
                GraphicBandCoefficients(f, -g, q, b4cut, a4cut);
                EXPECT_EQ(a4[0], 1.0);
                // A band of 12 dB is two passes of 6 dB, so the section has half the level at the
                // centre.
                EXPECT_NEAR(MagnitudeDb(b, a, f), g / 2.0, 1e-9) << "at " << f << " gain " << g;
                // The expanded fourth-order polynomials are evaluated less precisely than the
                // section where they nearly vanish (low bands): allow for that.
                EXPECT_NEAR(MagnitudeDb(b4, a4, f), g, 1e-9 + MagnitudeDbRoundingBound(b4, a4, f))
                    << "at " << f << " gain " << g;
                for (double x : AudioBand()) {
                    const double tol = 1e-9 + MagnitudeDbRoundingBound(b4, a4, x);
                    ASSERT_NEAR(MagnitudeDb(b4, a4, x), 2.0 * MagnitudeDb(b, a, x), tol)
                        << "at " << f << " gain " << g << " seen at " << x;
                    // Each response brings its own rounding error, so the bound of the cut is
                    // added to that of the boost already in tol.
                    ASSERT_NEAR(MagnitudeDb(b4, a4, x) + MagnitudeDb(b4cut, a4cut, x), 0.0,
                                tol + MagnitudeDbRoundingBound(b4cut, a4cut, x))
                        << "at " << f << " gain " << g << " seen at " << x;
                }
            }
        }
    }
}

// The values as the band's own send describes them, from X0 and X1 (see the parametric test).
TEST(GraphicBandDesignTest, PackingMatchesTheAnalogForm) {
    for (double q : kGraphicQs) {
        for (double f : GraphicBandFrequencies()) {
            for (double g : kGains) {
                const double omega = 2.0 * kFs * std::tan(std::numbers::pi * f / kFs);
                const double x0 = omega * q + 4.0 * kFs * kFs * q / omega;
                const double x1 = 2.0 * omega * q - 8.0 * kFs * kFs * q / omega;
                // The gain of one section, hence 40 and not 20: 12.04 dB for the band gives v = 2.
                const double v = std::pow(10.0, g / 40.0);
                // For a cut the factor moves into the denominator as 1/v, so that numerator and
                // denominator of the boost change places. The cut then mirrors the boost, which
                // the parametric band does not do.
                const double w = v >= 1.0 ? 1.0 : 1.0 / v;
                const double d = x0 + 2.0 * kFs * w;
                // Negative for a cut. At 12 kHz and Q 1, X0 is 192000: v = 2 gives d = 288000 and
                // c = 1/3, while v = 1/2 gives w = 2, d = 384000 and c = -96000 / 384000 = -1/4.
                const double c = v >= 1.0 ? 2.0 * kFs * (v - 1.0) / d : 2.0 * kFs * (1.0 - w) / d;
                SectionCoefficients b;
                SectionCoefficients a;
                GraphicBandSection(f, g, q, b, a);
                const PackedGraphicBand packed = PackGraphicBand(b, a);
                EXPECT_FLOAT_EQ(packed[0], static_cast<float>(-x1 / d));
                EXPECT_FLOAT_EQ(packed[1], static_cast<float>(-(x0 - 2.0 * kFs * w) / d));
                EXPECT_FLOAT_EQ(packed[2], static_cast<float>(c))
                    << "at " << f << " Q " << q << " gain " << g;
            }
        }
    }
}

TEST(GraphicBandDesignTest, PackedBandReadsBackToFloatPrecision) {
    for (double q : kGraphicQs) {
        for (double f : GraphicBandFrequencies()) {
            for (double g : kGains) {
                SectionCoefficients b;
                SectionCoefficients a;
                GraphicBandSection(f, g, q, b, a);
                const PackedGraphicBand packed = PackGraphicBand(b, a);
                // The band's frequency is given, not recovered; only gain and Q are read from the
                // three values.
                const GraphicBandParams read = RecoverGraphicBand(f, packed);
                const double gTol = ReadBackTolerance(packed, [f](const PackedGraphicBand& p) {
                    return RecoverGraphicBand(f, p).gain;
                });
                const double qTol = ReadBackTolerance(
                    packed, [f](const PackedGraphicBand& p) { return RecoverGraphicBand(f, p).q; });
                EXPECT_NEAR(read.gain, g, gTol) << "at " << f << " Q " << q << " gain " << g;
                EXPECT_NEAR(read.q, q, qTol) << "at " << f << " Q " << q << " gain " << g;
            }
        }
    }
}

TEST(GraphicBandDesignTest, ZeroedBandReadsFlat) {
    for (double f : GraphicBandFrequencies()) {
        const GraphicBandParams read = RecoverGraphicBand(f, PackedGraphicBand{});
        EXPECT_EQ(read.gain, 0.0);
        const double omega = 2.0 * kFs * std::tan(std::numbers::pi * f / kFs);
        // A zero packed[1] means X0 = 2 fs, and with the frequency known that fixes Q: about
        // 0.0653 at 1000 Hz. Unlike the parametric band, the Q of a zeroed band therefore differs
        // from band to band.
        EXPECT_NEAR(read.q, 2.0 * kFs / (omega + 4.0 * kFs * kFs / omega), 1e-12);
    }
}

TEST(GraphicBandDesignTest, GarbageReadsAsAFiniteBand) {
    std::vector<PackedGraphicBand> images;
    // The three-value images reuse the parametric ones without their fourth value, so what was a
    // and sign there is read here as something else, which suits garbage.
    for (const PackedParametric& p : ParametricGarbage()) images.push_back({p[0], p[1], p[2]});
    images.push_back({0.0f, -1.0f, 0.0f});  // a2 = 1
    images.push_back({0.0f, 0.0f, -1.0f});  // v = 0
    // The lowest band, the middle one and the highest.
    for (double f : {24.8, 1000.0, 20158.7}) {
        for (const PackedGraphicBand& image : images) {
            const GraphicBandParams read = RecoverGraphicBand(f, image);
            ASSERT_LE(std::abs(read.gain), kReadBackMaxGain);
            ASSERT_GE(read.q, kReadBackMinQ);
            ASSERT_LE(read.q, kReadBackMaxQ);
            SectionCoefficients b;
            SectionCoefficients a;
            // The recovered gain and Q have to make a finite section at the band's own frequency,
            // right up to the limits.
            GraphicBandSection(f, read.gain, read.q, b, a);
            for (double x : b) ASSERT_TRUE(std::isfinite(x));
            for (double x : a) ASSERT_TRUE(std::isfinite(x));
        }
    }
}

TEST(GraphicBandDesignTest, NonFiniteDesignIsSentFlat) {
    SectionCoefficients b;
    SectionCoefficients a;
    GraphicBandSection(1000.0, std::numeric_limits<double>::infinity(), 3.5, b, a);
    // All zeros, as there is no sign to set; the flat parametric band needs a 1 in its second
    // place.
    EXPECT_EQ(PackGraphicBand(b, a), (PackedGraphicBand{0.0f, 0.0f, 0.0f}));
}

std::vector<PackedParametric> ParametricGarbage() {
    std::vector<PackedParametric> images;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each special value is tried in all places at once and then alone in a band that is otherwise
    // flat, or a cut of size 0, so that one bad float cannot hide behind another.
    for (float x : {nan, inf, -inf, 1e30f, -1e30f, 1e-30f, 1.0f, -1.0f, 2.0f}) {
        images.push_back({x, x, x, x});
        images.push_back({0.0f, 1.0f, 0.0f, x});
        images.push_back({x, -1.0f, 0.0f, 0.0f});
        images.push_back({0.0f, 1.0f, x, 0.0f});
    }
    // By the packing formulas a2 = 0 gives X0 = 2 fs and a divisor of 4 fs, so a size of 1 means
    // |V - 1| = 2. As a cut that is V = -1, which has no level in decibels.
    images.push_back({0.0f, -1.0f, 0.0f, 1.0f});  // a cut to V = -1
    // (X0 - 2 fs) / (X0 + 2 fs) reaches 1 only as X0 grows without bound, so no finite Q belongs
    // to this image.
    images.push_back({0.0f, 1.0f, -1.0f, 0.0f});  // a2 = 1
    std::mt19937 random(20240611u);
    for (int i = 0; i < 20000; ++i) {
        PackedParametric p;
        // Odd images take raw bits, which can be NaN, infinite, denormal or huge; even ones stay
        // within 3 of zero, near the size of real coefficients. The cast is needed because the
        // generator's result type may be wider than 32 bits, and bit_cast wants equal sizes.
        for (float& x : p)
            x = i % 2 ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
                      : std::uniform_real_distribution<float>(-3.0f, 3.0f)(random);
        images.push_back(p);
    }
    return images;
}

}  // namespace
