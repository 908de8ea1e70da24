/*
 * Checks the pass filter design against a table of reference analog sections, for both kinds of
 * filter. The expected level at the cut-off is worked out from the analog sections, the actual one
 * from the digital coefficients the design returns, so the two reach the same number by separate
 * routes. Other tests pin down what a magnitude cannot show: the sign of first-order sections and
 * the exact values of a section that passes the signal unchanged. The last two pack a design into
 * ten floats and recover its cut-off, from good values and from unreadable ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "model/PassFilterDesign.h"
#include "support/BiquadResponse.h"
#include "support/ReadBackTolerance.h"

namespace {

using biquad_response::MagnitudeDb;
using biquad_response::Response;

// The analog sections of every designed filter as the processor defines them, typed apart
// from the design code, with the gain each has at its cut-off (s = j after normalising).
struct Stage {
    // Selects which of the other fields count. Initialisers are positional: {kFirst, 0, 1} sets c1
    // = 0 and c0 = 1, and a kLr4 row has to spell out 0, 0, 1 before its p, q and r.
    enum Form { kPass, kSecond, kFirst, kLr4 } form;
    // n counts only for a second-order low-pass. It can stay 1 in the type 1, order 4 row although
    // neither c0 is 1, because the two c0 multiply to 1 (1.12111621 * 0.89196819), which leaves
    // the cascade at unity gain at DC.
    double c1 = 0, c0 = 0, n = 1;  // s^2 + c1 s + c0 (low-pass numerator n), or s + c0
    double p = 0, q = 0, r = 0;    // Linkwitz-Riley 4
};
struct Design {
    int type;
    int order;
    // In the order of the design's sections: s1 belongs to b[0] and a[0], s2 to b[1] and a[1]. A
    // kPass s2 means that the second section must do nothing.
    Stage s1, s2;
};
const Stage kPassStage{Stage::kPass};
// Rows are type, order, s1, s2. The tests loop over the whole table, so a row added here is
// checked for cut-off gain, bands, shared denominators and read-back at once.
const Design kDesigns[] = {
    {0, 1, {Stage::kFirst, 0, 1}, kPassStage},
    {0, 2, {Stage::kSecond, std::numbers::sqrt2, 1}, kPassStage},
    {0, 3, {Stage::kSecond, 1, 1}, {Stage::kFirst, 0, 1}},
    {0, 4, {Stage::kSecond, 0.76525860283973, 1}, {Stage::kSecond, 1.84774539716027, 1}},
    {1, 2, {Stage::kSecond, std::sqrt(3.0), 1}, kPassStage},
    {1, 3, {Stage::kSecond, 2.0947334, 2.095456598, 2.0947334}, {Stage::kFirst, 0, 1.3227666}},
    {1,
     4,
     {Stage::kSecond, 1.31516320543345, 1.12111621064148},
     {Stage::kSecond, 1.80883679456655, 0.89196819251041}},
    {2, 2, {Stage::kSecond, 2, 1}, kPassStage},
    {2,
     4,
     {Stage::kLr4, 0, 0, 1, 2.82842715324068, 1.00000002891546, 2.24223242128296},
     {Stage::kLr4, 0, 0, 1, 2.82842709625172, 0.99999997108455, 1.78393638502082}},
};
const PassKind kKinds[] = {PassKind::HighPass, PassKind::LowPass};
const double kFrequencies[] = {30.0, 100.0, 440.0, 1000.0, 3840.0, 8000.0, 15000.0};

std::string Name(PassKind kind, int type, int order, double f) {
    return std::string(kind == PassKind::HighPass ? "high-pass" : "low-pass") + " type " +
           std::to_string(type) + " order " + std::to_string(order) + " at " + std::to_string(f);
}

// |H| of one analog stage at the cut-off. A section of the Linkwitz-Riley form is the bilinear
// image of s'^2 alpha + s' p/2 + (r + 2q)/4 with alpha = 1 + K^2 (2q - r) / 4, so its gain at
// the cut-off moves with frequency.
double StageGain(PassKind kind, const Stage& s, double k) {
    const bool high = kind == PassKind::HighPass;
    switch (s.form) {
        case Stage::kPass:
            return 1.0;
        case Stage::kSecond:
            // At s = j the denominator becomes (c0 - 1) + j c1, and the high-pass numerator s^2
            // has magnitude 1. Butterworth order 2 gives 1 / |0 + j 1.41421| = 0.70711, or -3.01
            // dB; with c1 = 2 it is 0.5, or -6.02 dB.
            return (high ? 1.0 : s.n) / std::abs(std::complex<double>(s.c0 - 1.0, s.c1));
        case Stage::kFirst:
            // The numerator is s for the high-pass and c0 for the low-pass, over |j + c0|. With c0
            // = 1 both kinds give 0.70711.
            return (high ? 1.0 : s.c0) / std::hypot(1.0, s.c0);
        case Stage::kLr4: {
            // With s'^2 = -1 the section's denominator is gamma - alpha + j p/2. For the first
            // section at 1 kHz, k^2 is 0.004296, alpha 0.99974 and gamma 1.06056, so the gain is 1
            // / |0.06082 + j 1.41421| = 0.70645.
            const double alpha = 1.0 + k * k * (2.0 * s.q - s.r) / 4.0;
            const double gamma = (s.r + 2.0 * s.q) / 4.0;
            return 1.0 / std::abs(std::complex<double>(gamma - alpha, s.p / 2.0));
        }
    }
    // No listed form gets here. A zero gain would make the expected level minus infinity, so the
    // comparison would fail rather than pass by chance.
    return 0.0;
}

double CascadeDb(const PassFilterSections& s, double f) {
    // The sections run in series: their gains multiply, so their decibels add, and a pass-through
    // section contributes 0 dB.
    return MagnitudeDb(s.b[0], s.a[0], f) + MagnitudeDb(s.b[1], s.a[1], f);
}

TEST(PassFilterDesignTest, EveryDesignHasItsGainAtTheCutOff) {
    for (PassKind kind : kKinds) {
        for (const Design& d : kDesigns) {
            for (double f : kFrequencies) {
                const PassFilterSections s = DesignPassFilter(kind, d.type, d.order, f);
                // The bilinear transform with this k maps the analog point s = j exactly onto f.
                // That is why the digital gain can be held to the analog one within 1e-7 dB at 15
                // kHz as well as at 30 Hz.
                const double k = std::tan(std::numbers::pi * f / 48000.0);
                const double expected =
                    20.0 * std::log10(StageGain(kind, d.s1, k) * StageGain(kind, d.s2, k));
                EXPECT_NEAR(CascadeDb(s, f), expected, 1e-7) << Name(kind, d.type, d.order, f);
                // To the two places they are given in: the processor's fourth-order Butterworth
                // constants are a little off (-3.009 dB), and stored images depend on them.
                if (d.type == PASS_BUTTERWORTH) {
                    EXPECT_NEAR(CascadeDb(s, f), -3.01, 0.005) << Name(kind, 0, d.order, f);
                }
                if (d.type == PASS_LINKWITZ_RILEY && d.order == 2) {
                    EXPECT_NEAR(CascadeDb(s, f), -6.02, 0.005) << Name(kind, 2, 2, f);
                }
            }
            EXPECT_TRUE(IsDesignedPassFilter(d.type, d.order));
        }
    }
}

TEST(PassFilterDesignTest, LinkwitzRileyOrder4IsMinus6Point04AtOneKilohertz) {
    for (PassKind kind : kKinds) {
        const PassFilterSections s = DesignPassFilter(kind, PASS_LINKWITZ_RILEY, 4, 1000.0);
        // By StageGain both sections are near 0.7065 at 1 kHz, together about -6.035 dB, which is
        // 0.014 dB below the -6.02 dB of order 2.
        EXPECT_NEAR(CascadeDb(s, 1000.0), -6.04, 0.005) << Name(kind, 2, 4, 1000.0);
    }
}

TEST(PassFilterDesignTest, FiltersPassTheirBandAndStopTheOther) {
    for (PassKind kind : kKinds) {
        for (const Design& d : kDesigns) {
            const double f = 1000.0;
            const PassFilterSections s = DesignPassFilter(kind, d.type, d.order, f);
            const bool high = kind == PassKind::HighPass;
            const double pass = CascadeDb(s, high ? 23000.0 : 1.0);
            // At 62.5 Hz or 16 kHz. The limit runs from -12 dB for order 1 to -84 dB for order 4.
            // A low-pass falls faster than its nominal slope because the bilinear transform
            // squeezes the high end: tan(pi/3) / tan(pi/48) is 26.4 instead of 16, so order 1 is
            // already about 28.4 dB down.
            const double stop = CascadeDb(s, high ? f / 16.0 : f * 16.0);
            EXPECT_NEAR(pass, 0.0, 0.05) << Name(kind, d.type, d.order, f);
            // 6 dB per octave and order over four octaves, less a margin for a slow knee.
            EXPECT_LT(stop, -24.0 * d.order + 12.0) << Name(kind, d.type, d.order, f);
        }
    }
}

TEST(PassFilterDesignTest, HighAndLowPassShareTheirDenominators) {
    for (const Design& d : kDesigns) {
        for (double f : kFrequencies) {
            const auto high = DesignPassFilter(PassKind::HighPass, d.type, d.order, f);
            const auto low = DesignPassFilter(PassKind::LowPass, d.type, d.order, f);
            // Compared exactly, without a tolerance: the feedback coefficients may not depend on
            // the kind, not even in their last bit.
            EXPECT_EQ(high.a, low.a) << Name(PassKind::HighPass, d.type, d.order, f);
        }
    }
}

TEST(PassFilterDesignTest, FirstOrderSectionsAtOneKilohertz) {
    // With k = tan(pi/48) = 0.065543 the values are 1 / (1 + k) = 0.938488 and (k - 1) / (k + 1) =
    // -0.876976. Flipping the sign of b leaves every magnitude as it was, so the gain tests cannot
    // notice a lost inversion.
    const auto order1 = DesignPassFilter(PassKind::HighPass, PASS_BUTTERWORTH, 1, 1000.0);
    EXPECT_NEAR(order1.b[0][0], -0.938488, 1e-6);  // inverted
    EXPECT_NEAR(order1.b[0][1], 0.938488, 1e-6);
    EXPECT_EQ(order1.b[0][2], 0.0);
    EXPECT_NEAR(order1.a[0][1], -0.876976, 1e-6);
    EXPECT_EQ(order1.a[0][2], 0.0);
    const auto order3 = DesignPassFilter(PassKind::HighPass, PASS_BUTTERWORTH, 3, 1000.0);
    // The first-order section of order 3 has the same size but is not inverted, so the inversion
    // must stay confined to order 1.
    EXPECT_NEAR(order3.b[1][0], 0.938488, 1e-6);
    EXPECT_NEAR(order3.b[1][1], -0.938488, 1e-6);
    EXPECT_NEAR(order3.a[1][1], -0.876976, 1e-6);
}

TEST(PassFilterDesignTest, SectionsTheOrderDoesNotNeedPassUnchanged) {
    const SectionCoefficients one{1.0, 0.0, 0.0};
    for (PassKind kind : kKinds) {
        for (const Design& d : kDesigns) {
            const auto s = DesignPassFilter(kind, d.type, d.order, 500.0);
            if (d.s2.form != Stage::kPass) continue;
            EXPECT_EQ(s.b[1], one) << Name(kind, d.type, d.order, 500.0);
            EXPECT_EQ(s.a[1], one);
        }
        // Combinations the pages never offer pass the signal unchanged.
        const std::pair<int, int> undesigned[] = {{1, 1}, {2, 1}, {2, 3}, {0, 0},
                                                  {0, 5}, {3, 2}, {-1, 4}};
        // Types and orders out of range, negative ones included, have to be accepted and answered
        // with unity sections for both kinds.
        for (auto [type, order] : undesigned) {
            EXPECT_FALSE(IsDesignedPassFilter(type, order));
            const auto s = DesignPassFilter(kind, type, order, 500.0);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(s.b[i], one) << type << " " << order;
                EXPECT_EQ(s.a[i], one);
            }
        }
    }
}

std::array<float, 10> Packed(const PassFilterSections& s) {
    std::array<float, 10> values{};
    for (int i = 0; i < 2; ++i) {
        const PackedSection p = PackSection(s.b[i], s.a[i]);
        // Five values to a section, so the second one starts at index 5.
        std::copy(p.begin(), p.end(), values.begin() + 5 * i);
    }
    return values;
}

TEST(PassFilterDesignTest, SentFrequencyReadsBackToFloatPrecision) {
    std::vector<double> frequencies;
    // 61 points evenly spaced in octaves from 20 Hz to 20 kHz; i = 20 gives 20 * 10 = 200 Hz.
    for (int i = 0; i <= 60; ++i) frequencies.push_back(20.0 * std::pow(1000.0, i / 60.0));
    for (PassKind kind : kKinds) {
        for (const Design& d : kDesigns) {
            for (double f : frequencies) {
                const std::array<float, 10> packed =
                    Packed(DesignPassFilter(kind, d.type, d.order, f));
                // A failed recovery becomes NaN, which is within no tolerance of f, so the
                // comparison below reports it as a failure instead of reading an empty optional.
                auto read = [&](const std::array<float, 10>& v) {
                    return RecoverPassFilterFrequency(kind, d.type, d.order, v)
                        .value_or(std::numeric_limits<double>::quiet_NaN());
                };
                const double tolerance = ReadBackTolerance(packed, read);
                EXPECT_NEAR(read(packed), f, tolerance) << Name(kind, d.type, d.order, f);
            }
        }
    }
}

TEST(PassFilterDesignTest, UnreadableValuesGiveNoFrequency) {
    const std::array<float, 10> zeros{};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 10> nans{nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
    for (PassKind kind : kKinds) {
        for (const Design& d : kDesigns) {
            EXPECT_FALSE(RecoverPassFilterFrequency(kind, d.type, d.order, zeros))
                << Name(kind, d.type, d.order, 0);
            EXPECT_FALSE(RecoverPassFilterFrequency(kind, d.type, d.order, nans));
        }
        // No reading rule: a filter that is not designed, also from good values.
        const auto packed = Packed(DesignPassFilter(kind, 0, 2, 1000.0));
        // The packed values are a valid Butterworth order 2 design, so the refusal has to come
        // from the type and order alone.
        EXPECT_FALSE(RecoverPassFilterFrequency(kind, PASS_BESSEL, 1, packed));
        EXPECT_FALSE(RecoverPassFilterFrequency(kind, 0, 0, packed));
        EXPECT_FALSE(RecoverPassFilterFrequency(kind, 7, 2, packed));
    }
}

}  // namespace
