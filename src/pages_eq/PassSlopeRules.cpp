/*
 * Holds the slope rules as two functions that must agree: for indices 0 to 3, AllowedSlope returns
 * a slope that EnabledSlopes leaves enabled for that type.
 */
#include "pages_eq/PassSlopeRules.h"

namespace {
constexpr int BESSEL = 1;
constexpr int LINKWITZ_RILEY = 2;
}  // namespace

namespace eqpass {

std::array<bool, PASS_SLOPES> EnabledSlopes(int type) {
    if (type == BESSEL) return {false, true, true, true};
    if (type == LINKWITZ_RILEY) return {false, true, false, true};
    return {true, true, true, true};
}

int AllowedSlope(int type, int slopeIndex) {
    if ((type == BESSEL || type == LINKWITZ_RILEY) && slopeIndex == 0) return 1;
    if (type == LINKWITZ_RILEY && slopeIndex == 2) return 3;
    return slopeIndex;
}

}  // namespace eqpass
