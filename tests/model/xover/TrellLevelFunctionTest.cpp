/*
 * Checks how the output limiter turns image values into the figures it shows, and how level
 * functions are cloned. A test takes a device from LineFreeSystem, so no processor is involved,
 * and fetches its functions by channel and id. PutLimiter fills the image by its own arithmetic,
 * which lets ReadConfiguration be judged independently of the limiter's own writing code.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TrellFixture.h"
#include "model/ConfigImage.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellGainFunction.h"
#include "model/xover/TrellLimiterFunction.h"
#include "model/xover/TrellOutputDSP.h"

namespace {

using Values = CTrellLimiterFunction::Values;

// The limiter's seven values as the device keeps them for five limiter words.
void PutLimiter(ConfigImage& image, const CTrellLimiterFunction& l, int w0, int w1, int w2, int w3,
                int automatic) {
    // The level words are tenths of a decibel stored as amplitude factors: -100 gives
    // 10^(-100/200) = 10^-0.5, which is -10 dB.
    const std::size_t at = l.GetConfigIndex();
    image.SetFloat(at, static_cast<float>(std::pow(10.0, w0 / 200.0)));
    image.SetFloat(at + 1, static_cast<float>(std::pow(10.0, w1 / 200.0)));
    image.SetFloat(at + 2, 2.0f);
    image.SetFloat(at + 3, 1.0f);
    // A zero time word would divide by zero, so it is stored as 1. A word of 250 gives 2.2 / (250
    // * 0.01 * 48) = 2.2 / 120.
    image.SetFloat(at + 4, w2 == 0 ? 1.0f : static_cast<float>(2.2 / (w2 * 0.01 * 48)));
    image.SetFloat(at + 5, w3 == 0 ? 1.0f : static_cast<float>(2.2 / (w3 * 48.0)));
    image.SetFloat(at + 6, 1.0f);
    image.SetValue(l.GetFlagIndex(), static_cast<std::uint32_t>(automatic));
}

TEST(TrellLimiter, ReadsItsValuesBackRounded) {
    LineFreeSystem line;
    const auto device = line.Make(2);
    auto& limiter = *dynamic_cast<CTrellLimiterFunction*>(device->GetFunction(9, 16));
    // Channel 9 is output 5, because the four inputs come first; an output has seven consecutive
    // values and one flag.
    EXPECT_EQ(limiter.GetConfigIndex(), 744 + 7 * 5);
    EXPECT_EQ(limiter.GetFlagIndex(), 832 + 5);

    ConfigImage image(CTrellDSP::IMAGE_VALUES);
    limiter.DefaultConfiguration(image, false);
    limiter.ReadConfiguration(image, true);
    EXPECT_EQ(limiter.GetValues(), (Values{0.3, -0.3, 0.05, 1000.0, false}));
    EXPECT_FALSE(limiter.IsBypassed());

    PutLimiter(image, limiter, 50, -100, 250, 1000, 1);
    limiter.ReadConfiguration(image, false);
    const Values read = limiter.GetValues();
    // The range is the distance between the two levels, 5.0 - (-10.0) = 15.0. The image holds
    // floats, so these exact comparisons need the reader to round.
    EXPECT_DOUBLE_EQ(read.range, 15.0);
    EXPECT_DOUBLE_EQ(read.threshold, -10.0);
    EXPECT_DOUBLE_EQ(read.attack, 2.5);
    EXPECT_DOUBLE_EQ(read.release, 1000.0);
    EXPECT_TRUE(read.automatic);

    // A zeroed image has no logarithm and no time: the fields keep their defaults.
    limiter.ReadConfiguration(ConfigImage(CTrellDSP::IMAGE_VALUES), false);
    // The previous read left other values behind, so this also shows that they do not survive.
    EXPECT_EQ(limiter.GetValues(), Values{});
}

TEST(TrellLevelFunctions, ValueHoldersCarryValuesAndPlaces) {
    LineFreeSystem line;
    const auto device = line.Make(2);
    auto& limiter = *dynamic_cast<CTrellLimiterFunction*>(device->GetFunction(6, 16));
    limiter.SetValues({3.0, -12.0, 1.0, 80.0, true});
    const auto copy = limiter.Clone();
    auto& held = dynamic_cast<CTrellLimiterFunction&>(*copy);
    EXPECT_EQ(held.GetValues(), limiter.GetValues());
    // The copy must keep its place as well as its values: channel 6 is output 2, and its flag is
    // 832 + 2 = 834.
    EXPECT_EQ(held.GetOutput(), 2);
    EXPECT_EQ(held.GetFlagIndex(), 834);
    EXPECT_EQ(held.GetFunctionId(), 40);

    auto& delay = *dynamic_cast<CTrellDelayFunction*>(device->GetFunction(5, 21));
    const auto delayCopy = delay.Clone();
    EXPECT_EQ(delayCopy->GetConfigIndex(), 5);
    EXPECT_FALSE(delayCopy->IsBypassed());
    // Objects of another class are refused.
    CTrellGainFunction gain;
    EXPECT_THROW(gain.CopyValues(delay), CorvanixError);
}

}  // namespace
