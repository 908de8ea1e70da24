#pragma once

#include <array>
#include <optional>
#include <span>

#include "model/FilterDesign.h"

// Peaking sections of the crossover processors: the parametric bands and the graphic
// equaliser's bands, designed with K = 2 fs tan(pi f / fs), and their read-back from the values
// a configuration image holds.

struct TrellPeakingParams {
    double frequency;  // Hz
    double gain;       // dB
    double q;
};

// Peaking section at f of gain G (dB) and quality factor Q. A cut (G < 0 dB) takes the cut form
// unless the form flag is 1, which keeps the boost form for cuts too.
void PeakingCoefficients(double f, double gainDb, double q, int formFlag, SectionCoefficients& b,
                         SectionCoefficients& a);

// Frequency, gain and Q of a packed parametric section (-a1, -a2, b1, b0, b2) written with
// this form flag. None when the values are no peaking section (a zeroed image, garbage): the
// formulas would divide by zero or give values outside the kReadBack* limits.
std::optional<TrellPeakingParams> RecoverTrellParametric(std::span<const float, 5> packed,
                                                         int formFlag);

// A graphic band as the device takes it: -a1, -a2, b0 - 1 (cut form for cuts). A section with
// a value that is not finite packs flat (three zeros).
std::array<float, 3> PackTrellGraphicBand(const SectionCoefficients& b,
                                          const SectionCoefficients& a);

struct TrellGraphicBandParams {
    double gain;  // dB
    double q;     // not finite when the values give none
};
// Gain and Q of a graphic band of fixed frequency f from its three values. A zeroed band reads
// as 0 dB; values that give no gain (a zero or negative linear gain, or a division by zero)
// read as 0 dB with no Q.
TrellGraphicBandParams RecoverTrellGraphicBand(double f, std::span<const float, 3> values);
