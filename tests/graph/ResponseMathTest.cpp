// Response tables, Freqz, the squared-section and cascade evaluations, levels and the glide
// step limiters: pure functions, no widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>

#include "graph/ResponseMath.h"
#include "model/GraphicEQFunction.h"
#include "model/PeakingDesign.h"
#include "support/ParamName.h"

namespace {

using LongComplex = std::complex<long double>;

// A biquad evaluated straight from exp(-j w), in long double, without the tables.
LongComplex ReferenceSection(const SectionCoefficients& b, const SectionCoefficients& a, double f) {
    // The minus sign of the delay is put into the angle here, so z1 and z2 are plain unit vectors.
    // z2 comes from its own angle and not from z1 squared, which keeps rounding errors
    // independent.
    const long double w = -2.0L * std::numbers::pi_v<long double> * f / 48000.0L;
    const LongComplex z1 = std::polar(1.0L, w);
    const LongComplex z2 = std::polar(1.0L, 2.0L * w);
    const LongComplex num = (long double)b[0] + (long double)b[1] * z1 + (long double)b[2] * z2;
    // Takes a[0] as 1, so the coefficients must already be normalised.
    const LongComplex den = 1.0L + (long double)a[1] * z1 + (long double)a[2] * z2;
    return num / den;
}

// Stays in long double up to the final conversion. Unlike LevelDb it has no floor: a zero response
// gives minus infinity.
double LongLevel(LongComplex h) { return static_cast<double>(20.0L * std::log10(std::abs(h))); }

// Point 340 is fixed at 1 kHz and each step is a factor of 2^(1/60). That puts point 0 at 1000 *
// 2^(-340/60) = 19.686 Hz and point 619 at 1000 * 2^(279/60) = 25106.7 Hz. The last four points
// therefore lie above half the 48 kHz sample rate.
TEST(ResponseTables, HoldSixHundredTwentyPointsAtOneSixtiethOctave) {
    const ResponseTables tables = BuildResponseTables();
    EXPECT_NEAR(tables.frequency[0], 19.686, 0.001);
    EXPECT_NEAR(tables.frequency[619], 25106.7, 0.05);
    EXPECT_NEAR(tables.frequency[340], 1000.0, 1e-9);
    for (std::size_t k = 1; k < kResponsePoints; ++k)
        ASSERT_NEAR(tables.frequency[k] / tables.frequency[k - 1], std::pow(2.0, 1.0 / 60.0), 1e-12)
            << k;
    // The log column is decades above 20 Hz, the same scale as the horizontal axis of the mapping.
    EXPECT_NEAR(tables.log[340], std::log10(1000.0 / 20.0), 1e-12);
    // z^-5 is the fifth power of z^-1 and lies on the unit circle.
    const Complex z1 = tables.delay[100][0];
    EXPECT_NEAR(std::abs(z1), 1.0, 1e-15);
    EXPECT_NEAR(std::abs(tables.delay[100][4] - z1 * z1 * z1 * z1 * z1), 0.0, 1e-14);
    // Checks the sign as well as the size of the angle; a conjugated table would give the same
    // magnitudes for real coefficients and pass the other checks.
    EXPECT_NEAR(std::arg(z1), -2.0 * std::numbers::pi * tables.frequency[100] / 48000.0, 1e-14);
}

TEST(Freqz, WritesOnlyTheRequestedPoints) {
    ResponseArray out;
    // The value 7 marks points that were not written; the test's coefficients cannot produce it,
    // as |1 + z^-1| is at most 2.
    out.fill(Complex(7.0, 0.0));
    const double b[] = {1.0, 1.0};
    const double a[] = {99.0, 0.0};  // a[0] is never read
    // Start 20, step 20 and count 30 write points 20, 40 up to 600. One more step would be 620,
    // just past the end. The final 2 is the number of coefficients.
    Freqz(b, a, out, 20, 20, 30, 2);
    const ResponseTables& tables = GetResponseTables();
    for (std::size_t k = 0; k < kResponsePoints; ++k) {
        if (k >= 20 && (k - 20) % 20 == 0) {
            EXPECT_NEAR(std::abs(out[k] - (1.0 + tables.delay[k][0])), 0.0, 1e-15) << k;
        } else {
            ASSERT_EQ(out[k], Complex(7.0, 0.0)) << k;
        }
    }
}

// A narrow cut at 40 Hz is a hard case: poles and zeros lie close to z = 1, where numerator and
// denominator are small differences of large terms and rounding shows most.
TEST(Freqz, MatchesAnIndependentBiquadEvaluation) {
    SectionCoefficients b;
    SectionCoefficients a;
    ParametricCoefficients(40.0, -12.0, 8.0, b, a);
    ResponseArray out;
    Freqz(b, a, out, 0, 1, kResponsePoints, 3);
    const ResponseTables& tables = GetResponseTables();
    for (std::size_t k = 0; k < kResponsePoints; ++k)
        ASSERT_NEAR(LevelDb(out[k]), LongLevel(ReferenceSection(b, a, tables.frequency[k])), 1e-6)
            << k;
}

// The product replaces the first argument: (2 + j) * j = -1 + 2j, and at point 5 (2 + j) * 3 = 6 +
// 3j. The odd point shows that each point uses its own factor.
TEST(MultiplyInto, MultipliesPointByPoint) {
    ResponseArray total;
    ResponseArray factor;
    total.fill(Complex(2.0, 1.0));
    factor.fill(Complex(0.0, 1.0));
    factor[5] = Complex(3.0, 0.0);
    MultiplyInto(total, factor);
    EXPECT_EQ(total[0], Complex(-1.0, 2.0));
    EXPECT_EQ(total[5], Complex(6.0, 3.0));
}

// The band is an index from 0 into the graphic equaliser's frequencies; the gain is in dB.
struct GraphicCase {
    const char* what;
    std::size_t band;
    double gain;
    double q;
};

void PrintTo(const GraphicCase& c, std::ostream* os) { *os << c.what; }

class GraphicBandAccuracy : public ::testing::TestWithParam<GraphicCase> {};

// The device's coefficients are the expanded square of a section; the drawn response must stay
// within 0.001 dB of that section applied twice at every table point.
TEST_P(GraphicBandAccuracy, WithinAThousandthOfADecibel) {
    // Both coefficient sets come from the same frequency, gain and Q: five per polynomial for the
    // device's squared form, three for the single section. The reference level is doubled because
    // squaring a response doubles its decibels, so 6 dB becomes 12.
    const GraphicCase& c = GetParam();
    const double f = CGraphicEQFunction::BandFrequency(c.band);
    std::array<double, 5> b4;
    std::array<double, 5> a4;
    GraphicBandCoefficients(f, c.gain, c.q, b4, a4);
    SectionCoefficients b;
    SectionCoefficients a;
    GraphicBandSection(f, c.gain, c.q, b, a);
    ResponseArray out;
    SquaredSectionResponse(b4, a4, out, 0, 1, kResponsePoints);
    const ResponseTables& tables = GetResponseTables();
    for (std::size_t k = 0; k < kResponsePoints; ++k)
        ASSERT_NEAR(LevelDb(out[k]), 2.0 * LongLevel(ReferenceSection(b, a, tables.frequency[k])),
                    0.001)
            << "point " << k << " at " << tables.frequency[k] << " Hz";
}

// The lowest band at Q 10 puts the poles nearest to z = 1, where the quartic loses most precision;
// it is tried with both boost and cut.
INSTANTIATE_TEST_SUITE_P(Bands, GraphicBandAccuracy,
                         ::testing::Values(GraphicCase{"lowest band Q10 boost", 0, 12.0, 10.0},
                                           GraphicCase{"lowest band Q10 cut", 0, -15.0, 10.0},
                                           GraphicCase{"1 kHz Q3", 16, 9.0, 3.0},
                                           GraphicCase{"top band Q5", 29, -6.0, 5.0}),
                         NameByWhat());

// The numerator is no perfect square: 1, 0.5, 0.25 would need the section 1, 0.25, 0.09375, whose
// square has 0.046875 as its fourth coefficient, not 0.1. The results must equal Freqz exactly,
// not just closely. A step of 31 samples 20 points.
TEST(SquaredSectionResponse, FallsBackToTheQuarticForAnotherPolynomial) {
    const std::array<double, 5> b = {1.0, 0.5, 0.25, 0.1, 0.3};
    const std::array<double, 5> a = {1.0, -0.2, 0.1, 0.05, 0.01};
    ResponseArray squared;
    ResponseArray quartic;
    SquaredSectionResponse(b, a, squared, 0, 1, kResponsePoints);
    Freqz(b, a, quartic, 0, 1, kResponsePoints, 5);
    for (std::size_t k = 0; k < kResponsePoints; k += 31) EXPECT_EQ(squared[k], quartic[k]) << k;
}

// Zero and NaN both end at the lowest level and infinity at the highest, so a caller gets a finite
// number to turn into a pixel.
TEST(LevelDb, NeverGivesNaN) {
    EXPECT_EQ(LevelDb(Complex(0.0, 0.0)), kLowestLevelDb);
    EXPECT_EQ(LevelDb(Complex(std::nan(""), 0.0)), kLowestLevelDb);
    EXPECT_EQ(LevelDb(Complex(INFINITY, 0.0)), kHighestLevelDb);
    EXPECT_NEAR(LevelDb(Complex(0.0, 10.0)), 20.0, 1e-12);
}

// The flag selects the limiter, and with it the meaning of the limit: a largest factor for a
// ratio, a largest distance for a difference.
struct StepCase {
    const char* what;
    bool ratio;
    double target;
    double current;
    double limit;
    double expected;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class StepLimiters : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepLimiters, LimitTheStep) {
    const StepCase& c = GetParam();
    // The result is the next value, not the change. From 1000 with factor 1.25 the reach is 1000 /
    // 1.25 = 800 to 1000 * 1.25 = 1250; a target inside it, or exactly on its edge, is returned as
    // it is.
    const double step = c.ratio ? StepRatioLimited(c.target, c.current, c.limit)
                                : StepDifferenceLimited(c.target, c.current, c.limit);
    EXPECT_DOUBLE_EQ(step, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepLimiters,
    ::testing::Values(StepCase{"ratio down limited", true, 100.0, 1000.0, 1.25, 800.0},
                      StepCase{"ratio up limited", true, 5000.0, 1000.0, 1.25, 1250.0},
                      StepCase{"ratio within reach", true, 1100.0, 1000.0, 1.25, 1100.0},
                      StepCase{"ratio exact edge", true, 1250.0, 1000.0, 1.25, 1250.0},
                      StepCase{"difference down limited", false, -10.0, 0.0, 3.0, -3.0},
                      StepCase{"difference up limited", false, 10.0, 0.0, 3.0, 3.0},
                      StepCase{"difference within reach", false, 2.5, 0.0, 3.0, 2.5}),
    NameByWhat());

}  // namespace
