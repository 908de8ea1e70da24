/*
 * Checks the arithmetic behind the delay form without a page or device: speed of sound from
 * temperature, conversion between samples and units at 48 kHz, limits, and totals from the routing
 * word. An entry runs through UnitToSamples first and a clamp second, as the conversion does not
 * limit. A total is the one feeding input's delay plus the output's delay and align.
 */
#include <gtest/gtest.h>

#include "pages_xover/TrellDelayUnits.h"

namespace {

// Only a reference for hand calculation. The conversions are given the unrounded speed.
constexpr double AT_19 = 342.32;  // m/s, rounded as the page shows it

TEST(DelayUnits, SpeedOfSoundAtNineteenDegrees) {
    const double c = SpeedOfSound(19.0);
    EXPECT_EQ(FormatFixed(c, 2), "342.32");
    // Feet come from the unrounded speed: 342.32 / 0.3048 would give 1123.10, not 1123.11.
    EXPECT_EQ(FormatFixed(c * FEET_PER_METER, 2), "1123.11");
    EXPECT_DOUBLE_EQ(SpeedOfSound(0.0), 331.0);
    EXPECT_NEAR(CelsiusToFahrenheit(19.0), 66.2, 1e-12);
    EXPECT_NEAR(FahrenheitToCelsius(CelsiusToFahrenheit(-12.5)), -12.5, 1e-12);
}

TEST(DelayUnits, SamplesShownInEachUnit) {
    const double c = SpeedOfSound(19.0);
    struct Case {
        DelayUnit unit;
        const char* shown;  // 48 samples
    };
    for (const Case& k : {Case{DelayUnit::Milliseconds, "1.00"}, Case{DelayUnit::Samples, "48.00"},
                          Case{DelayUnit::Meters, "0.34"}, Case{DelayUnit::Feet, "1.12"}}) {
        EXPECT_EQ(FormatFixed(SamplesToUnit(48, k.unit, c), 2), k.shown) << DelayUnitName(k.unit);
    }
}

// One foot is 0.3048 m, and 0.3048 x 48000 = 14630.4. The result for 600 ms is 28800, above the
// channel limit, which shows that no limit is applied at this stage.
TEST(DelayUnits, EnteredValuesToSamples) {
    const double c = SpeedOfSound(19.0);
    struct Case {
        double value;
        DelayUnit unit;
        bool truncate;
        std::int64_t samples;
    };
    const Case cases[] = {
        {1.0, DelayUnit::Milliseconds, true, 48},
        {0.3, DelayUnit::Meters, true, 42},   // floor(0.3 x 48000 / 342.32 + 0.5)
        {1.0, DelayUnit::Feet, false, 43},    // floor(14630.4 / 342.32 + 0.5)
        {2.7, DelayUnit::Samples, true, 2},   // the page truncates
        {2.7, DelayUnit::Samples, false, 3},  // an output row rounds
        {600.0, DelayUnit::Milliseconds, true, 28800},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(UnitToSamples(k.value, k.unit, c, k.truncate), k.samples)
            << k.value << " " << DelayUnitName(k.unit);
    }
    EXPECT_NEAR(c, AT_19, 0.005);
}

TEST(DelayUnits, ClampsToTheDeviceRanges) {
    const double c = SpeedOfSound(19.0);
    // 28800 is held at 24000 and 2880 at 2400. Negative counts become 0, and a value one below the
    // limit passes unchanged.
    EXPECT_EQ(ClampChannelDelay(UnitToSamples(600.0, DelayUnit::Milliseconds, c, true)), 24000);
    EXPECT_EQ(ClampAlignDelay(UnitToSamples(60.0, DelayUnit::Milliseconds, c, false)), 2400);
    EXPECT_EQ(ClampChannelDelay(-1), 0);
    EXPECT_EQ(ClampAlignDelay(-1), 0);
    EXPECT_EQ(ClampChannelDelay(23999), 23999);
    EXPECT_EQ(ClampAlignDelay(2399), 2399);
}

TEST(DelayUnits, TotalOnlyForAnOutputFedByOneInput) {
    const std::array<std::uint32_t, 4> inputs = {100, 200, 300, 400};
    // Output 0 from A only; output 1 from A and B; output 2 from none; output 3 from D.
    const std::uint32_t routing = 0x1 | 0x30 << 0 | 0x8000;
    EXPECT_EQ(TotalDelay(routing, 0, inputs, 10, 1), 111);
    EXPECT_EQ(TotalDelay(routing, 1, inputs, 10, 1), NO_TOTAL);
    EXPECT_EQ(TotalDelay(routing, 2, inputs, 10, 1), NO_TOTAL);
    // Input D's 400 plus 10 of delay and 1 of align.
    EXPECT_EQ(TotalDelay(routing, 3, inputs, 10, 1), 411);
    const double c = SpeedOfSound(19.0);
    EXPECT_EQ(FormatTotal(NO_TOTAL, DelayUnit::Milliseconds, c).value, "-------");
    EXPECT_EQ(FormatTotal(NO_TOTAL, DelayUnit::Milliseconds, c).unit, "");
    EXPECT_EQ(FormatTotal(96, DelayUnit::Milliseconds, c).value, "2.00");
    // A total in samples is a whole number and is written without decimals, unlike the other
    // units.
    EXPECT_EQ(FormatTotal(96, DelayUnit::Samples, c).value, "96");
    EXPECT_EQ(FormatTotal(96, DelayUnit::Samples, c).unit, "samples");
    EXPECT_EQ(FormatTotal(48, DelayUnit::Feet, c).unit, "feet");
    // A number that stands for no unit falls back to samples.
    EXPECT_EQ(DelayUnitOf(7), DelayUnit::Samples);
}

}  // namespace
