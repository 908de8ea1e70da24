/*
 * Converts between samples, time, distance and temperature with pure functions. Distances depend
 * on a speed that the caller gets from SpeedOfSound, and the functions that turn entries into
 * samples pass through Clamp, so their results stay between 0 and MAX_SAMPLES.
 */
#include "pages_eq/DelayLogic.h"

#include <algorithm>
#include <cmath>

namespace delay {
namespace {
constexpr double SAMPLE_RATE = 48000.0;
constexpr double FEET_PER_METRE = 3.280839895013123;
// Distance per sample at 1 m/s, and samples per foot at 1 m/s.
constexpr double METRES_PER_SAMPLE = 2.0833333333333333e-5;
constexpr double FEET_PER_SAMPLE = 6.835083114610673e-5;
// 48000 times 0.3048, the reciprocal of FEET_PER_SAMPLE, so that entering and showing feet agree.
constexpr double SAMPLES_PER_FOOT = 14630.4;
}  // namespace

double TemperatureFromTenths(int tenths) {
    return std::clamp(tenths / 10.0, MIN_TEMPERATURE, MAX_TEMPERATURE);
}

// Gives 331 m/s at 0 degrees and about 344.08 at 22. Below -273 the root would have no real value.
double SpeedOfSound(double celsius) { return 331.0 * std::sqrt(1.0 + celsius / 273.0); }
double FeetPerSecond(double metresPerSecond) { return metresPerSecond * FEET_PER_METRE; }
double ToFahrenheit(double celsius) { return celsius * 9.0 * 0.2 + 32.0; }
double ToCelsius(double fahrenheit) { return (fahrenheit - 32.0) * 5.0 * (1.0 / 9.0); }
// The cast drops the fraction, so -0.36 gives -3, while TemperatureStep rounds it to -4.
int TemperatureTenths(double celsius) { return static_cast<int>(celsius * 10.0); }
int TemperatureStep(double degrees) { return static_cast<int>(std::floor(degrees * 10.0 + 0.5)); }

double Milliseconds(std::uint32_t samples) { return samples / static_cast<double>(SAMPLES_PER_MS); }
double Metres(std::uint32_t samples, double speed) { return samples * speed * METRES_PER_SAMPLE; }
double Feet(std::uint32_t samples, double speed) { return samples * speed * FEET_PER_SAMPLE; }

std::uint32_t Clamp(double samples) {
    if (!(samples > 0.0)) return 0;  // NaN too
    // The cap comes before the cast because converting a double beyond the integer's range is
    // undefined.
    return static_cast<std::uint32_t>(std::min(samples, static_cast<double>(MAX_SAMPLES)));
}

std::uint32_t SamplesFromMilliseconds(double ms) {
    return Clamp(std::floor(ms * SAMPLES_PER_MS + 0.5));
}
std::uint32_t SamplesFromMetres(double metres, double speed) {
    return Clamp(std::floor(metres * SAMPLE_RATE / speed + 0.5));
}
std::uint32_t SamplesFromFeet(double feet, double speed) {
    return Clamp(std::floor(feet * SAMPLES_PER_FOOT / speed + 0.5));
}

std::uint32_t SamplesFromSlider(int slider, int fine) {
    return Clamp(std::floor(slider * static_cast<double>(SAMPLES_PER_MS) + fine + 0.5));
}

std::uint32_t SamplesFromFineStep(std::uint32_t samples, int slider, int position) {
    // The test for zero keeps the unsigned count from wrapping round. Both end steps start from
    // the held samples and ignore the slider argument.
    if (position < 0) return samples > 0 ? samples - 1 : 0;
    if (position >= SAMPLES_PER_MS) return std::min(samples + 1, MAX_SAMPLES);
    return SamplesFromSlider(slider, position);
}

}  // namespace delay
