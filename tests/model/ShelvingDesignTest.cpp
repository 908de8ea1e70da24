/*
 * Checks the low and high shelving designs and the recovery of their parameters from packed float
 * coefficients. Design and Recover choose the low or high function from a Shelf value, so each
 * test runs one body over both shelves. The design tests evaluate the magnitude response of the
 * double coefficients at chosen frequencies. The read-back tests go on through PackSection and
 * Recover and compare with what was put in, and the last ones feed Recover images that no design
 * produced.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "model/ShelvingDesign.h"
#include "support/BiquadResponse.h"
#include "support/ReadBackTolerance.h"

namespace {

using biquad_response::MagnitudeDb;

enum class Shelf { kLow, kHigh };

const char* Name(Shelf s) { return s == Shelf::kLow ? "low" : "high"; }

void Design(Shelf s, double f, double g, int order, SectionCoefficients& b,
            SectionCoefficients& a) {
    if (s == Shelf::kLow)
        ShelvingCoefficients(f, g, order, b, a);
    else
        HighShelvingCoefficients(f, g, order, b, a);
}

ShelfParams Recover(Shelf s, const PackedSection& packed) {
    return s == Shelf::kLow ? RecoverLowShelf(packed) : RecoverHighShelf(packed);
}

const double kFrequencies[] = {20.0,   25.0,   31.5,   40.0,    63.0,    100.0,
                               160.0,  250.0,  400.0,  630.0,   1000.0,  1600.0,
                               2500.0, 4000.0, 6300.0, 10000.0, 16000.0, 20000.0};
const double kGains[] = {-15.0, -12.0, -9.0, -6.0, -3.0, -1.0, -0.5, -0.1, 0.0,
                         0.1,   0.5,   1.0,  3.0,  6.0,  9.0,  12.0, 15.0};
const Shelf kShelves[] = {Shelf::kLow, Shelf::kHigh};
// The two orders with designs of their own; other numbers are covered by
// OrdersOtherThanOneAreSecondOrder.
const int kOrders[] = {1, 2};

// 301 points evenly spaced on a logarithmic scale, 100 to the decade: i = 0 gives 20 Hz, i = 100
// gives 200 Hz and i = 300 gives 20 kHz.
std::vector<double> AudioBand() {
    std::vector<double> f;
    for (int i = 0; i <= 300; ++i) f.push_back(20.0 * std::pow(1000.0, i / 300.0));
    return f;
}

TEST(ShelvingDesignTest, ZeroGainIsFlat) {
    for (Shelf s : kShelves) {
        for (int order : {1, 2, 0, 3}) {
            for (double f : kFrequencies) {
                SectionCoefficients b;
                SectionCoefficients a;
                Design(s, f, 0.0, order, b, a);
                // Exact equality is meant: at 0 dB numerator and denominator must come out as the
                // same numbers, so that they cancel at any frequency and not just nearly.
                EXPECT_EQ(b, a) << Name(s) << " order " << order << " at " << f;
                for (double x : AudioBand())
                    ASSERT_NEAR(MagnitudeDb(b, a, x), 0.0, 1e-9) << Name(s) << " at " << x;
            }
        }
    }
}

TEST(ShelvingDesignTest, OrdersOtherThanOneAreSecondOrder) {
    for (Shelf s : kShelves) {
        SectionCoefficients b2;
        SectionCoefficients a2;
        Design(s, 500.0, 6.0, 2, b2, a2);
        // Makes sure that the reference really is of second order. Without this, a design that
        // ignored the order altogether would pass the comparisons below.
        EXPECT_NE(a2[2], 0.0);
        for (int order : {0, 3, 4, -1, 100}) {
            SectionCoefficients b;
            SectionCoefficients a;
            Design(s, 500.0, 6.0, order, b, a);
            EXPECT_EQ(b, b2) << Name(s) << " order " << order;
            EXPECT_EQ(a, a2) << Name(s) << " order " << order;
        }
        SectionCoefficients b1;
        SectionCoefficients a1;
        Design(s, 500.0, 6.0, 1, b1, a1);
        // First order must leave the z^-2 terms at exactly zero, not merely small.
        EXPECT_EQ(b1[2], 0.0);
        EXPECT_EQ(a1[2], 0.0);
    }
}

// The shelf holds G at DC (low) or Nyquist (high) and 0 dB at the other end. Near 20 Hz the
// sums of the coefficients are of the order K^2, which costs a few digits of double precision.
TEST(ShelvingDesignTest, ReachesTheGainAtTheShelfEnd) {
    constexpr double kNyquist = biquad_response::kSampleRate / 2.0;
    for (Shelf s : kShelves) {
        for (int order : kOrders) {
            for (double f : kFrequencies) {
                for (double g : kGains) {
                    SectionCoefficients b;
                    SectionCoefficients a;
                    Design(s, f, g, order, b, a);
                    const double shelfEnd = s == Shelf::kLow ? 0.0 : kNyquist;
                    const double flatEnd = s == Shelf::kLow ? kNyquist : 0.0;
                    EXPECT_NEAR(MagnitudeDb(b, a, shelfEnd), g, 1e-7)
                        << Name(s) << " order " << order << " at " << f << " gain " << g;
                    EXPECT_NEAR(MagnitudeDb(b, a, flatEnd), 0.0, 1e-7)
                        << Name(s) << " order " << order << " at " << f << " gain " << g;
                }
            }
        }
    }
}

// In the prewarped analog domain the shelves are |H|^2 = (V^2 K^(2n) + T^(2n)) / (K^(2n) +
// T^(2n)) (low boost), the high shelf with T and K exchanged, a cut the inverse of the boost.
// So the gain is (1 + V^2) / 2 in power at the corner f itself, and exactly G/2 in dB where
// T = K R^(1/(2n)) (low) or K R^(-1/(2n)) (high), R = max(V, 1/V), T = tan(pi f' / fs).
TEST(ShelvingDesignTest, CornerAndHalfGainLieWhereTheDesignPutsThem) {
    for (Shelf s : kShelves) {
        for (int order : kOrders) {
            for (double f : kFrequencies) {
                for (double g : kGains) {
                    SectionCoefficients b;
                    SectionCoefficients a;
                    Design(s, f, g, order, b, a);
                    const double v = std::pow(10.0, std::abs(g) / 20.0);
                    // The level at f is not the usual 3 dB point. For g = 6, v is 1.995 and (1 +
                    // v^2) / 2 is 2.49, so the corner lies at 3.96 dB; for g = -6 it lies at -3.96
                    // dB.
                    const double corner = 10.0 * std::log10((1.0 + v * v) / 2.0);
                    EXPECT_NEAR(MagnitudeDb(b, a, f), g >= 0.0 ? corner : -corner, 1e-7)
                        << Name(s) << " order " << order << " at " << f << " gain " << g;

                    // The half-gain point lies above f for a low shelf and below it for a high
                    // one. With 6 dB, order 2 and a low shelf the exponent is 1/4 and the factor
                    // 1.189, which puts f = 1000 at about 1188 Hz. At 0 dB v is 1 and the point is
                    // f itself. As v comes from the absolute gain, a cut and a boost share the
                    // point.
                    const double exponent = (s == Shelf::kLow ? 1.0 : -1.0) / (2.0 * order);
                    const double t =
                        std::tan(std::numbers::pi * f / 48000.0) * std::pow(v, exponent);
                    const double half = 48000.0 * std::atan(t) / std::numbers::pi;
                    EXPECT_NEAR(MagnitudeDb(b, a, half), g / 2.0, 1e-7)
                        << Name(s) << " order " << order << " at " << f << " gain " << g;
                }
            }
        }
    }
}

TEST(ShelvingDesignTest, CutIsTheInverseOfTheBoost) {
    for (Shelf s : kShelves) {
        for (int order : kOrders) {
            for (double f : {20.0, 100.0, 1000.0, 10000.0, 20000.0}) {
                for (double g : {0.1, 3.0, 9.0, 15.0}) {
                    SectionCoefficients bb;
                    SectionCoefficients ab;
                    SectionCoefficients bc;
                    SectionCoefficients ac;
                    Design(s, f, g, order, bb, ab);
                    Design(s, f, -g, order, bc, ac);
                    // Decibels add where responses multiply, so a sum of 0 at each point means
                    // that boost and cut in series leave the level unchanged.
                    for (double x : AudioBand())
                        ASSERT_NEAR(MagnitudeDb(bb, ab, x) + MagnitudeDb(bc, ac, x), 0.0, 1e-9)
                            << Name(s) << " order " << order << " at " << f << " gain " << g
                            << " seen at " << x;
                }
            }
        }
    }
}

TEST(ShelvingDesignTest, PackedShelfReadsBackToFloatPrecision) {
    for (Shelf s : kShelves) {
        for (int order : kOrders) {
            for (double f : kFrequencies) {
                for (double g : kGains) {
                    SectionCoefficients b;
                    SectionCoefficients a;
                    Design(s, f, g, order, b, a);
                    const PackedSection packed = PackSection(b, a);
                    const ShelfParams read = Recover(s, packed);
                    // The tolerance is found per section, from its own packed values and the same
                    // recovery function. One fixed number would not do, since rounding to float
                    // shifts the recovered frequency and gain by amounts that depend on the
                    // section.
                    const double fTol = ReadBackTolerance(
                        packed, [s](const PackedSection& p) { return Recover(s, p).frequency; });
                    const double gTol = ReadBackTolerance(
                        packed, [s](const PackedSection& p) { return Recover(s, p).gain; });
                    // The order must match exactly, also at 0 dB. Numerator and denominator are
                    // equal there, but the denominator still tells first order from second.
                    ASSERT_EQ(read.order, order) << Name(s) << " at " << f << " gain " << g;
                    EXPECT_NEAR(read.frequency, f, fTol)
                        << Name(s) << " order " << order << " at " << f << " gain " << g;
                    EXPECT_NEAR(read.gain, g, gTol)
                        << Name(s) << " order " << order << " at " << f << " gain " << g;
                }
            }
        }
    }
}

TEST(ShelvingDesignTest, NeutralAndZeroedImagesReadFlat) {
    // In the packed order -a1, -a2, b1, b0, b2 this is b0 = 1 alone, a section that passes its
    // input unchanged. The zeroed image would pass nothing as a filter, yet it has to read as the
    // same flat first-order shelf.
    const PackedSection neutral{0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    const PackedSection zeroed{};
    for (Shelf s : kShelves) {
        for (const PackedSection& image : {neutral, zeroed}) {
            const ShelfParams read = Recover(s, image);
            EXPECT_EQ(read.gain, 0.0) << Name(s);
            EXPECT_EQ(read.order, 1) << Name(s);
            EXPECT_NEAR(read.frequency, kFlatReadBackFrequency, 1e-9) << Name(s);
        }
    }
}

// Whatever an image holds, what is read from it is finite, within the read-back limits, and
// designs a section that can be sent.
TEST(ShelvingDesignTest, GarbageImagesReadAsFiniteShelves) {
    std::vector<PackedSection> images;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each special value is tried in the whole section, in b0 alone, and in the form of a
    // first-order section with a2 and b2 at zero.
    for (float x : {nan, inf, -inf, 1e30f, -1e30f, 1e-30f, 1.0f, -1.0f, 2.0f}) {
        images.push_back({x, x, x, x, x});
        images.push_back({0.0f, 0.0f, 0.0f, x, 0.0f});
        images.push_back({x, 0.0f, x, x, 0.0f});
    }
    // Numerator and denominator are both 1 - 2z^-1 + z^-2, so a gain taken at DC would be 0/0.
    images.push_back({2.0f, -1.0f, -2.0f, 1.0f, 1.0f});  // poles on the unit circle
    // The fixed seed makes a failing image come up again on the next run.
    std::mt19937 random(20240611u);
    for (int i = 0; i < 20000; ++i) {
        PackedSection p;
        // Odd images take raw bit patterns, which bring in NaN, infinities, denormals and huge
        // numbers. Even ones stay between -3 and 3, where coefficients of ordinary size lie.
        for (float& x : p)
            x = i % 2 ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
                      : std::uniform_real_distribution<float>(-3.0f, 3.0f)(random);
        images.push_back(p);
    }
    for (Shelf s : kShelves) {
        for (const PackedSection& image : images) {
            const ShelfParams read = Recover(s, image);
            // These bounds also catch NaN, since a comparison with NaN is false and the assertion
            // then fails. No separate isfinite check on the parameters is needed.
            ASSERT_GE(read.frequency, kReadBackMinFrequency);
            ASSERT_LE(read.frequency, kReadBackMaxFrequency);
            ASSERT_LE(std::abs(read.gain), kReadBackMaxGain);
            ASSERT_TRUE(read.order == 1 || read.order == 2);
            SectionCoefficients b;
            SectionCoefficients a;
            // Closes the loop: the parameters just read must be fit to go straight back into the
            // design.
            Design(s, read.frequency, read.gain, read.order, b, a);
            for (double x : b) ASSERT_TRUE(std::isfinite(x));
            for (double x : a) ASSERT_TRUE(std::isfinite(x));
        }
    }
}

}  // namespace
