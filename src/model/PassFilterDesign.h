#pragma once

#include <array>
#include <optional>
#include <span>

#include "model/FilterDesign.h"

// High-pass and low-pass filters of the equaliser processor: two sections, each the
// prewarped bilinear transform of an analog section normalised to the cut-off. The constants
// are the processor's own: stored configuration images were written with them.

enum class PassKind { HighPass, LowPass };

// Filter types as stored in the type word.
inline constexpr int PASS_BUTTERWORTH = 0;
inline constexpr int PASS_BESSEL = 1;
inline constexpr int PASS_LINKWITZ_RILEY = 2;

struct PassFilterSections {
    std::array<SectionCoefficients, 2> b;
    std::array<SectionCoefficients, 2> a;
};

// Butterworth orders 1 to 4, Bessel 2 to 4, Linkwitz-Riley 2 and 4.
bool IsDesignedPassFilter(int type, int order);

// The two sections at cut-off f (Hz); a section the order does not need, and both sections of
// a combination that is not designed, pass the signal unchanged (b = (1, 0, 0), a = (1, 0, 0)).
// The first-order Butterworth high-pass is inverted: b = (-1, 1, 0) / a0.
PassFilterSections DesignPassFilter(PassKind kind, int type, int order, double f);

// The cut-off frequency of a filter of this type and order from its ten packed values
// (section 1 first, each -a1, -a2, b1, b0, b2). None for a combination without a reading rule
// and for a reading outside the kReadBack* frequency limits (zeros, garbage).
std::optional<double> RecoverPassFilterFrequency(PassKind kind, int type, int order,
                                                 std::span<const float, 10> values);
