#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

// How far a value read back from packed floats may be from the value designed, derived from
// the float rounding itself: for every packed float, the change that one ulp of it makes to
// the reading. Rounding to float moves each value by at most half an ulp, so the sum is twice
// the first-order error bound; where a reading amplifies rounding (a low shelf near 20 Hz)
// the tolerance grows with it, and nowhere else. Zeros pack exactly and are left alone, as
// is the slot `exactSlot` (a sign): nudging them would change what the reading detects.
template <std::size_t N, class Read>
double ReadBackTolerance(const std::array<float, N>& packed, Read read, std::size_t exactSlot = N) {
    const double base = read(packed);
    double sum = 0.0;
    for (std::size_t i = 0; i < N; ++i) {
        if (i == exactSlot || packed[i] == 0.0f) continue;
        double worst = 0.0;
        for (float toward :
             {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
            std::array<float, N> nudged = packed;
            nudged[i] = std::nextafter(nudged[i], toward);
            worst = std::max(worst, std::abs(read(nudged) - base));
        }
        sum += worst;
    }
    // The designs and readings themselves run in double.
    return sum + 1e-12 * std::max(1.0, std::abs(base));
}
