#pragma once

#include <array>
#include <cstdint>
#include <string>

// The arithmetic of the crossover delay page, free of widgets: delays are whole samples at
// 48 kHz and are shown in milliseconds, samples, meters or feet, distances at the speed of
// sound of the air temperature the user sets.

enum class DelayUnit : int { Milliseconds = 0, Samples = 1, Meters = 2, Feet = 3 };
inline constexpr int DELAY_UNITS = 4;

inline constexpr std::int32_t MAX_CHANNEL_DELAY = 24000;  // 500 ms
inline constexpr std::int32_t MAX_ALIGN_DELAY = 2400;     // 50 ms
inline constexpr double DEFAULT_TEMPERATURE = 19.0;       // degrees Celsius
inline constexpr double ROW_TEMPERATURE = 22.5;           // of an output row before the page's

// A unit code as sent to the device; anything outside 0-3 reads as samples.
DelayUnit DelayUnitOf(std::uint32_t code);
// "ms", "samples", "meters", "feet".
const char* DelayUnitName(DelayUnit unit);

// The temperatures the page takes, in degrees Celsius: a value outside them (or no number) is
// held at the nearest bound, so that the speed of sound stays real and positive.
inline constexpr double MIN_CELSIUS = -50.0;
inline constexpr double MAX_CELSIUS = 50.0;
double ClampTemperature(double celsius);

// c = 331 x sqrt(1 + T / 273) m/s.
double SpeedOfSound(double celsius);
inline constexpr double FEET_PER_METER = 3.280839895013123;
double CelsiusToFahrenheit(double celsius);
double FahrenheitToCelsius(double fahrenheit);

// n samples in the unit, at speed of sound c (m/s).
double SamplesToUnit(double samples, DelayUnit unit, double c);
// A value typed in the unit, in samples, rounded to the nearest. The page's own edits
// truncate a value typed in samples (`truncateSamples`); the output rows round it.
std::int64_t UnitToSamples(double value, DelayUnit unit, double c, bool truncateSamples);

std::int32_t ClampChannelDelay(std::int64_t samples);
std::uint16_t ClampAlignDelay(std::int64_t samples);

// The total delay from input to output j: that input's delay plus the output's delay and
// align when exactly one input feeds the output (routing bit 4j + i), else none (-1).
inline constexpr std::int64_t NO_TOTAL = -1;
std::int64_t TotalDelay(std::uint32_t routing, int output,
                        const std::array<std::uint32_t, 4>& inputDelays, std::uint32_t delay,
                        std::uint32_t align);

// A total as an output row shows it: "%.2f" of the value with the unit name, "%d" with
// "samples", and "-------" without a unit for none.
struct TotalText {
    std::string value;
    std::string unit;
};
TotalText FormatTotal(std::int64_t total, DelayUnit unit, double c);

// A value in a "%.Nf" format.
std::string FormatFixed(double value, int decimals);
