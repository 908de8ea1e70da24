#pragma once

#include <cstdint>

// The arithmetic of the delay page, free of widgets: the delay is held in samples at 48 kHz and
// shown in milliseconds, metres and feet at the speed of sound of the air temperature.
namespace delay {

inline constexpr std::uint32_t MAX_SAMPLES = 240000;  // 5 s
inline constexpr int SAMPLES_PER_MS = 48;
inline constexpr double DEFAULT_TEMPERATURE = 22.0;  // degrees Celsius
// The registry value: tenths of a degree Celsius under the application's key.
inline constexpr const char* TEMPERATURE_ENTRY = "Temperature";
inline constexpr int DEFAULT_TEMPERATURE_TENTHS = 220;

// The temperatures the page takes, in degrees Celsius.
inline constexpr double MIN_TEMPERATURE = -50.0;
inline constexpr double MAX_TEMPERATURE = 50.0;
// A stored temperature in tenths as the page takes it: outside the page's range it is held at
// the nearest bound, so that a damaged value never gives an imaginary speed of sound.
double TemperatureFromTenths(int tenths);

// m/s at T degrees Celsius.
double SpeedOfSound(double celsius);
double FeetPerSecond(double metresPerSecond);
double ToFahrenheit(double celsius);
double ToCelsius(double fahrenheit);
// What the registry keeps of a temperature: tenths, truncated toward zero.
int TemperatureTenths(double celsius);
// The up-down position of a temperature, in tenths rounded to nearest.
int TemperatureStep(double degrees);

double Milliseconds(std::uint32_t samples);
double Metres(std::uint32_t samples, double speed);
double Feet(std::uint32_t samples, double speed);
// Entered values to samples, rounded to nearest; negative entries give 0 and the result is
// held at MAX_SAMPLES.
std::uint32_t SamplesFromMilliseconds(double ms);
std::uint32_t SamplesFromMetres(double metres, double speed);
std::uint32_t SamplesFromFeet(double feet, double speed);
std::uint32_t Clamp(double samples);

// The slider (whole ms) with the fine up-down's position in samples.
std::uint32_t SamplesFromSlider(int slider, int fine);
// A fine up-down step: -1 is one sample less (0 stays 0), 48 one sample more, any other
// position that many samples into the slider's millisecond.
std::uint32_t SamplesFromFineStep(std::uint32_t samples, int slider, int position);

}  // namespace delay
