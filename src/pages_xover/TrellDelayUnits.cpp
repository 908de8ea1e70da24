/*
 * Converts delays between samples and the display units, limits them, adds up an output's total
 * and formats it. Samples are the common form: a typed value goes through UnitToSamples and a
 * limit, and a shown one through SamplesToUnit. Distances depend on the speed of sound passed in
 * as c, in metres per second, so the same samples read differently after a temperature change.
 */
#include "pages_xover/TrellDelayUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr double SAMPLE_RATE = 48000.0;
constexpr double SAMPLES_PER_MS = 48.0;
constexpr double INVERSE_273 = 0.003663003663003663;
constexpr double FEET_FACTOR = 6.835083114610673e-5;  // 1 / (0.3048 x 48000)
constexpr double SAMPLES_FOOT = 14630.4;              // 0.3048 x 48000
constexpr double ONE_NINTH = 1.0 / 9.0;

// Far beyond any delay, yet exact in a double and in 64 bits.
constexpr double LIMIT = 1e15;

// Rounded to the nearest whole number; a value that is no number, or beyond any delay, is held
// so that the conversion to an integer is always defined.
std::int64_t Nearest(double x) {
    // This test has to come first, because std::clamp hands a NaN through unchanged. Below, halves
    // round upwards: 2.5 gives 3 and -2.5 gives -2.
    if (std::isnan(x)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::floor(x + 0.5), -LIMIT, LIMIT));
}
}  // namespace

// An unknown code falls back to samples, so the cast only sees codes below DELAY_UNITS.
DelayUnit DelayUnitOf(std::uint32_t code) {
    return code < DELAY_UNITS ? static_cast<DelayUnit>(code) : DelayUnit::Samples;
}

const char* DelayUnitName(DelayUnit unit) {
    switch (unit) {
        case DelayUnit::Milliseconds:
            return "ms";
        case DelayUnit::Samples:
            return "samples";
        case DelayUnit::Meters:
            return "meters";
        case DelayUnit::Feet:
            return "feet";
    }
    return "samples";
}

double ClampTemperature(double celsius) {
    // NaN compares false with both limits and would pass the clamp, so it becomes the lowest
    // temperature.
    if (std::isnan(celsius)) return MIN_CELSIUS;
    return std::clamp(celsius, MIN_CELSIUS, MAX_CELSIUS);
}

// Takes 0 °C as 331 m/s and grows with the root of the absolute temperature; 20 °C gives about
// 342.9.
double SpeedOfSound(double celsius) { return 331.0 * std::sqrt(1.0 + celsius * INVERSE_273); }

double CelsiusToFahrenheit(double celsius) { return celsius * 9.0 * 0.2 + 32.0; }

double FahrenheitToCelsius(double fahrenheit) { return (fahrenheit - 32.0) * 5.0 * ONE_NINTH; }

// At c = 343, 480 samples are 10 ms, 3.43 m or about 11.25 ft.
double SamplesToUnit(double samples, DelayUnit unit, double c) {
    switch (unit) {
        case DelayUnit::Milliseconds:
            return samples / SAMPLES_PER_MS;
        case DelayUnit::Samples:
            return samples;
        case DelayUnit::Meters:
            return samples * c / SAMPLE_RATE;
        case DelayUnit::Feet:
            return samples * c * FEET_FACTOR;
    }
    return samples;
}

// The result is not limited to a delay range and may be negative; ClampChannelDelay and
// ClampAlignDelay do that. For distances c must be the speed used for display, or a shown value
// would not convert back to its samples.
std::int64_t UnitToSamples(double value, DelayUnit unit, double c, bool truncateSamples) {
    switch (unit) {
        case DelayUnit::Milliseconds:
            return Nearest(value * SAMPLES_PER_MS);
        case DelayUnit::Samples:
            return truncateSamples ? static_cast<std::int64_t>(std::trunc(value)) : Nearest(value);
        case DelayUnit::Meters:
            return Nearest(value * SAMPLE_RATE / c);
        case DelayUnit::Feet:
            return Nearest(value * SAMPLES_FOOT / c);
    }
    return 0;
}

// Limits in 64 bits before narrowing, so a huge entry becomes the maximum instead of wrapping.
std::int32_t ClampChannelDelay(std::int64_t samples) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(samples, 0, MAX_CHANNEL_DELAY));
}

std::uint16_t ClampAlignDelay(std::int64_t samples) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(samples, 0, MAX_ALIGN_DELAY));
}

std::int64_t TotalDelay(std::uint32_t routing, int output,
                        const std::array<std::uint32_t, 4>& inputDelays, std::uint32_t delay,
                        std::uint32_t align) {
    int feeding = -1;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if ((routing >> (4 * output + i) & 1u) != 0) {
            feeding = i;
            ++count;
        }
    }
    // A total exists only when exactly one input feeds the output; with none or several there is
    // no single path to add up. With routing 0x21, output 1 holds 2, so the total starts from
    // inputDelays[1].
    if (count != 1) return NO_TOTAL;
    // Widening the first term makes the whole sum 64-bit, so it cannot wrap.
    return static_cast<std::int64_t>(inputDelays[static_cast<std::size_t>(feeding)]) + delay +
           align;
}

std::string FormatFixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

TotalText FormatTotal(std::int64_t total, DelayUnit unit, double c) {
    // Tested before any conversion, since the marker is not a delay. Otherwise 480 in milliseconds
    // gives "10.00" and "ms", while samples stay whole.
    if (total == NO_TOTAL) return {"-------", ""};
    if (unit == DelayUnit::Samples) return {std::to_string(total), "samples"};
    return {FormatFixed(SamplesToUnit(static_cast<double>(total), unit, c), 2),
            DelayUnitName(unit)};
}
