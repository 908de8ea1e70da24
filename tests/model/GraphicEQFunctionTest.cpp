/*
 * Checks the 30-band graphic equaliser from its gains and common Q to the frames it sends, and
 * from a configuration image back to gains and Q. Expected coefficients come from a separate set
 * of formulas, so an error in the design code is not repeated in the test. The setters send one
 * frame holding the values of all bands and then announce the change, whereas reading an image
 * announces without sending. Frames and messages pile up in the fixture, so tests clear them
 * before counting.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "ChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/GraphicEQFunction.h"
#include "model/PeakingDesign.h"
#include "support/BiquadResponse.h"
#include "support/FrameBuilder.h"

namespace {

using biquad_response::MagnitudeDb;
using Gains = CGraphicEQFunction::Gains;
constexpr std::uint16_t INDEX = 15;
constexpr double FS = 48000.0;

// The three values of a band as the processor's formulas give them (analog form with
// X0 = Omega Q + 4 fs^2 Q / Omega), computed apart from the design code.
std::array<double, 3> ExpectedBand(double f, double gain, double q) {
    const double omega = 2.0 * FS * std::tan(std::numbers::pi * f / FS);
    const double x0 = omega * q + 4.0 * FS * FS * q / omega;
    const double x1 = 2.0 * omega * q - 8.0 * FS * FS * q / omega;
    // Dividing by 40 instead of 20 gives half the gain in decibels, because the section runs
    // twice. For 12 dB, v is about 1.995, or 6 dB per pass.
    const double v = std::pow(10.0, gain / 40.0);
    if (v >= 1.0) {
        const double d = x0 + 2.0 * FS;
        return {-x1 / d, -(x0 - 2.0 * FS) / d, 2.0 * FS * (v - 1.0) / d};
    }
    // A cut puts the reciprocal into the denominator, which makes it the mirror image of the
    // boost. The third value is then negative, so its sign alone tells cut from boost.
    const double w = 1.0 / v;
    const double d = x0 + 2.0 * FS * w;
    return {-x1 / d, -(x0 - 2.0 * FS * w) / d, 2.0 * FS * (1.0 - w) / d};
}

// The section the DSP runs from a band's three values: b = (1 + c, a1, a2 - c).
void BandSection(std::span<const float> v, std::array<double, 3>& b, std::array<double, 3>& a) {
    // The device gets the denominator negated, so the signs are turned back here before the
    // response is computed.
    const double a1 = -static_cast<double>(v[0]);
    const double a2 = -static_cast<double>(v[1]);
    a = {1.0, a1, a2};
    b = {1.0 + v[2], a1, a2 - v[2]};
}

class GraphicEQ : public ChannelFixture {
  protected:
    GraphicEQ() {
        // The channel takes ownership of the function; eq_ only points to it.
        eq_ = channel_->AddFunction(std::make_unique<CGraphicEQFunction>(
            system_.get(), device_.get(), channel_.get(), 0, INDEX));
    }
    // The 90 values of the last frame written.
    std::vector<float> SentValues() const {
        const auto frames = Frames();
        if (frames.empty()) return {};
        // Skips 13 words: the section count, then an index and a length for each of the six
        // sections.
        return FrameFloats(frames.back(), 13, CGraphicEQFunction::VALUES);
    }

    CGraphicEQFunction* eq_ = nullptr;
};

Gains Ramp() {
    Gains g{};
    // Runs from -14.5 to 14.5 dB in steps of 1 and never hits 0, so half the bands cut, half
    // boost, and no two gains are equal.
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = -14.5 + static_cast<double>(i);
    return g;
}

TEST_F(GraphicEQ, SendsSixSectionsOfFiveBandsInOneFrame) {
    struct Case {
        std::uint16_t channel;
        bool bypassed;
        std::uint16_t opcode;
    };
    // The opcode is 10 plus the channel when active and 33 plus the channel when bypassed.
    const Case cases[] = {{0, true, 33}, {0, false, 10}, {1, false, 11},
                          {1, true, 34}, {2, false, 12}, {2, true, 35}};
    const Gains gains = Ramp();
    eq_->SetQ(3.8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        channel_->SetChannel(c.channel);
        eq_->SetBypass(c.bypassed);
        // Drops what the channel and bypass changes sent, so that the count below covers SetGains
        // alone.
        ClearFrames();
        eq_->SetGains(gains);

        const auto frames = Frames();
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].size(), 398u);
        const std::vector<float> sent = SentValues();
        ASSERT_EQ(sent.size(), 90u);
        std::vector<std::uint16_t> payload{6};
        for (std::uint16_t k = 0; k < 6; ++k) {
            // A section covers five bands of three floats, so its index advances by 15 values
            // while its length is 30 words.
            payload.push_back(static_cast<std::uint16_t>(INDEX + 15 * k));
            payload.push_back(30);
        }
        // The payload reuses the floats that were sent, so this comparison proves the framing
        // only. The loop below checks the numbers themselves.
        AppendFloats(payload, sent);
        EXPECT_EQ(frames[0], SectionFrame(c.opcode, payload));

        for (std::size_t i = 0; i < 30; ++i) {
            const auto expected = ExpectedBand(
                CGraphicEQFunction::BandFrequency(i), gains[i],
                eq_->GetQ() * (i < 26 ? 1.0 : std::array{0.8, 0.7, 0.4, 0.34}[i - 26]));
            for (std::size_t j = 0; j < 3; ++j)
                EXPECT_NEAR(sent[3 * i + j], expected[j],
                            3e-7 * std::max(1.0, std::abs(expected[j])))
                    << "band " << i << " value " << j;
        }
    }
}

TEST_F(GraphicEQ, CommonQIsNarrowedOnTheTopFourBands) {
    eq_->SetQ(3.5);
    EXPECT_EQ(eq_->GetQ(), 3.5);
    const std::vector<float> sent = SentValues();
    ASSERT_EQ(sent.size(), 90u);
    for (std::size_t i = 0; i < 30; ++i) {
        // The factors for bands 26 to 29 are 0.8, 0.7, 0.4 and 0.34, so a common Q of 3.5 becomes
        // 2.8 on band 26. GetQ still reports the common value.
        const double expected = i < 26 ? 3.5 : std::array{2.8, 2.45, 1.4, 1.19}[i - 26];
        const GraphicBandParams read = RecoverGraphicBand(
            CGraphicEQFunction::BandFrequency(i), std::span<const float, 3>(&sent[3 * i], 3));
        EXPECT_NEAR(read.q, expected, 1e-3 * expected) << "band " << i;
        EXPECT_EQ(sent[3 * i + 2], 0.0f);  // flat bands send c = 0
    }
}

TEST_F(GraphicEQ, QAndGainsAreSentWithoutAChangeTest) {
    eq_->SetBypass(false);
    windows_.Clear();
    ClearFrames();
    const Gains flat{};
    eq_->SetGains(flat);
    eq_->SetGains(flat);
    eq_->SetQ(3.5);
    eq_->SetQ(3.5);
    // Four calls give four frames although the values repeat. Other tests rely on this to force a
    // send by setting the Q it already has.
    EXPECT_EQ(Frames().size(), 4u);
    EXPECT_EQ(Changes(UWM_GRAPHIC_EQ_CHANGED), 4u);
    const std::vector<float> sent = SentValues();
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(sent[3 * i + 2], 0.0f);
}

TEST_F(GraphicEQ, FailedSendKeepsTheGainsAndAnnouncesNothing) {
    SetSilent(true);
    Gains gains{};
    gains[4] = 7.0;
    eq_->SetGains(gains);
    Gains kept{};
    eq_->GetGains(kept);
    // The new gains are stored even when the send fails, so after a failure the function can hold
    // values that were not announced.
    EXPECT_EQ(kept, gains);
    EXPECT_EQ(Changes(UWM_GRAPHIC_EQ_CHANGED), 0u);
}

TEST_F(GraphicEQ, BandRunsItsHalfGainSectionTwice) {
    constexpr std::size_t BAND = 16;  // 1 kHz
    Gains gains{};
    gains[BAND] = 12.0;
    eq_->SetGains(gains);
    const std::vector<float> sent = SentValues();
    ASSERT_EQ(sent.size(), 90u);
    std::array<double, 3> sb;
    std::array<double, 3> sa;
    BandSection(std::span<const float>(&sent[3 * BAND], 3), sb, sa);
    const double f0 = CGraphicEQFunction::BandFrequency(BAND);
    // The single section sent reaches 6 dB at the centre, half of the 12 dB asked for.
    EXPECT_NEAR(MagnitudeDb(sb, sa, f0), 6.0, 1e-4);

    std::array<double, 5> b;
    std::array<double, 5> a;
    int count = 0;
    // Returns the cascade of both passes as one filter: multiplying two three-term polynomials
    // gives five terms. Decibels add up in a cascade, so its response is twice that of the single
    // section.
    eq_->ComputeCoefficients(BAND, b, a, count);
    EXPECT_EQ(count, 5);
    for (double f : {20.0, 200.0, 700.0, 1000.0, 1400.0, 5000.0, 20000.0})
        EXPECT_NEAR(MagnitudeDb(b, a, f), 2.0 * MagnitudeDb(sb, sa, f), 1e-4) << f;
    EXPECT_THROW(eq_->ComputeCoefficients(30, b, a, count), CorvanixError);
}

TEST_F(GraphicEQ, ReadingAZeroedImageGivesAFlatEqualiserWithQ4) {
    const ConfigImage image(512);
    eq_->ReadConfiguration(image, false);
    Gains gains{};
    eq_->GetGains(gains);
    for (double g : gains) EXPECT_EQ(g, 0.0);
    // Zeroed coefficients do not describe a usable Q, so the reader falls back to 4.
    EXPECT_EQ(eq_->GetQ(), 4.0);
    EXPECT_FALSE(eq_->IsBypassed());
    EXPECT_EQ(Changes(UWM_GRAPHIC_EQ_CHANGED), 1u);
    EXPECT_TRUE(Frames().empty());  // reading sends nothing
}

TEST_F(GraphicEQ, WhatWasSentReadsBack) {
    struct Case {
        double q;
        double readQ;  // the common Q is rounded to one place; outside 3..5 it reads as 4
    };
    const Case cases[] = {{3.5, 3.5}, {4.24, 4.2}, {5.0, 5.0}, {2.0, 4.0}, {6.0, 4.0}};
    const Gains gains = Ramp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        eq_->SetQ(c.q);
        // The gains go last so that the final frame, the one SentValues returns, carries both the
        // new Q and the ramp.
        eq_->SetGains(gains);
        const std::vector<float> sent = SentValues();
        ConfigImage image(512);
        image.SetFloats(INDEX, sent);

        CGraphicEQFunction other(system_.get(), device_.get(), channel_.get(), 0, INDEX);
        other.ReadConfiguration(image, true);
        Gains read{};
        other.GetGains(read);
        Gains encoded{};
        eq_->GainsFromCoefficients(image, encoded);
        for (std::size_t i = 0; i < 30; ++i) {
            EXPECT_NEAR(read[i], gains[i], 1e-3) << "band " << i;
            // Reading a configuration and decoding the gains directly must agree exactly, hence no
            // tolerance here.
            EXPECT_EQ(encoded[i], read[i]);
        }
        EXPECT_EQ(other.GetQ(), c.readQ);
        EXPECT_TRUE(other.IsBypassed());
    }
}

TEST_F(GraphicEQ, ImagesOfAnyContentReadAsFiniteValuesAndSendFinite) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 40; ++trial) {
        ConfigImage image(512);
        const auto words = image.Words();
        for (std::size_t i = 0; i < words.size(); ++i) {
            // NaN everywhere, infinity everywhere, then random bits.
            words[i] = trial == 0   ? 0xFFFF
                       : trial == 1 ? (i % 2 == 0 ? 0x0000 : 0x7F80)
                                    : static_cast<std::uint16_t>(random());
        }
        eq_->ReadConfiguration(image, false);
        Gains gains{};
        eq_->GetGains(gains);
        for (double g : gains) ASSERT_TRUE(std::isfinite(g)) << trial;
        ASSERT_TRUE(std::isfinite(eq_->GetQ()));
        ClearFrames();
        eq_->SetQ(eq_->GetQ());
        for (float v : SentValues()) ASSERT_TRUE(std::isfinite(v)) << trial;
    }
}

TEST_F(GraphicEQ, DefaultIsFlatInBothForms) {
    for (bool neutral : {false, true}) {
        ConfigImage image(512);
        for (auto& w : image.Words()) w = 0x5555;
        eq_->DefaultConfiguration(image, neutral);
        for (std::size_t i = 0; i < image.ValueCount(); ++i) {
            const bool inside = i >= INDEX && i < INDEX + 90u;
            // Both forms write plain zeros to the 90 values from 15 to 104, the same content that
            // reads back as flat gains with a Q of 4.
            EXPECT_EQ(image.Value(i), inside ? 0u : 0x55555555u) << i;
        }
    }
}

}  // namespace
