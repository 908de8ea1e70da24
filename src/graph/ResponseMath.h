#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <span>
#include <type_traits>

#include "graph/ResponseTables.h"
#include "model/FilterDesign.h"

// Pure response evaluation on the shared tables. Thread-safe.

// H(z) = (b0 + b1 z^-1 + ... ) / (1 + a1 z^-1 + ...) with n coefficients per polynomial (1 to
// 6; a[0] is never read) at the table points start, start + stride, ... (count of them), each
// written to the same index of out. Points past the table end are not evaluated.
void Freqz(std::span<const double> b, std::span<const double> a, ResponseArray& out,
           std::size_t start, std::size_t stride, std::size_t count, int n);

// x * y without std::complex's guards for infinite parts (the levels handle non-finite values).
inline Complex Multiply(Complex x, Complex y) {
    return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}
// n / d, likewise.
inline Complex Divide(Complex n, Complex d) {
    const double inverse = 1.0 / (d.real() * d.real() + d.imag() * d.imag());
    return {(n.real() * d.real() + n.imag() * d.imag()) * inverse,
            (n.imag() * d.real() - n.real() * d.imag()) * inverse};
}

// total[k] *= response[k] for every point.
void MultiplyInto(ResponseArray& total, const ResponseArray& response);

// The response of a section applied twice, given as its expanded fourth-order product (five
// numerator and denominator values, a0 = 1). The quartic evaluated as one polynomial loses
// accuracy where the poles sit close to z = 1; the section it is the square of does not. Falls
// back to the quartic when the coefficients are not the square of a section.
void SquaredSectionResponse(std::span<const double, 5> b, std::span<const double, 5> a,
                            ResponseArray& out, std::size_t start, std::size_t stride,
                            std::size_t count);

// The section whose square b, a are (five values each, a0 = 1); false when they are not a
// square.
bool SquareRootOfQuartic(std::span<const double, 5> b, std::span<const double, 5> a,
                         SectionCoefficients& sb, SectionCoefficients& sa);

// One factor of a product response: (b / a)^power with n coefficients per polynomial (1 to
// 5; a[0] read as 1) and power 1 or 2.
struct ResponseFactor {
    std::array<double, 5> b{};
    std::array<double, 5> a{};
    int n = 1;
    int power = 1;
};

// out[k] = the product of all factors at every table point. Numerators and denominators are
// multiplied separately and divided once a point.
void ProductResponse(std::span<const ResponseFactor> factors, ResponseArray& out);

// Cascade of sections of three coefficients each (b0, b1, b2 and a0, a1, a2 with a0 read as
// 1), section after section: out = product of the sections' responses at every point.
void CascadeResponse(std::span<const double> b, std::span<const double> a, std::size_t sections,
                     ResponseArray& out);

// 20 log10 |h|; never NaN: a zero or non-finite magnitude gives the lowest level, an infinite
// one the highest.
inline constexpr double kLowestLevelDb = -400.0;
inline constexpr double kHighestLevelDb = 400.0;
inline constexpr double kDbPerNeper = 10.0 / std::numbers::ln10;
// Inline: the curves call it for every point, and a call per point keeps the independent
// logarithms of neighbouring points from overlapping.
inline double LevelDb(Complex h) {
    // 20 log10 |h| as 10 / ln 10 * ln |h|^2: no square root, and the natural logarithm is the
    // cheapest the library has.
    const double power = h.real() * h.real() + h.imag() * h.imag();
    if (std::isinf(power)) return kHighestLevelDb;
    if (!(power > 0.0) || !std::isfinite(power)) return kLowestLevelDb;
    return std::clamp(kDbPerNeper * std::log(power), kLowestLevelDb, kHighestLevelDb);
}

// Glide step limiters. StepRatioLimited: target unless it lies more than the ratio r (> 1)
// away from current, then current times or divided by r. StepDifferenceLimited: target unless
// it lies more than d (> 0) away, then current plus or minus d.
double StepRatioLimited(double target, double current, double ratio);
double StepDifferenceLimited(double target, double current, double step);

// The glide rule. A glide moves a filter from what it holds toward the values asked for, one
// bounded step at a time, each step sent as it is made: a frequency by at most a factor
// kGlideFrequencyRatio, a gain by at most kGlideGainStep dB; every other value (type, order, Q,
// form) is taken with the first step. A current value a ratio cannot step from (not finite, or a
// frequency of zero or below, which a ratio never leaves) goes straight to its target, as does a
// frequency toward a target of zero or below and a gain toward one that is not finite.
inline constexpr double kGlideFrequencyRatio = 1.25;
inline constexpr double kGlideGainStep = 3.0;
// More than the longest glide over any box's range (20 Hz to 20 kHz takes 31 steps), so that
// only a target that keeps moving meets it; such a glide ends there and the next request resumes.
inline constexpr int kGlideStepLimit = 64;

double GlideFrequency(double target, double current);
double GlideGain(double target, double current);

// A shelf as the glide steps it: the shelving curves and the crossover's shelving page.
struct ShelfValues {
    double frequency = 0;
    double gain = 0;
    int order = 0;
    bool operator==(const ShelfValues&) const = default;
};

// One step from `current` toward `target`, for any set of values with a `frequency` and
// optionally a `gain`; the rest is copied from the target.
template <class Values>
Values NextGlideStep(const Values& current, const Values& target) {
    Values next = target;
    next.frequency = GlideFrequency(target.frequency, current.frequency);
    if constexpr (requires { next.gain; }) next.gain = GlideGain(target.gain, current.gain);
    return next;
}

// Glides `current` toward the values `target()` gives before each step (a std::optional; none
// ends the glide: the edit has moved elsewhere), handing each step to `send`. A `send` that
// returns values reports what the filter holds after the step: the glide goes on from there and
// ends when it no longer moves (a filter that rounds or clamps may never reach the target).
// Ends when the values equal the target, or after `limit` steps. Returns the steps sent.
template <class Values, class Target, class Send>
int GlideToward(Values current, Target&& target, Send&& send, int limit = kGlideStepLimit) {
    for (int step = 0; step < limit; ++step) {
        const auto goal = target();
        if (!goal || *goal == current) return step;
        const Values next = NextGlideStep(current, *goal);
        if constexpr (std::is_void_v<std::invoke_result_t<Send&, const Values&>>) {
            send(next);
            current = next;
        } else {
            const Values held = send(next);
            if (held == current) return step + 1;
            current = held;
        }
    }
    return limit;
}
