/*
 * Checks the compressor, limiter, gain, routing and pink-noise functions of an equalizer channel:
 * the values they compute, the frames they send and what they read from configuration images. The
 * fixture's accessors return the channel's own objects, so a setting made through one lasts for
 * the rest of the test. To test sending, ClearAll drops earlier frames and messages, then the
 * function sends, and the whole frame is compared with a payload built by hand. Such a payload
 * holds the number of sections, an index and a length in 16-bit words for each, and then the
 * values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "EQChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "model/eq/HardLimiterFunction.h"
#include "model/eq/PinkNoiseFunction.h"
#include "model/eq/RoutingFunction.h"
#include "support/FrameBuilder.h"

namespace {

// Compares floats by their bits, so that a difference in the last place or between 0 and -0 shows.
// The double overload rounds just once, after the expected value has been worked out in double.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint32_t Bits(double d) { return Bits(static_cast<float>(d)); }

class Dynamics : public EQChannelFixture {
  protected:
    // The casts in these accessors are unchecked, so each id must go with the class that the
    // channel registers under it.
    CCompressorFunction& Compressor() {
        return *static_cast<CCompressorFunction*>(channel0_->GetFunction(eq::FUNC_COMPRESSOR));
    }
    CHardLimiterFunction& Limiter() {
        return *static_cast<CHardLimiterFunction*>(channel0_->GetFunction(eq::FUNC_LIMITER));
    }
    CGainFunction& Gain() {
        return *static_cast<CGainFunction*>(channel0_->GetFunction(eq::FUNC_GAIN));
    }
    CRoutingFunction& Routing() {
        return *static_cast<CRoutingFunction*>(channel0_->GetFunction(eq::FUNC_ROUTING));
    }
    CPinkNoiseFunction& PinkNoise() {
        return *static_cast<CPinkNoiseFunction*>(channel0_->GetFunction(eq::FUNC_PINK_NOISE));
    }
};

TEST_F(Dynamics, CompressorDefaultImageReadsBackAsItsDefaults) {
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    Compressor().DefaultConfiguration(image, false);
    // The image was made with the flag off and is read with it on; the settings must come out the
    // same.
    Compressor().ReadConfiguration(image, true);
    const CCompressorFunction& c = Compressor();
    EXPECT_EQ(c.bandMode, 1);
    EXPECT_DOUBLE_EQ(c.crossoverFrequency, 300.0);
    for (const auto& band : c.bands) {
        EXPECT_DOUBLE_EQ(band.kneeStart, -35.0);
        EXPECT_DOUBLE_EQ(band.kneeEnd, -25.0);
        EXPECT_DOUBLE_EQ(band.ratio, 5.0);
        EXPECT_DOUBLE_EQ(band.attack, 5.0);
        EXPECT_DOUBLE_EQ(band.release, 250.0);
        EXPECT_DOUBLE_EQ(band.makeupGain, 0.0);
    }
    EXPECT_FALSE(c.linked);
    EXPECT_EQ(c.sideChainCode, 51u);
    // Filling the image and reading it back together announce one change.
    EXPECT_EQ(Changes(UWM_COMPRESSOR_CHANGED), 1u);
    // The split values lie twice.
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(image.Value(175 + i), image.Value(195 + i)) << i;
}

TEST(CompressorValues, BandValuesOfTheKneeAndTimes) {
    CCompressorFunction::Band band;
    band.kneeStart = -35.0;
    band.kneeEnd = -25.0;
    band.ratio = 5.0;
    band.attack = 5.0;
    band.release = 250.0;
    const auto v = CCompressorFunction::BandValuesOf(band);
    EXPECT_EQ(Bits(v[0]), Bits(-35.0f));
    EXPECT_EQ(Bits(v[1]), Bits(-25.0f));
    // Worked from the settings: the slope is 1/5 = 0.2, and the knee is 10 dB wide, so its curve
    // factor is (0.2 - 1) / (2 * 10) = -0.04. The next two values are the slope itself and -29,
    // which equals -25 - 0.04 * 10^2, the output level at the end of the knee.
    EXPECT_EQ(Bits(v[2]), Bits((0.2 - 1.0) / 20.0));
    EXPECT_EQ(Bits(v[3]), Bits(0.2));
    EXPECT_EQ(Bits(v[4]), Bits(-29.0f));
    // Times become 2.2 over their length in samples at 48 kHz: 5 ms is 240 samples and 250 ms is
    // 12000.
    EXPECT_EQ(Bits(v[5]), Bits(2.2 / 240.0));
    EXPECT_NEAR(v[5], 0.0091667, 1e-7);
    EXPECT_EQ(Bits(v[6]), Bits(2.2 / 12000.0));
    EXPECT_NEAR(v[6], 0.00018333, 1e-8);
    band.attack = 0.0;
    // An attack of 0 gives 1 instead of a division by zero.
    EXPECT_EQ(CCompressorFunction::BandValuesOf(band)[5], 1.0f);
}

TEST(CompressorValues, DegenerateSettingsNeverGiveNaNOrInfinity) {
    struct Case {
        const char* name;
        double kneeStart, kneeEnd, ratio, attack, release, gain;
    };
    // Each row aims at one step that could fail: a zero width, ratio or time as divisor, times
    // below zero, and a gain whose power of ten no floating-point type can hold.
    const Case cases[] = {{"knee of no width", -20, -20, 4, 1, 100, 0},
                          {"ratio 0", -30, -20, 0, 1, 100, 0},
                          {"release 0", -30, -20, 4, 1, 0, 0},
                          {"negative times", -30, -20, 4, -1, -5, 0},
                          {"huge gain", -30, -20, 4, 1, 100, 1e6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompressorFunction::Band band{c.kneeStart, c.kneeEnd, c.ratio,
                                       c.attack,    c.release, c.gain};
        for (std::uint16_t mode : {0, 1}) {
            // 24000 is half the sample rate, where the tangent used in prewarping has its pole; 0
            // and 1e9 lie at and beyond the ends of the usable range.
            for (double f : {0.0, 300.0, 24000.0, 1e9}) {
                const auto values = CCompressorFunction::ComputeValues(mode, f, {band, band});
                for (float v : values.split) EXPECT_TRUE(std::isfinite(v)) << f;
                for (const auto& b : values.bands)
                    for (float v : b) EXPECT_TRUE(std::isfinite(v));
                for (float v : values.gains) EXPECT_TRUE(std::isfinite(v));
            }
        }
    }
}

TEST_F(Dynamics, SingleBandImageReadsBackAsModeZeroAtTwelveKilohertz) {
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    Compressor().DefaultConfiguration(image, true);
    // The bypassed image has 0 in the first value of the split and 1 in the fourth, the place of
    // b0, so that section passes its input unchanged. A feedback term of zero fits a corner at a
    // quarter of 48 kHz, the 12000 Hz read below.
    EXPECT_EQ(image.Float(175), 0.0f);
    EXPECT_EQ(image.Float(178), 1.0f);
    Compressor().ReadConfiguration(image, false);
    EXPECT_EQ(Compressor().bandMode, 0);
    EXPECT_DOUBLE_EQ(Compressor().crossoverFrequency, 12000.0);
    // The image was made as bypassed, but the flag given to ReadConfiguration decides.
    EXPECT_FALSE(Compressor().IsBypassed());
}

TEST_F(Dynamics, RatiosAndKneesReadBackRounded) {
    struct Case {
        double ratio, kneeStart, readRatio, readKnee;
    };
    // Ratio and knee come back as whole numbers. The ratio is stored as its inverse: 0.4 as a
    // float is slightly more than 0.4, so its inverse falls just short of 2.5 and rounds to 2, not
    // 3.
    const Case cases[] = {
        {2.5, -30.4, 2.0, -30.0}, {2.6, -30.6, 3.0, -31.0}, {5.0, -20.0, 5.0, -20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratio));
        CCompressorFunction::Band band;
        band.ratio = c.ratio;
        band.kneeStart = c.kneeStart;
        const auto v = CCompressorFunction::BandValuesOf(band);
        if (c.ratio == 2.5) {
            EXPECT_EQ(Bits(v[3]), Bits(0.4f));
            EXPECT_GT(static_cast<double>(v[3]), 0.4);
        }
        Compressor().bands[0] = band;
        Compressor().bandMode = 1;
        ConfigImage image(CEQDSP::IMAGE_VALUES);
        Compressor().DefaultConfiguration(image, false);
        // Puts the seven values under test over the first band's place, 413 to 419, so the read
        // does not depend on what DefaultConfiguration wrote there.
        image.SetFloats(413, v);
        Compressor().ReadConfiguration(image, false);
        EXPECT_DOUBLE_EQ(Compressor().bands[0].ratio, c.readRatio);
        EXPECT_DOUBLE_EQ(Compressor().bands[0].kneeStart, c.readKnee);
    }
}

TEST_F(Dynamics, ZeroedImageKeepsTheCompressorsSettingsFinite) {
    ConfigImage zero(CEQDSP::IMAGE_VALUES);
    // A zeroed image holds inverse ratios, times and gains of 0, so plain inversion or a logarithm
    // would give infinities.
    Compressor().ReadConfiguration(zero, false);
    const CCompressorFunction& c = Compressor();
    EXPECT_TRUE(std::isfinite(c.crossoverFrequency));
    for (const auto& band : c.bands) {
        EXPECT_TRUE(std::isfinite(band.ratio));
        EXPECT_TRUE(std::isfinite(band.attack));
        EXPECT_TRUE(std::isfinite(band.release));
        EXPECT_TRUE(std::isfinite(band.makeupGain));
    }
    ClearAll();
    ASSERT_EQ(Compressor().Send(), 0);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    // Seven sections need 15 header words, the count and seven pairs, so the values start at word
    // 15. The first two are whole numbers, the link flag and the side-chain code, so the floats
    // run from 2 to 57.
    for (std::size_t i = 2; i < 58; ++i)
        EXPECT_TRUE(std::isfinite(std::bit_cast<float>(FrameValue(frames[0], 15, i)))) << i;
}

TEST_F(Dynamics, CompressorSendsSevenSectionsInOne274ByteFrame) {
    CCompressorFunction& c = Compressor();
    c.bandMode = 1;
    c.crossoverFrequency = 300.0;
    c.linked = true;
    c.sideChainCode = 3;
    c.bands[1].makeupGain = 6.0;
    ClearAll();
    ASSERT_EQ(c.Send(), 0);
    const auto values = CCompressorFunction::ComputeValues(1, 300.0, c.bands);
    // Headers and values must stand in the same order. The section lengths add up to 116 words,
    // which with the 15 header words makes 131.
    std::vector<std::uint16_t> payload{7,  434, 2,  431, 2,  175, 40, 195,
                                       40, 413, 14, 421, 14, 443, 4};
    AppendBits(payload, 1);
    AppendBits(payload, 3);
    AppendFloats(payload, values.split);
    // The same split again, for the second section that holds it.
    AppendFloats(payload, values.split);
    AppendFloats(payload, values.bands[0]);
    AppendFloats(payload, values.bands[1]);
    AppendFloats(payload, values.gains);
    ASSERT_EQ(payload.size(), 131u);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 274u);
    EXPECT_EQ(frames[0], Request(33, payload));  // bypassed at construction
    // 6 dB is 10^(6/20) = 10^0.3, about 1.995.
    EXPECT_EQ(Bits(values.gains[1]), Bits(std::pow(10.0, 0.3)));
    EXPECT_EQ(Changes(UWM_COMPRESSOR_CHANGED), 1u);
}

TEST(CompressorValues, SplitIsTheThirdOrderButterworthPair) {
    const auto s = CCompressorFunction::SplitFilterCoefficients(1000.0);
    // The low path passes DC whole and the high path nothing: sum b / (1 - sum(-a)).
    const auto dc = [&](std::size_t k) {
        // At DC z is 1, so a section's gain is the plain sum of its coefficients. Sections 0 and 1
        // in series form the low path and 2 and 3 the high path, each a second-order and a
        // first-order section.
        const double b = s[5 * k + 2] + s[5 * k + 3] + s[5 * k + 4];
        return b / (1.0 - s[5 * k] - s[5 * k + 1]);
    };
    EXPECT_NEAR(dc(0) * dc(1), 1.0, 1e-5);
    EXPECT_NEAR(dc(2) * dc(3), 0.0, 1e-6);
    EXPECT_EQ(s[0], s[10]);  // the paths share the second-order poles
    EXPECT_EQ(s[5], s[15]);
    EXPECT_EQ(Bits(s[9]), 0u);  // first-order sections have no b2
}

TEST_F(Dynamics, LimiterValues) {
    struct Case {
        double threshold, release;
        float thresholdValue, releaseValue;
    };
    // 0 dB gives 0.96875 rather than full scale, and a release of 0 gives 1. Otherwise the
    // threshold is 10^(dB/20) and the release 2.2 over its samples at 48 kHz, so 100 ms gives 2.2
    // / 4800.
    const Case cases[] = {
        {0.0, 0.0, 0.96875f, 1.0f},
        {-6.0, 1000.0, static_cast<float>(std::pow(10.0, -0.3)), static_cast<float>(2.2 / 48000.0)},
        {-12.0, 100.0, static_cast<float>(std::pow(10.0, -0.6)), static_cast<float>(2.2 / 4800.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + " dB " + std::to_string(c.release) + " ms");
        Limiter().threshold = c.threshold;
        Limiter().release = c.release;
        ClearAll();
        ASSERT_EQ(Limiter().Send(), 0);
        std::vector<std::uint16_t> payload{1, 401, 6};
        AppendBits(payload, Bits(c.thresholdValue));
        AppendBits(payload, Bits(c.releaseValue));
        // A whole number, not a float; the default image holds the same 1 at 403 when it is not
        // bypassed.
        AppendBits(payload, 1);
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].size(), 30u);
        EXPECT_EQ(frames[0], Request(33, payload));
    }
    EXPECT_NEAR(CHardLimiterFunction::ThresholdValue(-6.0), 0.501187, 1e-6);
    EXPECT_NEAR(CHardLimiterFunction::ReleaseValue(1000.0), 4.5833e-5, 1e-9);
}

TEST_F(Dynamics, LimiterReadsBackAndSurvivesAZeroedImage) {
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    Limiter().DefaultConfiguration(image, false);
    EXPECT_EQ(image.Value(403), 1u);
    // Settings unlike the defaults, so that the checks below can pass only if the values really
    // come from the image.
    Limiter().threshold = -9.0;
    Limiter().release = 5.0;
    Limiter().ReadConfiguration(image, false);
    EXPECT_DOUBLE_EQ(Limiter().threshold, 0.0);
    EXPECT_DOUBLE_EQ(Limiter().release, 1000.0);
    Limiter().DefaultConfiguration(image, true);
    EXPECT_EQ(image.Value(403), 0u);

    ConfigImage zero(CEQDSP::IMAGE_VALUES);
    Limiter().ReadConfiguration(zero, true);
    EXPECT_TRUE(std::isfinite(Limiter().threshold));
    EXPECT_TRUE(std::isfinite(Limiter().release));
}

TEST_F(Dynamics, SetGainsSilencesWithOneFrameEvenWhenFlaggedBypassed) {
    Gain().SetBypass(true);
    ClearAll();
    Gain().SetGains(0.0, -80.0);
    std::vector<std::uint16_t> payload{1, 399, 4};
    AppendBits(payload, Bits(1.0f));
    // -80 dB is 10^-4 as a factor, and 0 dB is 1.
    AppendBits(payload, Bits(0.0001));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 26u);
    // Opcode 10, although the flag was set; the bypassed functions in the other tests send with
    // 33.
    EXPECT_EQ(frames[0], Request(10, payload));
    // Every call sends, changed or not.
    Gain().SetGains(0.0, -80.0);
    EXPECT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Changes(UWM_GAIN_CHANGED), 2u);
}

TEST_F(Dynamics, GainReadsBackInTenthsAndIgnoresTheFlag) {
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    // Gains are rounded to a tenth of a decibel: -3.14 reads as -3.1, and a factor of 2, which is
    // 6.02 dB, reads as 6.0.
    image.SetFloat(399, static_cast<float>(std::pow(10.0, -3.14 / 20)));
    image.SetFloat(400, 2.0f);
    Gain().ReadConfiguration(image, true);
    double first = 0;
    double second = 0;
    Gain().GetGains(first, second);
    EXPECT_DOUBLE_EQ(first, -3.1);
    EXPECT_DOUBLE_EQ(second, 6.0);
    // The gain function stays active even when the image is read with the bypass flag on.
    EXPECT_FALSE(Gain().IsBypassed());
}

TEST_F(Dynamics, ALevelWithoutDecibelsReadsAsTheBottomOfItsControl) {
    // Each level as its control shows it, and the place of its value in the image.
    struct Level {
        const char* name;
        std::size_t index;
        double floor;
        // A callback rather than a pointer: the function looks up the place anew for each check.
        std::function<double&()> field;
    };
    // Declared before the table because its callbacks refer to them. They hold current gains only
    // after GetGains has run.
    double first = 0, second = 0;
    const Level levels[] = {
        {"first gain", 399, -80.0, [&]() -> double& { return first; }},
        {"second gain", 400, -80.0, [&]() -> double& { return second; }},
        {"band 1 make-up gain", 443, 0.0,
         [this]() -> double& { return Compressor().bands[0].makeupGain; }},
        {"band 2 make-up gain", 444, 0.0,
         [this]() -> double& { return Compressor().bands[1].makeupGain; }},
        {"limiter threshold", 401, -80.0, [this]() -> double& { return Limiter().threshold; }},
    };
    // The logarithm of zero is minus infinity and that of a negative number is NaN. Positive
    // infinity too must read as the bottom, not as the loudest setting.
    const float values[] = {0.0f, -0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (const Level& level : levels) {
        for (float value : values) {
            SCOPED_TRACE(std::string(level.name) + " at " + std::to_string(value));
            ConfigImage image(CEQDSP::IMAGE_VALUES);
            // Starts from a complete default image, so that a single value in it is out of order.
            channel0_->DefaultConfiguration(image, false);
            image.SetFloat(level.index, value);
            // A level the device does not hold, left from before.
            Gain().SetGains(-6.0, -6.0);
            // None of these is a floor value, so a function that merely kept its old setting would
            // fail the check.
            Compressor().bands[0].makeupGain = Compressor().bands[1].makeupGain = 12.0;
            Limiter().threshold = -9.0;
            // Reads through the channel, so one call reaches the gain, compressor and limiter
            // functions alike.
            channel0_->SetupConfiguration(image);
            Gain().GetGains(first, second);
            EXPECT_EQ(level.field(), level.floor);
        }
    }
}

TEST_F(Dynamics, PinkNoiseSendsFixedCoefficientsAndSwitchesByBypass) {
    EXPECT_EQ(PinkNoise().Clone(), nullptr);
    EXPECT_TRUE(PinkNoise().IsBypassed());
    ClearAll();
    ASSERT_EQ(PinkNoise().Send(), 0);
    // 15 coefficients of two words each make the 30.
    std::vector<std::uint16_t> payload{1, 0, 30};
    AppendFloats(payload, CPinkNoiseFunction::COEFFICIENTS);
    auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 78u);
    EXPECT_EQ(frames[0], Request(33, payload));

    ConfigImage image(CEQDSP::IMAGE_VALUES);
    PinkNoise().DefaultConfiguration(image, true);
    // Bypassed, the image has a single 1, at the fourth value of the third group of five.
    // Comparing bits makes sure that the rest is +0.
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(Bits(image.Float(i)), i == 13 ? Bits(1.0f) : 0u);
    PinkNoise().DefaultConfiguration(image, false);
    EXPECT_EQ(Bits(image.Float(0)), Bits(0.99886f));
    EXPECT_EQ(Bits(image.Float(14)), Bits(0.115926f));
}

TEST_F(Dynamics, RoutingSendsOnlyChangedWordsAndStopsAfterAFailedLinkWrite) {
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    Routing().DefaultConfiguration(image, false);
    EXPECT_EQ(image.Value(438), 0u);
    EXPECT_EQ(image.Value(429), 2u);
    EXPECT_EQ(image.Value(430), 61u);
    // Like the gain, routing does not take on the bypass flag.
    Routing().ReadConfiguration(image, true);
    EXPECT_FALSE(Routing().IsBypassed());

    ClearAll();
    // 0 is the link value already held, so nothing is sent.
    Routing().SetStereoLink(0);
    EXPECT_TRUE(Frames().empty());
    // The value does not fit in 16 bits, so both words that carry it are put to the test.
    Routing().SetStereoLink(0x10003);
    auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    std::vector<std::uint16_t> link{1, 438, 2};
    AppendBits(link, 0x10003);
    // The taps follow in a frame of their own, both together, here with their unchanged defaults 2
    // and 61.
    std::vector<std::uint16_t> taps{1, 429, 4};
    AppendBits(taps, 2);
    AppendBits(taps, 61);
    EXPECT_EQ(frames[0], Request(10, link));
    EXPECT_EQ(frames[1], Request(10, taps));
    EXPECT_EQ(Changes(UWM_ROUTING_CHANGED), 1u);

    SetSilent(true);
    ClearAll();
    // The new source stays stored although the write fails, and no change is announced.
    Routing().SetAnalyzerSource(0);
    SetSilent(false);
    EXPECT_EQ(Routing().GetAnalyzerSource(), 0u);
    EXPECT_EQ(Changes(UWM_ROUTING_CHANGED), 0u);
    frames = Frames();
    ASSERT_FALSE(frames.empty());
    // The number of frames is left open, but each must address the link word at 438. A frame for
    // 429 would mean that the tap write went ahead after the failed link write.
    for (const auto& f : frames) EXPECT_EQ(FrameBuilder::Words(f)[6], 438) << "tap written";
}

TEST_F(Dynamics, ClonesCarryTheValuesAndNeverSend) {
    Compressor().bands[1].ratio = 7.0;
    Limiter().threshold = -3.0;
    Gain().SetGains(-1.0, -2.0);
    Routing().SetStereoLink(5);
    // Drops the frames that the two setters above have sent, so that the final check sees only
    // what came after cloning.
    ClearAll();
    const auto compressor = Compressor().Clone();
    const auto limiter = Limiter().Clone();
    const auto gain = Gain().Clone();
    const auto routing = Routing().Clone();
    EXPECT_DOUBLE_EQ(static_cast<CCompressorFunction&>(*compressor).bands[1].ratio, 7.0);
    // The image positions are copied as well as the settings; 443 is where the make-up gains
    // start.
    EXPECT_EQ(static_cast<CCompressorFunction&>(*compressor).GetIndices()[5], 443);
    EXPECT_DOUBLE_EQ(static_cast<CHardLimiterFunction&>(*limiter).threshold, -3.0);
    double first = 0;
    double second = 0;
    static_cast<CGainFunction&>(*gain).GetGains(first, second);
    EXPECT_DOUBLE_EQ(second, -2.0);
    EXPECT_EQ(static_cast<CRoutingFunction&>(*routing).GetStereoLink(), 5u);
    EXPECT_EQ(static_cast<CRoutingFunction&>(*routing).GetTapIndex(), 429);
    // Sending from a clone must report failure with a nonzero result and put no frame out.
    EXPECT_NE(compressor->Send(), 0);
    EXPECT_TRUE(Frames().empty());
    // Copying from a function of another class is refused with an exception.
    EXPECT_THROW(Limiter().CopyValues(*gain), CorvanixError);
}

}  // namespace
