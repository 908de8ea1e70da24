// The delay page's conversions between samples, time, distance and temperature.
#include <gtest/gtest.h>

#include <cmath>

#include "pages_eq/DelayLogic.h"

namespace {

TEST(DelayConversions, MillisecondsAndSamples) {
    // 48 samples make one millisecond. Entries go to the nearest whole sample, so 0.48 gives 0 and
    // 0.528 gives 1.
    EXPECT_EQ(delay::SamplesFromMilliseconds(1.0), 48u);
    EXPECT_DOUBLE_EQ(delay::Milliseconds(48), 1.0);
    EXPECT_EQ(delay::SamplesFromMilliseconds(0.01), 0u);   // 0.48 samples
    EXPECT_EQ(delay::SamplesFromMilliseconds(0.011), 1u);  // 0.528 samples
    EXPECT_EQ(delay::SamplesFromMilliseconds(5000.0), 240000u);
}

TEST(DelayConversions, OneMetreAtTwentyTwoDegreesIs140Samples) {
    const double c = delay::SpeedOfSound(22.0);
    EXPECT_NEAR(c, 331.0 * std::sqrt(1.0 + 22.0 / 273.0), 1e-12);
    EXPECT_NEAR(c, 344.08, 0.01);
    // 48000 / 344.08 is 139.50 samples, just over the half, so it rounds up to 140. Converting 140
    // back gives 1.0036 m, so a distance does not survive the round trip exactly.
    EXPECT_EQ(delay::SamplesFromMetres(1.0, c), 140u);
    EXPECT_NEAR(delay::Metres(140, c), 1.0036, 1e-4);
    // A foot is 0.3048 m: 42.67 samples.
    EXPECT_EQ(delay::SamplesFromFeet(1.0, c), 43u);
    EXPECT_NEAR(delay::Feet(140, c), 1.0036 * 3.28084, 1e-3);
}

TEST(DelayConversions, TemperatureChangesTheDistanceOfTheSameSamples) {
    const double cold = delay::SpeedOfSound(0.0);
    const double warm = delay::SpeedOfSound(30.0);
    EXPECT_DOUBLE_EQ(cold, 331.0);
    EXPECT_LT(delay::Metres(4800, cold), delay::Metres(4800, warm));
    EXPECT_NEAR(delay::FeetPerSecond(cold), 1085.96, 0.01);
}

TEST(DelayConversions, EntriesAreHeldToFiveSeconds) {
    const double c = delay::SpeedOfSound(22.0);
    // 2000 m take about 5.8 s and 6000 ft about 5.3 s, both past the bound of 240000 samples.
    EXPECT_EQ(delay::SamplesFromMetres(2000.0, c), delay::MAX_SAMPLES);
    EXPECT_EQ(delay::SamplesFromFeet(6000.0, c), delay::MAX_SAMPLES);
    EXPECT_EQ(delay::SamplesFromMilliseconds(-3.0), 0u);
    // NaN compares false with any bound, so an ordinary range check can let it through; it has to
    // come out as 0.
    EXPECT_EQ(delay::Clamp(std::nan("")), 0u);
}

TEST(DelayConversions, FahrenheitAndCelsius) {
    EXPECT_DOUBLE_EQ(delay::ToFahrenheit(22.0), 71.6);
    EXPECT_DOUBLE_EQ(delay::ToFahrenheit(-40.0), -40.0);
    EXPECT_NEAR(delay::ToCelsius(212.0), 100.0, 1e-12);
    EXPECT_EQ(delay::TemperatureStep(71.6), 716);
    // -0.05 x 10 is -0.5, which has to give step 0; rounding halves away from zero would give -1.
    EXPECT_EQ(delay::TemperatureStep(-0.05), 0);
}

TEST(DelayConversions, TheRegistryKeepsTenthsTruncatedTowardZero) {
    EXPECT_EQ(delay::TemperatureTenths(22.0), 220);
    EXPECT_EQ(delay::TemperatureTenths(-0.05), 0);
    // -123.9 loses its fraction; rounding or flooring would store -124.
    EXPECT_EQ(delay::TemperatureTenths(-12.39), -123);
    EXPECT_EQ(delay::TemperatureTenths(18.77), 187);
}

TEST(DelayConversions, AStoredTemperatureOutsideThePagesRangeIsHeldAtItsBound) {
    EXPECT_DOUBLE_EQ(delay::TemperatureFromTenths(220), 22.0);
    // At -500 degrees C, 1 + t / 273 is negative and its square root NaN, so the bound of -50 also
    // keeps the speed finite.
    EXPECT_DOUBLE_EQ(delay::TemperatureFromTenths(-5000), -50.0);
    EXPECT_DOUBLE_EQ(delay::TemperatureFromTenths(100000), 50.0);
    EXPECT_TRUE(std::isfinite(delay::SpeedOfSound(delay::TemperatureFromTenths(-5000))));
}

TEST(DelayFineSteps, WrapIntoTheNextOrPreviousMillisecond) {
    // 2 ms + 47 samples: a step up past 47 carries into the next millisecond.
    EXPECT_EQ(delay::SamplesFromFineStep(2 * 48 + 47, 2, 48), 3u * 48u);
    // 3 ms + 0 samples: a step down below 0 borrows from the previous one.
    EXPECT_EQ(delay::SamplesFromFineStep(3 * 48, 3, -1), 3u * 48u - 1u);
    EXPECT_EQ(delay::SamplesFromFineStep(0, 0, -1), 0u) << "0 stays 0";
    // The new position replaces the old 5 and is not added to it: 3 x 48 + 6 = 150.
    EXPECT_EQ(delay::SamplesFromFineStep(3 * 48 + 5, 3, 6), 3u * 48u + 6u);
    EXPECT_EQ(delay::SamplesFromFineStep(delay::MAX_SAMPLES, 5000, 48), delay::MAX_SAMPLES);
    EXPECT_EQ(delay::SamplesFromSlider(10, 7), 487u);
}

}  // namespace
