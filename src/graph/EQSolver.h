#pragma once

#include <array>
#include <cstddef>

// The graphic equaliser's band solver: which band gains give a drawn curve, when neighbouring
// third-octave bands overlap. Pure functions on fixed arrays; nothing is allocated.

inline constexpr std::size_t kEqBands = 30;
using EqVector = std::array<double, kEqBands>;
// The augmented system, n rows of n + 1 columns.
using EqMatrix = std::array<std::array<double, kEqBands + 1>, kEqBands>;
// levels[c][r]: the level (dB) of band c at band r's centre.
using EqCentreLevels = std::array<EqVector, kEqBands>;

inline constexpr double kEqGainLimit = 15.0;
inline constexpr double kEqSolverStep = 0.5;
// Each round moves one adjusted target 0.5 dB toward 0; from +-30 dB in every band that
// settles within 30 x 60 rounds. The cap only guards against a system that never settles.
inline constexpr int kEqMaxSolveRounds = 4000;

// -1 for a negative value, +1 otherwise.
int Sign(double value);

// Solves the n x (n + 1) augmented system m (overwritten) into x[0..n-1] by Gaussian
// elimination with partial pivoting. False, x unspecified, when the system is singular or the
// solution is not finite.
bool Gauss(EqMatrix& m, std::size_t n, EqVector& x);

// The band gains x (dB) whose summed band levels meet the adjusted targets b at the band
// centres, every |x| within limit: while the largest |x| is above it, that band's target moves
// kEqSolverStep toward 0 and the system is solved again. A band's column is its level curve
// scaled to 1 at its own centre (1 when that level is below 1e-6 dB), with 1 on the diagonal.
// False when no finite solution is found within kEqMaxSolveRounds: then x must not be used.
bool Solve(const EqCentreLevels& levels, EqVector& b, EqVector& x, double limit, EqMatrix& m);
