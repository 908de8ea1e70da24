#pragma once

#include <array>

#include "model/FilterDesign.h"
#include "model/PassFilterDesign.h"

// High-pass and low-pass filters of the crossover outputs: orders 1 to 8 in up to four
// biquads, designed on the host at 48 kHz with K = 2 fs tan(pi f / fs). The constants are the
// processor's own: stored configuration images were written with them. Types are those of
// PassFilterDesign.h (PASS_BUTTERWORTH, PASS_BESSEL, PASS_LINKWITZ_RILEY).

inline constexpr int kTrellPassSections = 4;
inline constexpr int kTrellMaxPassOrder = 8;

struct TrellPassSections {
    std::array<SectionCoefficients, kTrellPassSections> b;
    std::array<SectionCoefficients, kTrellPassSections> a;
};

// The four sections, filled from the first; those the design does not need pass the signal
// unchanged (b = (1, 0, 0), a = (1, 0, 0)). A type other than 0-2 or an order outside 1-8
// leaves all four pass-through.
TrellPassSections DesignTrellPassFilter(PassKind kind, int type, int order, double f);
