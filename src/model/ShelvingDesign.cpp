/*
 * Computes the coefficients of low and high shelves from frequency, gain and order, and solves the
 * same formulas backwards to get these three from a packed section. Both ways go through k, the
 * prewarped frequency, and v, the linear gain. The design functions divide their results so that
 * a0 is 1. The Recover functions rely on the exact form of these formulas, so a change on one side
 * has to be matched on the other.
 */
#include "model/ShelvingDesign.h"

#include <cmath>

namespace {

constexpr double kSqrt2 = std::numbers::sqrt2;

void FirstOrder(SectionCoefficients& b, SectionCoefficients& a, double b0, double b1, double a1) {
    b = {b0, b1, 0.0};
    a = {1.0, a1, 0.0};
}

// A reading is kept only when it is a shelf that can be designed again without overflow.
ShelfParams Checked(double k, double v, int order) {
    const double f = FrequencyFromK(k);
    const double g = LinearToDb(v);
    // Stated as what to keep, so that a NaN in f or g fails the comparisons and ends in the flat
    // shelf. Five zeros lead there: t is 2 / 0 and k becomes 0 times infinity.
    if (f >= kReadBackMinFrequency && f <= kReadBackMaxFrequency && std::abs(g) <= kReadBackMaxGain)
        return {f, g, order};
    return {kFlatReadBackFrequency, 0.0, order};
}

// The coefficients stand in packed order, b1 before b0, because Unpack fills them by position;
// another order would mix them up without an error.
struct Unpacked {
    double a1, a2, b1, b0, b2;
    int order;
    bool boost;
};

Unpacked Unpack(std::span<const float, 5> values) {
    Unpacked u{-static_cast<double>(values[0]),
               -static_cast<double>(values[1]),
               values[2],
               values[3],
               values[4],
               0,
               false};
    // A zero a2 is a sure sign of first order: a designed second-order a2 has the form (1 - sqrt2
    // x + x^2) / (1 + sqrt2 x + x^2), which never falls below about 0.17.
    u.order = u.a2 == 0.0 ? 1 : 2;
    // The top of b0 is at least its divisor for v >= 1 and smaller for v < 1, in both shelves and
    // both orders.
    u.boost = u.b0 >= 1.0;
    return u;
}

}  // namespace

void ShelvingCoefficients(double f, double gainDb, int order, SectionCoefficients& b,
                          SectionCoefficients& a) {
    const double k = PrewarpedK(f);
    const double v = DbToLinear(gainDb);
    if (order == 1) {
        if (v >= 1.0) {
            FirstOrder(b, a, (v * k + 1.0) / (k + 1.0), (v * k - 1.0) / (k + 1.0),
                       (k - 1.0) / (k + 1.0));
        } else {
            // A cut is the boost of 1 / v with numerator and denominator exchanged; dividing by kv
            // + 1 brings a0 back to 1.
            const double kv = k / v;
            FirstOrder(b, a, (k + 1.0) / (kv + 1.0), (k - 1.0) / (kv + 1.0),
                       (kv - 1.0) / (kv + 1.0));
        }
        return;
    }
    const double k2 = k * k;
    if (v >= 1.0) {
        const double d = 1.0 + kSqrt2 * k + k2;
        const double sv = std::sqrt(2.0 * v) * k;
        b = {(1.0 + sv + v * k2) / d, 2.0 * (v * k2 - 1.0) / d, (1.0 - sv + v * k2) / d};
        a = {1.0, 2.0 * (k2 - 1.0) / d, (1.0 - kSqrt2 * k + k2) / d};
    } else {
        const double w = 1.0 / v;
        const double sw = std::sqrt(2.0 * w) * k;
        const double d = 1.0 + sw + w * k2;
        b = {(1.0 + kSqrt2 * k + k2) / d, 2.0 * (k2 - 1.0) / d, (1.0 - kSqrt2 * k + k2) / d};
        a = {1.0, 2.0 * (w * k2 - 1.0) / d, (1.0 - sw + w * k2) / d};
    }
}

void HighShelvingCoefficients(double f, double gainDb, int order, SectionCoefficients& b,
                              SectionCoefficients& a) {
    const double k = PrewarpedK(f);
    const double v = DbToLinear(gainDb);
    if (order == 1) {
        if (v >= 1.0) {
            FirstOrder(b, a, (v + k) / (1.0 + k), (k - v) / (1.0 + k), (k - 1.0) / (k + 1.0));
        } else {
            const double w = 1.0 / v;
            FirstOrder(b, a, (1.0 + k) / (w + k), (k - 1.0) / (w + k), (k - w) / (w + k));
        }
        return;
    }
    const double k2 = k * k;
    if (v >= 1.0) {
        const double d = 1.0 + kSqrt2 * k + k2;
        const double sv = std::sqrt(2.0 * v) * k;
        b = {(v + sv + k2) / d, 2.0 * (k2 - v) / d, (v - sv + k2) / d};
        a = {1.0, 2.0 * (k2 - 1.0) / d, (1.0 - kSqrt2 * k + k2) / d};
    } else {
        const double w = 1.0 / v;
        const double e = w + std::sqrt(2.0 * w) * k + k2;
        b = {(1.0 + kSqrt2 * k + k2) / e, 2.0 * (k2 - 1.0) / e, (1.0 - kSqrt2 * k + k2) / e};
        // This d is e / w, so a1 equals 2 (k^2 - w) / e. RecoverHighShelf counts on b and a
        // sharing the divisor e in this way.
        const double s = std::sqrt(2.0 / w) * k;
        const double d = 1.0 + s + k2 / w;
        a = {1.0, 2.0 * (k2 / w - 1.0) / d, (1.0 - s + k2 / w) / d};
    }
}

ShelfParams RecoverLowShelf(std::span<const float, 5> values) {
    const Unpacked u = Unpack(values);
    double k = 0.0;
    double v = 0.0;
    if (u.order == 1) {
        if (u.boost) {
            // b0 - b1 is 2 / (k + 1) and b0 + b1 is 2vk / (k + 1). With k = 1 and v = 2 the design
            // gives 1.5 and 0.5, from which k = 2 / 1 - 1 = 1 and v = 2 * 2 / 2 = 2.
            k = 2.0 / (u.b0 - u.b1) - 1.0;
            v = (u.b0 + u.b1) * (k + 1.0) / (2.0 * k);
        } else {
            const double t = 2.0 / (u.b0 - u.b1);
            k = (u.b0 + u.b1) * t / 2.0;
            v = k / (t - 1.0);
        }
    } else if (u.boost) {
        // In 1 - a1 + a2 the terms in k cancel and leave 4 / d, which gives back the divisor; d *
        // a1 is then 2 (k^2 - 1).
        const double d = 4.0 / (1.0 - u.a1 + u.a2);
        k = std::sqrt((d * u.a1 + 2.0) / 2.0);
        v = (d * u.b1 + 2.0) / (2.0 * k * k);
    } else {
        const double d = 4.0 / (u.b0 - u.b1 + u.b2);
        k = std::sqrt((d * u.b1 + 2.0) / 2.0);
        v = 2.0 * k * k / (d * u.a1 + 2.0);
    }
    return Checked(k, v, u.order);
}

ShelfParams RecoverHighShelf(std::span<const float, 5> values) {
    const Unpacked u = Unpack(values);
    double k = 0.0;
    double v = 0.0;
    if (u.order == 1) {
        if (u.boost) {
            k = (1.0 + u.a1) / (1.0 - u.a1);
            v = u.b0 * (k + 1.0) - k;
        } else {
            const double t = 2.0 / (u.b0 - u.b1);
            k = (u.b0 + u.b1) * t / 2.0;
            v = 1.0 / (t - k);
        }
    } else if (u.boost) {
        const double d = 4.0 / (1.0 - u.a1 + u.a2);
        k = std::sqrt((d * u.a1 + 2.0) / 2.0);
        // d * a1 and d * b1 both contain 2k^2, so their difference is just 2 (v - 1).
        v = (d * (u.a1 - u.b1) + 2.0) / 2.0;
    } else {
        const double d = 4.0 / (u.b0 - u.b1 + u.b2);
        k = std::sqrt((d * u.b1 + 2.0) / 2.0);
        v = 2.0 / (d * (u.b1 - u.a1) + 2.0);
    }
    return Checked(k, v, u.order);
}
