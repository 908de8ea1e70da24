#pragma once

#include <array>
#include <span>

#include "model/FilterDesign.h"

// Peaking sections of the equaliser: the parametric band and the graphic-equaliser band, their
// packings and their read-back from the packed values.

// The four floats of a parametric band: -a1, s, -a2, m with s = +1 for a boost (V >= 1) and
// -1 for a cut, and s * m = b0 - 1. The DSP takes b1 = a1 and b2 = a2 - s * m from them.
using PackedParametric = std::array<float, 4>;
// The three floats of a graphic band's section: -a1, -a2, c = b0 - 1 (b1 = a1, b2 = a2 - c).
using PackedGraphicBand = std::array<float, 3>;

struct ParametricParams {
    double frequency;  // Hz
    double gain;       // dB
    double q;
};

struct GraphicBandParams {
    double gain;  // dB, of the whole band (twice that of its section)
    double q;
};

// Peaking section at f (Hz, 0 < f < fs/2) of gain G (dB) and quality factor Q > 0. One form
// for boost and cut with the width in the denominator, so a cut is narrower than the boost of
// the same Q. G = 0 gives b = a; the gain at f is G.
void ParametricCoefficients(double f, double gainDb, double q, SectionCoefficients& b,
                            SectionCoefficients& a);

// The section a graphic band runs twice: symmetric peaking of half the band's gain (v =
// 10^(G / 40)); the cut is the exact inverse of the boost of -G.
void GraphicBandSection(double f, double gainDb, double q, SectionCoefficients& b,
                        SectionCoefficients& a);
// The whole band's fourth-order response, that section squared: five numerator and five
// denominator values (b0..b4, a0..a4 with a0 = 1).
void GraphicBandCoefficients(double f, double gainDb, double q, std::array<double, 5>& b,
                             std::array<double, 5>& a);

// Packings of a designed section. A value that is not finite packs the band flat (all zeros
// but the sign +1 of a parametric band): a processor must never receive NaN or infinity.
PackedParametric PackParametric(const SectionCoefficients& b, const SectionCoefficients& a);
PackedGraphicBand PackGraphicBand(const SectionCoefficients& b, const SectionCoefficients& a);

// Frequency, gain and Q of a packed parametric band. A zeroed band reads as 0 dB at
// kFlatReadBackFrequency with Q 0.5; any other reading outside the kReadBack* limits (garbage)
// gives that same flat band.
ParametricParams RecoverParametric(std::span<const float, 4> values);

// Gain and Q of a packed graphic band whose frequency f is fixed. A zeroed band reads as 0 dB;
// a reading outside the kReadBack* limits gives what a zeroed band reads as.
GraphicBandParams RecoverGraphicBand(double f, std::span<const float, 3> values);
