#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <span>

// Conventions shared by every filter design of the processors: a fixed sample rate, the
// prewarped bilinear transform (K = tan(pi f / fs), Omega = 2 fs K), gains in dB as
// V = 10^(G / 20), and second-order sections with a0 = 1.
//
// All functions here and in ShelvingDesign.h / PeakingDesign.h are pure and thread-safe.

inline constexpr double kDspSampleRate = 48000.0;
inline constexpr double kDspSampleRateSquared = kDspSampleRate * kDspSampleRate;

// b0, b1, b2 or a0, a1, a2 of one section: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 +
// a2 z^-2). a0 is always 1.0; a first-order design leaves b2 = a2 = 0.
using SectionCoefficients = std::array<double, 3>;

// One biquad as a DSP takes it: -a1, -a2, b1, b0, b2 (denominators negated, b1 before b0).
using PackedSection = std::array<float, 5>;

// What parameters read back from a device image may be. Wider than anything the program
// designs; a reading outside (garbage, or an image the formulas cannot invert, such as a
// zeroed one) is replaced by a flat filter, so what is designed from it again stays finite.
inline constexpr double kReadBackMinFrequency = 1.0;
inline constexpr double kReadBackMaxFrequency = 23900.0;
inline constexpr double kReadBackMaxGain = 60.0;
inline constexpr double kReadBackMinQ = 1e-4;
inline constexpr double kReadBackMaxQ = 1e4;
// The frequency of a flat reading: K = 1, which is also what a neutral section reads as.
inline constexpr double kFlatReadBackFrequency = kDspSampleRate / 4.0;

inline double PrewarpedK(double frequency) {
    return std::tan(std::numbers::pi * frequency / kDspSampleRate);
}
inline double PrewarpedOmega(double frequency) {
    return 2.0 * kDspSampleRate * PrewarpedK(frequency);
}
inline double FrequencyFromK(double k) { return kDspSampleRate * std::atan(k) / std::numbers::pi; }
inline double DbToLinear(double gainDb) { return std::pow(10.0, gainDb * 0.05); }
inline double LinearToDb(double v) { return 20.0 * std::log10(v); }
// The level of a factor read from an image; `floor` (the bottom of the control that shows it)
// for a factor that has none: zero, below zero or not finite.
inline double LinearToDbOr(double v, double floor) {
    return v > 0.0 && std::isfinite(v) ? LinearToDb(v) : floor;
}

// Bandwidth in octaves of a band of quality factor q, and back; exact inverses for q > 0 and
// octaves > 0.
double QToBandwidth(double q);
double BandwidthToQ(double octaves);

// x rounded to n decimal places; halves go toward plus infinity (-0.25 to 1 place is -0.2).
double RoundTo(double x, int n);

// A coefficient as the DSP takes it. Every zero goes out as +0.0: the negated denominators of
// a pass-through or first-order section would otherwise travel as -0.0 (0x80000000), which is
// not the pass-through pattern the processors and the neutral images hold.
inline float DspFloat(double value) {
    const float f = static_cast<float>(value);
    return f == 0.0f ? 0.0f : f;
}

// Packs a section for the DSP. A section with a value that is not finite is sent as the
// pass-through [0, 0, 0, 1, 0] instead: a processor must never receive NaN or infinity.
PackedSection PackSection(const SectionCoefficients& b, const SectionCoefficients& a);
// The exact inverse of PackSection (to float precision), with a0 = 1.
void UnpackSection(std::span<const float, 5> values, SectionCoefficients& b,
                   SectionCoefficients& a);
