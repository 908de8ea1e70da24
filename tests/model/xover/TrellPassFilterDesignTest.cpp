/*
 * Checks the high-pass and low-pass designs by looking at their coefficients and by measuring
 * their response at a sample rate of 48 kHz. A design fills a fixed number of sections and leaves
 * those it does not need as exact pass-throughs. The helpers rely on this: one counts the sections
 * in use, and the other adds up the response of the whole cascade without knowing the order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "model/xover/TrellPassFilterDesign.h"
#include "support/BiquadResponse.h"

namespace {

using biquad_response::MagnitudeDb;

// The comparison is exact on purpose: an unused section has to be precisely 1, 0, 0 on both sides,
// not merely close to it.
bool IsPassThrough(const SectionCoefficients& b, const SectionCoefficients& a) {
    return b == SectionCoefficients{1.0, 0.0, 0.0} && a == SectionCoefficients{1.0, 0.0, 0.0};
}

int UsedSections(const TrellPassSections& s) {
    int used = 0;
    for (std::size_t i = 0; i < kTrellPassSections; ++i) used += !IsPassThrough(s.b[i], s.a[i]);
    return used;
}

double CascadeDb(const TrellPassSections& s, double f) {
    double db = 0.0;
    // Sections in series multiply their gains, so their decibels add. A pass-through contributes 0
    // dB.
    for (std::size_t i = 0; i < kTrellPassSections; ++i) db += MagnitudeDb(s.b[i], s.a[i], f);
    return db;
}

TEST(TrellPassFilterDesign, LinkwitzRileyOrder4IsTwoButterworthOrder2Sections) {
    for (PassKind kind : {PassKind::HighPass, PassKind::LowPass}) {
        const auto lr = DesignTrellPassFilter(kind, PASS_LINKWITZ_RILEY, 4, 1000.0);
        const auto bw = DesignTrellPassFilter(kind, PASS_BUTTERWORTH, 2, 1000.0);
        for (std::size_t i = 0; i < 2; ++i) {
            // Both sections equal the order 2 Butterworth, which is 3.01 dB down at the cut-off.
            // Two of them give the 6.02 dB expected of Linkwitz-Riley.
            EXPECT_EQ(lr.b[i], bw.b[0]) << i;
            EXPECT_EQ(lr.a[i], bw.a[0]) << i;
        }
        EXPECT_TRUE(IsPassThrough(lr.b[2], lr.a[2]));
        EXPECT_TRUE(IsPassThrough(lr.b[3], lr.a[3]));
        EXPECT_TRUE(IsPassThrough(bw.b[1], bw.a[1]));
    }
}

TEST(TrellPassFilterDesign, ButterworthLowPassOrder5IsTwoBiquadsAndAFirstOrderSection) {
    const auto s = DesignTrellPassFilter(PassKind::LowPass, PASS_BUTTERWORTH, 5, 2000.0);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(s.a[i][2], 0.0) << i;
        // A second-order low-pass has its numerator in the ratio 1 : 2 : 1, and the first-order
        // section below has 1 : 1.
        EXPECT_DOUBLE_EQ(s.b[i][1], 2.0 * s.b[i][0]) << i;
        EXPECT_DOUBLE_EQ(s.b[i][2], s.b[i][0]) << i;
    }
    EXPECT_EQ(s.a[2][2], 0.0);
    EXPECT_EQ(s.b[2][2], 0.0);
    EXPECT_DOUBLE_EQ(s.b[2][1], s.b[2][0]);
    EXPECT_TRUE(IsPassThrough(s.b[3], s.a[3]));
}

// Every type and order: sections used, -3 dB at the cut-off (-6 dB for Linkwitz-Riley), unity
// at the far end of the pass band, and 6 dB per (prewarped) octave and order deep in the stop
// band.
TEST(TrellPassFilterDesign, EveryTypeAndOrderHasItsCutOffAndSlope) {
    for (PassKind kind : {PassKind::HighPass, PassKind::LowPass}) {
        const bool high = kind == PassKind::HighPass;
        for (int type : {PASS_BUTTERWORTH, PASS_BESSEL, PASS_LINKWITZ_RILEY}) {
            for (int order = 1; order <= kTrellMaxPassOrder; ++order) {
                const bool lr = type == PASS_LINKWITZ_RILEY;
                // Linkwitz-Riley is the Butterworth half of the order, twice.
                const int effective = lr ? 2 * (order / 2) : order;
                // An order 1 Linkwitz-Riley halves to 0 and has no filter to measure. Order 5
                // halves to 2 and so has the slope of order 4.
                if (effective == 0) continue;
                const double f = high ? 1000.0 : 100.0;
                const auto s = DesignTrellPassFilter(kind, type, order, f);
                // A section covers up to two orders. Butterworth order 5 takes (5 + 1) / 2 = 3
                // sections; Linkwitz-Riley order 6 is order 3 twice, so 2 * 2 = 4.
                const int sections = lr ? 2 * ((order / 2 + 1) / 2) : (order + 1) / 2;
                SCOPED_TRACE(testing::Message()
                             << (high ? "high" : "low") << " type " << type << " order " << order);
                EXPECT_EQ(UsedSections(s), sections);
                EXPECT_NEAR(CascadeDb(s, f), lr ? -6.02 : -3.01, 0.03);
                // 23999 Hz lies just below half the sample rate, the upper end of a high-pass's
                // pass band.
                EXPECT_NEAR(CascadeDb(s, high ? 23999.0 : 0.0), 0.0, 1e-3);
                // An octave of the prewarped frequency, so the slope is the analog one.
                const double deep = high ? f / 32.0 : f * 16.0;
                // The bilinear transform maps f to tan(pi f / 48000), so the octave is taken there
                // and turned back with atan. For the low-pass, 1600 Hz leads to about 3166 Hz and
                // not 3200.
                const double k = std::tan(std::numbers::pi * deep / 48000.0) * (high ? 0.5 : 2.0);
                const double deeper = 48000.0 / std::numbers::pi * std::atan(k);
                EXPECT_NEAR(CascadeDb(s, deep) - CascadeDb(s, deeper), 6.02 * effective, 0.3);
            }
        }
    }
}

TEST(TrellPassFilterDesign, UnknownTypesAndOrdersPassTheSignal) {
    // Each row has to give a design without a single section in use. Bessel order 9 would need
    // five sections.
    const struct {
        int type;
        int order;
    } cases[] = {{3, 4},
                 {-1, 4},
                 {PASS_BUTTERWORTH, 0},
                 {PASS_BESSEL, 9},
                 {PASS_LINKWITZ_RILEY, 65535},
                 {PASS_LINKWITZ_RILEY, 1}};
    for (const auto& c : cases) {
        const auto s = DesignTrellPassFilter(PassKind::HighPass, c.type, c.order, 500.0);
        EXPECT_EQ(UsedSections(s), 0) << c.type << "/" << c.order;
    }
}

}  // namespace
