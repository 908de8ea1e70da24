#pragma once

#include <array>
#include <complex>
#include <cstddef>

class CSystem;

// The frequencies every response curve is evaluated at: 620 points, 1/60 octave apart, from
// 19.686 Hz (k = 0) to 25106.7 Hz (k = 619), 1 kHz at k = 340.
inline constexpr std::size_t kResponsePoints = 620;
inline constexpr double kResponseSampleRate = 48000.0;
inline constexpr std::size_t kDelayPowers = 5;

using Complex = std::complex<double>;
using ResponseArray = std::array<Complex, kResponsePoints>;

struct ResponseTables {
    std::array<double, kResponsePoints> frequency{};  // Hz
    std::array<double, kResponsePoints> log{};        // decades above 20 Hz
    // z^-1 .. z^-5 at each frequency, z^-1 = exp(-j 2 pi f / fs).
    std::array<std::array<Complex, kDelayPowers>, kResponsePoints> delay{};
};

// Computes the tables; pure, so tests can check them without the shared copy.
ResponseTables BuildResponseTables();

// The shared tables, built on first use and never changed afterwards, so any thread may read
// them.
const ResponseTables& GetResponseTables();

// Makes sure the shared tables exist. The device manager is not remembered here: the
// graphic-equaliser curve is given it directly (CHf_EQGraph::SetSystem), so that no global
// pointer outlives its system.
void InitResponseTables(CSystem* system);
