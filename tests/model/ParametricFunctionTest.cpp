/*
 * Checks a single parametric band: the section it sends, when it sends, how its settings are
 * copied to another band, and how they are read back from an image. Unlike the graphic equaliser,
 * SetParams sends only when a value differs from the current one, so tests that need a frame must
 * change something. A band occupies four values starting at 105 plus four times its number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "ChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/ParametricFunction.h"
#include "support/FrameBuilder.h"

namespace {

constexpr std::uint16_t PARAMETRIC_INDEX = 105;
constexpr double FS = 48000.0;

// The four values of a band by the processor's formulas, apart from the design code.
std::array<double, 4> ExpectedBand(double f, double gain, double q) {
    const double omega = 2.0 * FS * std::tan(std::numbers::pi * f / FS);
    const double x0 = omega * q + 4.0 * FS * FS * q / omega;
    const double x1 = 2.0 * omega * q - 8.0 * FS * FS * q / omega;
    // The section carries the full gain, hence 20 and not 40 as the divisor.
    const double v = std::pow(10.0, gain / 20.0);
    const double d = x0 + 2.0 * FS;
    // The sign of the gain change travels apart from its size. At -20 dB, v is 0.1, so the second
    // value is -1 and the last uses 0.9; at 0 dB they are 1 and 0.
    return {-x1 / d, v >= 1.0 ? 1.0 : -1.0, -(x0 - 2.0 * FS) / d, 2.0 * FS * std::abs(v - 1.0) / d};
}

class Parametric : public ChannelFixture {
  protected:
    CParametricFunction* AddBand(std::uint16_t band) {
        // The function id is one above the band number, since id 0 is used by the graphic
        // equaliser. The channel owns the band, and the caller gets a plain pointer.
        return channel_->AddFunction(std::make_unique<CParametricFunction>(
            system_.get(), device_.get(), channel_.get(), static_cast<std::uint16_t>(band + 1),
            band, PARAMETRIC_INDEX));
    }
};

TEST_F(Parametric, ChangedBandSendsOneSectionAtItsOwnIndex) {
    struct Case {
        std::uint16_t band;
        bool bypassed;
        double f, gain, q;
    };
    const Case cases[] = {{0, true, 1000.0, 6.0, 2.0},
                          {2, false, 80.0, -12.0, 0.7},
                          {9, false, 16000.0, 15.0, 8.0},
                          {4, true, 2500.0, -25.0, 5.5},
                          {3, false, 440.0, 0.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        CParametricFunction* band = AddBand(c.band);
        band->SetBypass(c.bypassed);
        ClearFrames();
        windows_.Clear();
        // These values must differ from those a new band starts with, or no frame would be sent.
        band->SetParams(c.f, c.gain, c.q);

        const auto frames = Frames();
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].size(), 34u);
        const std::vector<float> sent = FrameFloats(frames[0], 3, 4);
        // One section, its index, and a length of 8 words for four floats. For band 9 the index is
        // 105 + 36 = 141.
        std::vector<std::uint16_t> payload{1, static_cast<std::uint16_t>(105 + 4 * c.band), 8};
        AppendFloats(payload, sent);
        EXPECT_EQ(frames[0], SectionFrame(c.bypassed ? 33 : 10, payload));
        const auto expected = ExpectedBand(c.f, c.gain, c.q);
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(sent[j], expected[j], 3e-7 * std::max(1.0, std::abs(expected[j]))) << j;
        EXPECT_EQ(Changes(UWM_PARAMETRIC_CHANGED), 1u);
    }
}

TEST_F(Parametric, OnlyAChangeOfSomeValueSends) {
    CParametricFunction* band = AddBand(1);
    band->SetParams(1000.0, -6.0, 2.0);
    struct Step {
        double f, gain, q;
        std::size_t frames;
    };
    // The middle steps change frequency, gain and Q one at a time, so leaving any of them out of
    // the comparison would show. The outer two repeat the current values and must stay silent.
    const Step steps[] = {{1000.0, -6.0, 2.0, 0},
                          {1001.0, -6.0, 2.0, 1},
                          {1001.0, -5.9, 2.0, 1},
                          {1001.0, -5.9, 2.1, 1},
                          {1001.0, -5.9, 2.1, 0}};
    for (const Step& s : steps) {
        ClearFrames();
        band->SetParams(s.f, s.gain, s.q);
        EXPECT_EQ(Frames().size(), s.frames) << s.f << " " << s.gain << " " << s.q;
    }
}

TEST_F(Parametric, CutSendsMinusOneAndAPositiveMagnitude) {
    CParametricFunction* band = AddBand(0);
    band->SetParams(3000.0, -9.0, 4.0);
    const std::vector<float> sent = FrameFloats(Frames().back(), 3, 4);
    EXPECT_EQ(sent[1], -1.0f);
    EXPECT_GT(sent[3], 0.0f);
}

TEST_F(Parametric, CopyOfOneBandLandsAtTheIndexOfAnother) {
    CParametricFunction* band3 = AddBand(2);  // function id 3
    CParametricFunction* band5 = AddBand(4);  // function id 5
    band3->SetParams(700.0, 4.0, 3.0);
    const std::unique_ptr<CDSPFunction> copy = band3->Clone();
    ClearFrames();
    // Only the settings are taken over; band number, function id and index stay those of the
    // target.
    band5->ApplyFrom(*copy);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);  // the section, then the bypass switch
    // Word 6 is the section index. Band 4 gives 105 + 16 = 121, while the source's own index would
    // be 113.
    EXPECT_EQ(FrameBuilder::Words(frames[0])[6], 121);
    EXPECT_EQ(band5->GetBand(), 4);
    EXPECT_EQ(band5->GetFunctionId(), 5);
    double f = 0.0;
    double g = 0.0;
    double q = 0.0;
    band5->GetParams(f, g, q);
    EXPECT_EQ(f, 700.0);
    EXPECT_EQ(g, 4.0);
    EXPECT_EQ(q, 3.0);
}

TEST_F(Parametric, ImagesOfAnyContentReadAsFiniteValuesAndSendFinite) {
    CParametricFunction* band = AddBand(6);
    std::mt19937 random(5);
    for (int trial = 0; trial < 60; ++trial) {
        ConfigImage image(512);
        // The first trial keeps the image zeroed, and the others fill it with random bits from a
        // fixed seed, so a failure can be repeated.
        if (trial > 0) {
            for (auto& w : image.Words()) w = static_cast<std::uint16_t>(random());
        }
        band->ReadConfiguration(image, false);
        double f = 0.0;
        double g = 0.0;
        double q = 0.0;
        band->GetParams(f, g, q);
        ASSERT_TRUE(std::isfinite(f) && std::isfinite(g) && std::isfinite(q)) << trial;
        if (trial == 0) {
            EXPECT_EQ(g, 0.0);  // a zeroed band is flat
        }
        ClearFrames();
        // The slightly raised frequency is there to get past the change test, because setting the
        // same values again would send no frame to inspect.
        band->SetParams(f * 1.01, g, q);
        for (float v : FrameFloats(Frames().back(), 3, 4)) ASSERT_TRUE(std::isfinite(v)) << trial;
    }
}

TEST_F(Parametric, WhatWasSentReadsBack) {
    CParametricFunction* band = AddBand(7);
    band->SetParams(5000.0, -7.5, 3.3);
    ConfigImage image(512);
    image.SetFloats(band->GetBandIndex(), FrameFloats(Frames().back(), 3, 4));
    // This function is not added to the channel, yet it has the same band and base index, so it
    // reads the values just copied to 133.
    CParametricFunction other(system_.get(), device_.get(), channel_.get(), 8, 7, PARAMETRIC_INDEX);
    other.ReadConfiguration(image, false);
    double f = 0.0;
    double g = 0.0;
    double q = 0.0;
    other.GetParams(f, g, q);
    EXPECT_NEAR(f, 5000.0, 0.05);
    EXPECT_NEAR(g, -7.5, 1e-4);
    EXPECT_NEAR(q, 3.3, 1e-4);
    EXPECT_FALSE(other.IsBypassed());
    // One message comes from SetParams and one from ReadConfiguration.
    EXPECT_EQ(Changes(UWM_PARAMETRIC_CHANGED), 2u);
}

}  // namespace
