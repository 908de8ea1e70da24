#pragma once

#include <span>

#include "model/FilterDesign.h"

// Low and high shelving sections of the bass and treble blocks, and their read-back from the
// packed values (PackSection) a block holds in the configuration image.

struct ShelfParams {
    double frequency;  // Hz
    double gain;       // dB
    int order;         // 1 or 2
};

// Low shelf at frequency f (Hz, 0 < f < fs/2) of gain G (dB). Order 1 gives a first-order
// shelf, any other value a second-order one. G >= 0 takes the boost form, G < 0 the cut form,
// which is the exact inverse of the boost of -G; G = 0 gives b = a.
void ShelvingCoefficients(double f, double gainDb, int order, SectionCoefficients& b,
                          SectionCoefficients& a);
// High shelf, same conventions.
void HighShelvingCoefficients(double f, double gainDb, int order, SectionCoefficients& b,
                              SectionCoefficients& a);

// Frequency, gain and order of a packed low or high shelf (-a1, -a2, b1, b0, b2). Order 1 when
// a2 is 0. A reading that is not a shelf the program could have designed (outside the
// kReadBack* limits: zeros, garbage) gives a flat shelf: kFlatReadBackFrequency, 0 dB, with
// the order the a2 rule gives.
ShelfParams RecoverLowShelf(std::span<const float, 5> values);
ShelfParams RecoverHighShelf(std::span<const float, 5> values);
