/*
 * Checks the peaking filter design against its frequency response, and the way back from packed
 * float values to frequency, gain and Q. A parametric band is read back from its packed section
 * and the form flag. A graphic band packs into three floats and is read back with its known centre
 * frequency. Values that cannot come from a band must be recognised and not turned into settings.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "model/xover/TrellPeakingDesign.h"
#include "support/BiquadResponse.h"
#include "support/ReadBackTolerance.h"

namespace {

using biquad_response::MagnitudeDb;

// The same flag has to be given to RecoverTrellParametric afterwards, because it selects the form
// that the values are read as.
PackedSection Packed(double f, double g, double q, int flag) {
    SectionCoefficients b;
    SectionCoefficients a;
    PeakingCoefficients(f, g, q, flag, b, a);
    return PackSection(b, a);
}

TEST(TrellPeakingDesign, GainAtTheCentreInBothForms) {
    const struct {
        double f, g, q;
        int flag;
    } cases[] = {{1000, 6, 2.5, 0}, {1000, -6, 2.5, 0}, {1000, -6, 2.5, 1},
                 {40, 12, 0.7, 0},  {15000, -15, 8, 0}, {250, -20, 1, 1}};
    for (const auto& c : cases) {
        SectionCoefficients b;
        SectionCoefficients a;
        PeakingCoefficients(c.f, c.g, c.q, c.flag, b, a);
        EXPECT_NEAR(MagnitudeDb(b, a, c.f), c.g, 1e-9) << c.f << " " << c.g << " " << c.flag;
        // A peaking filter leaves the far ends of the spectrum alone, so the gain at 0 Hz is 0 dB
        // however strong the band is.
        EXPECT_NEAR(MagnitudeDb(b, a, 0.0), 0.0, 1e-9);
        // The middle coefficient depends on the centre frequency and the common scaling only, so
        // both polynomials have the same one.
        EXPECT_DOUBLE_EQ(b[1], a[1]);
    }
}

// The cut form is the boost of the same Q turned upside down; form flag 1 keeps the boost
// form, which makes a cut of the same Q narrower.
TEST(TrellPeakingDesign, CutFormsDiffer) {
    SectionCoefficients cb, ca, bb, ba;
    PeakingCoefficients(1000, -12, 2, 0, cb, ca);
    PeakingCoefficients(1000, -12, 2, 1, bb, ba);
    EXPECT_NE(cb, bb);
    // At 1400 Hz, off the centre, the narrower cut has already come back closer to 0 dB and so has
    // the larger value.
    EXPECT_GT(MagnitudeDb(bb, ba, 1400), MagnitudeDb(cb, ca, 1400));
    SectionCoefficients ub, ua;
    PeakingCoefficients(1000, 12, 2, 0, ub, ua);
    EXPECT_NEAR(MagnitudeDb(cb, ca, 1400), -MagnitudeDb(ub, ua, 1400), 1e-9);
}

TEST(TrellPeakingDesign, ParametricRoundTripsWithinFloatRounding) {
    const struct {
        double f, g, q;
        int flag;
    } cases[] = {{1000, 6, 2.5, 0},  {1000, -6, 2.5, 0}, {1000, -6, 2.5, 1}, {40, 12, 0.7, 0},
                 {15000, -15, 8, 0}, {250, -20, 1, 1},   {5000, 0, 2.5, 0}};
    for (const auto& c : cases) {
        const PackedSection packed = Packed(c.f, c.g, c.q, c.flag);
        const auto read = RecoverTrellParametric(packed, c.flag);
        // Has to stop the test on failure, since the result is dereferenced below.
        ASSERT_TRUE(read) << c.f << " " << c.g;
        // Makes a function that reads one field from any packed section, which is the form
        // ReadBackTolerance takes. The field is captured by value because the inner function
        // outlives this call's parameter. A section that cannot be read gives NaN.
        const auto part = [&](auto field) {
            return [&, field](const PackedSection& p) {
                const auto r = RecoverTrellParametric(p, c.flag);
                return r ? (*r).*field : std::numeric_limits<double>::quiet_NaN();
            };
        };
        if (c.g != 0.0) {  // a flat band has no frequency or Q to speak of
            EXPECT_NEAR(read->frequency, c.f,
                        ReadBackTolerance(packed, part(&TrellPeakingParams::frequency)))
                << c.f << " " << c.g;
            EXPECT_NEAR(read->q, c.q, ReadBackTolerance(packed, part(&TrellPeakingParams::q)))
                << c.f << " " << c.g;
        }
        // The gain is checked for the flat band too, since 0 dB can be read back even where
        // frequency and Q cannot.
        EXPECT_NEAR(read->gain, c.g, ReadBackTolerance(packed, part(&TrellPeakingParams::gain)))
            << c.f << " " << c.g;
    }
}

TEST(TrellPeakingDesign, ZeroedOrGarbageParametricValuesReadAsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // All zeros, all NaN and all ones must each give an empty result, with either form flag.
    const PackedSection cases[] = {{0, 0, 0, 0, 0}, {nan, nan, nan, nan, nan}, {1, 1, 1, 1, 1}};
    for (const auto& values : cases) {
        for (int flag : {0, 1}) {
            EXPECT_FALSE(RecoverTrellParametric(values, flag)) << values[0] << " " << flag;
        }
    }
    // The pass-through biquad is a flat band.
    const auto flat = RecoverTrellParametric(PackedSection{0, 0, 0, 1, 0}, 0);
    ASSERT_TRUE(flat);
    EXPECT_DOUBLE_EQ(flat->gain, 0.0);
}

TEST(TrellPeakingDesign, GraphicBandRoundTripsAndZerosReadFlat) {
    for (double g : {-12.0, -3.0, 0.0, 4.5, 12.0}) {
        SectionCoefficients b;
        SectionCoefficients a;
        PeakingCoefficients(500.0, g, 3.5, 0, b, a);
        const auto packed = PackTrellGraphicBand(b, a);
        const auto read = RecoverTrellGraphicBand(500.0, packed);
        EXPECT_NEAR(read.gain, g, 1e-4) << g;
        // Unlike a parametric band, a graphic one gives back its Q even at 0 dB.
        EXPECT_NEAR(read.q, 3.5, 1e-3) << g;
    }
    // Zeros read as a flat band with a finite Q. The bad values further down also give 0 dB, but
    // their Q is not finite, and that is how the two can be told apart.
    const std::array<float, 3> zeros{};
    EXPECT_EQ(RecoverTrellGraphicBand(500.0, zeros).gain, 0.0);
    EXPECT_TRUE(std::isfinite(RecoverTrellGraphicBand(500.0, zeros).q));
    // y = -1 would divide by zero; a negative gain has no logarithm.
    for (const std::array<float, 3>& bad :
         {std::array<float, 3>{0, -1, 0.5f}, std::array<float, 3>{0, 0, -3}}) {
        const auto read = RecoverTrellGraphicBand(500.0, bad);
        EXPECT_EQ(read.gain, 0.0);
        EXPECT_FALSE(std::isfinite(read.q));
    }
}

}  // namespace
