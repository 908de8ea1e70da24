#pragma once

#include <array>

// Own namespace: the crossover pages have slope rules of the same names for eight slopes.
namespace eqpass {

// Which slopes a pass-filter type offers, without widgets. Slope index s is order s + 1
// (6, 12, 18, 24 dB/octave); type 0 Butterworth, 1 Bessel, 2 Linkwitz-Riley.
inline constexpr int PASS_TYPES = 3;
inline constexpr int PASS_SLOPES = 4;

// The slope radios the type leaves enabled: all for Butterworth, all but "6" for Bessel, "12"
// and "24" for Linkwitz-Riley. A type outside 0 .. 2 leaves all enabled.
std::array<bool, PASS_SLOPES> EnabledSlopes(int type);
// The slope index the type allows for the one chosen: Bessel raises 6 to 12; Linkwitz-Riley
// raises 6 to 12 and 18 to 24. Any other index or type is kept.
int AllowedSlope(int type, int slopeIndex);

}  // namespace eqpass
