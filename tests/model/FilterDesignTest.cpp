/*
 * Checks the numeric helpers behind the filter designs: conversion between Q and bandwidth in
 * octaves, decimal rounding, and the packing of a second-order section into the floats the device
 * receives. The conversions are compared with closed forms and with each other. The packing tests
 * go from design functions to packed values and then to bit patterns, because the sign of a zero
 * is lost in a float comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PackedBits.h"
#include "model/FilterDesign.h"
#include "model/PassFilterDesign.h"
#include "model/PeakingDesign.h"
#include "model/ShelvingDesign.h"

namespace {

TEST(BandwidthTest, LimitsOfTheBandwidthBox) {
    // With Q = 0.5, A is 6 and N = log2(3 + sqrt(8)) = 2.543 octaves.
    EXPECT_NEAR(QToBandwidth(0.5), 2.543107, 1e-6);
    EXPECT_NEAR(QToBandwidth(32.0), 0.045082, 1e-6);
}

// The textbook forms: N = log2(A/2 + sqrt(A^2/4 - 1)) with A = 2 + 1/Q^2, Q = sqrt(2^N)/(2^N - 1).
TEST(BandwidthTest, AgreesWithTheClosedForms) {
    for (double q : {0.3, 0.5, 0.707, 1.0, 2.0, 3.5, 5.0, 16.0, 32.0}) {
        const double a = 2.0 + 1.0 / (q * q);
        const double n = std::log2(a / 2.0 + std::sqrt(a * a / 4.0 - 1.0));
        // The tolerances scale with the expected result, so wide and narrow bands are held to the
        // same relative accuracy.
        EXPECT_NEAR(QToBandwidth(q), n, 1e-12 * n) << "Q " << q;
        EXPECT_NEAR(BandwidthToQ(n), std::sqrt(std::exp2(n)) / (std::exp2(n) - 1.0), 1e-11 * q)
            << "N " << n;
    }
}

TEST(BandwidthTest, ConversionsAreInverses) {
    for (double n : {0.01, 0.045082, 0.1, 1.0 / 3.0, 0.5, 1.0, 2.0, 2.543107, 4.0, 8.0})
        EXPECT_NEAR(QToBandwidth(BandwidthToQ(n)), n, 1e-13 * n) << "N " << n;
    for (double q : {0.05, 0.5, 1.0, 1.41, 3.5, 10.0, 32.0, 100.0, 1000.0})
        EXPECT_NEAR(BandwidthToQ(QToBandwidth(q)), q, 1e-13 * q) << "Q " << q;
}

TEST(BandwidthTest, NarrowerBandsHaveHigherQ) {
    EXPECT_GT(BandwidthToQ(0.1), BandwidthToQ(1.0));
    EXPECT_GT(QToBandwidth(0.5), QToBandwidth(5.0));
    EXPECT_NEAR(BandwidthToQ(1.0), std::sqrt(2.0), 1e-15);  // one octave
}

// Ties separate this rule from rounding away from zero: 2.5 gives 3, but -2.5 gives -2. A negative
// number of places rounds to tens or hundreds, as 1250 with -2 places gives 1300.
TEST(RoundToTest, HalvesGoTowardPlusInfinity) {
    struct Case {
        double x;
        int n;
        double expected;
    };
    const Case cases[] = {
        {0.25, 1, 0.3},   {-0.25, 1, -0.2},     {2.5, 0, 3.0},       {-2.5, 0, -2.0},
        {2.4999, 0, 2.0}, {-2.6, 0, -3.0},      {3.14159, 3, 3.142}, {1234.5678, 2, 1234.57},
        {3.449, 1, 3.4},  {1250.0, -2, 1300.0}, {0.0, 2, 0.0},       {-0.04, 1, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundTo(c.x, c.n), c.expected) << c.x << " to " << c.n << " places";
}

TEST(PackSectionTest, OrderIsNegatedDenominatorThenB1B0B2) {
    const SectionCoefficients b{0.5, -0.25, 0.125};
    const SectionCoefficients a{1.0, -1.5, 0.75};
    const PackedSection packed = PackSection(b, a);
    // The leading 1.0 of the denominator is not packed, so unpacking has to put it back. These
    // inputs are exact in binary, which lets the round trip through float be compared with plain
    // equality.
    EXPECT_EQ(packed, (PackedSection{1.5f, -0.75f, -0.25f, 0.5f, 0.125f}));

    SectionCoefficients b2;
    SectionCoefficients a2;
    UnpackSection(packed, b2, a2);
    EXPECT_EQ(b2, b);
    EXPECT_EQ(a2, a);
}

// One bad coefficient replaces the whole section, not just that coefficient. With b0 = 1 and the
// rest zero the signal passes unchanged, whereas zeroing a bad b0 alone would mute it.
TEST(PackSectionTest, NonFiniteSectionIsSentAsPassThrough) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PackedSection passThrough{0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_EQ(BitsOf(PackSection({nan, 0.0, 0.0}, {1.0, 0.0, 0.0})), BitsOf(passThrough));
    EXPECT_EQ(BitsOf(PackSection({1.0, 0.0, 0.0}, {1.0, -inf, 0.0})), BitsOf(passThrough));
    // Finite in double but beyond float range.
    EXPECT_EQ(BitsOf(PackSection({1e300, 0.0, 0.0}, {1.0, 0.0, 0.0})), BitsOf(passThrough));
}

// The pass-through section travels as [0, 0, 0, 1.0, 0] with +0.0, whatever sign the zeros
// of the design had: the negated denominators of a pass-through or first-order section must
// not become -0.0.
TEST(PackSectionTest, ZerosArePackedAsPositiveZero) {
    const std::vector<std::uint32_t> passThrough{0, 0, 0, 0x3F800000u, 0};
    EXPECT_EQ(BitsOf(PackSection({1.0, 0.0, 0.0}, {1.0, 0.0, 0.0})), passThrough);
    // Negative zeros in b1 and b2 would reach the packed values through a plain copy, whereas the
    // positive zeros in the line before turn negative in the denominator through negation. Both
    // routes have to end in +0.0.
    EXPECT_EQ(BitsOf(PackSection({1.0, -0.0, -0.0}, {1.0, -0.0, -0.0})), passThrough);

    struct Design {
        const char* name;
        std::vector<float> values;
    };
    // Gathers packed sections from the pass, shelving, parametric and graphic designs, so one loop
    // can look for negative zeros in different packing formats.
    std::vector<Design> designs;
    for (int order = 1; order <= 4; ++order) {
        for (int type : {PASS_BUTTERWORTH, PASS_BESSEL, PASS_LINKWITZ_RILEY}) {
            for (PassKind kind : {PassKind::HighPass, PassKind::LowPass}) {
                const PassFilterSections s = DesignPassFilter(kind, type, order, 1000.0);
                for (std::size_t i = 0; i < s.b.size(); ++i) {
                    const PackedSection p = PackSection(s.b[i], s.a[i]);
                    designs.push_back({"pass filter", {p.begin(), p.end()}});
                }
            }
        }
    }
    for (int order : {1, 2}) {
        for (double gain : {-6.0, 0.0, 6.0}) {
            SectionCoefficients b;
            SectionCoefficients a;
            ShelvingCoefficients(500.0, gain, order, b, a);
            const PackedSection low = PackSection(b, a);
            designs.push_back({"low shelf", {low.begin(), low.end()}});
            HighShelvingCoefficients(5000.0, gain, order, b, a);
            const PackedSection high = PackSection(b, a);
            designs.push_back({"high shelf", {high.begin(), high.end()}});
        }
    }
    // At a quarter of the sample rate K = 1, so a1 = 0 in every peaking section.
    for (double gain : {-6.0, 0.0, 6.0}) {
        SectionCoefficients b;
        SectionCoefficients a;
        ParametricCoefficients(kDspSampleRate / 4.0, gain, 2.0, b, a);
        const PackedParametric p = PackParametric(b, a);
        designs.push_back({"parametric band", {p.begin(), p.end()}});
        GraphicBandSection(kDspSampleRate / 4.0, gain, 4.0, b, a);
        const PackedGraphicBand g = PackGraphicBand(b, a);
        designs.push_back({"graphic band", {g.begin(), g.end()}});
    }
    // Only +0.0 has the bit pattern 0, so this count shows that the check above it met real zeros
    // and did not pass merely because the designs had none.
    std::size_t zeros = 0;
    for (const Design& d : designs) {
        for (std::uint32_t bits : BitsOf(d.values)) {
            EXPECT_NE(bits, kNegativeZeroBits) << d.name;
            zeros += bits == 0;
        }
    }
    EXPECT_GT(zeros, 0u);  // the table does hold zeros
}

}  // namespace
