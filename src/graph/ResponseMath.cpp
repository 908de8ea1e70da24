#include "graph/ResponseMath.h"

#include <algorithm>
#include <cmath>

void Freqz(std::span<const double> b, std::span<const double> a, ResponseArray& out,
           std::size_t start, std::size_t stride, std::size_t count, int n) {
    const ResponseTables& tables = GetResponseTables();
    const std::size_t terms =
        std::min({static_cast<std::size_t>(std::clamp(n, 1, 6)), b.size(), a.size()});
    if (terms == 0 || stride == 0) return;
    if (terms == 3) {
        // The biquad, the common case, without the loop over terms; the coefficients in
        // locals, as out could alias them and they would be reloaded at every point.
        const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
        for (std::size_t i = 0, k = start; i < count && k < kResponsePoints; ++i, k += stride) {
            const Complex z1 = tables.delay[k][0];
            const Complex z2 = tables.delay[k][1];
            out[k] = Divide(b0 + b1 * z1 + b2 * z2, 1.0 + a1 * z1 + a2 * z2);
        }
        return;
    }
    for (std::size_t i = 0, k = start; i < count && k < kResponsePoints; ++i, k += stride) {
        Complex num(b[0], 0.0);
        Complex den(1.0, 0.0);
        for (std::size_t t = 1; t < terms; ++t) {
            num += b[t] * tables.delay[k][t - 1];  // real times complex: no guard involved
            den += a[t] * tables.delay[k][t - 1];
        }
        // Plain arithmetic: std::complex's division and product guard against infinities at
        // several times the cost, and these values are finite or the level code handles them.
        out[k] = Divide(num, den);
    }
}

void MultiplyInto(ResponseArray& total, const ResponseArray& response) {
    for (std::size_t k = 0; k < kResponsePoints; ++k) total[k] = Multiply(total[k], response[k]);
}

bool SquareRootOfQuartic(std::span<const double, 5> b, std::span<const double, 5> a,
                         SectionCoefficients& sb, SectionCoefficients& sa) {
    // b = (s0 + s1 z^-1 + s2 z^-2)^2 and a likewise with a leading 1.
    if (!(b[0] > 0.0)) return false;
    sb[0] = std::sqrt(b[0]);
    sb[1] = b[1] / (2.0 * sb[0]);
    sb[2] = (b[2] - sb[1] * sb[1]) / (2.0 * sb[0]);
    sa[0] = 1.0;
    sa[1] = a[1] / 2.0;
    sa[2] = (a[2] - sa[1] * sa[1]) / 2.0;
    const double tolerance = 1e-9;
    const auto near = [&](double x, double y) {
        return std::abs(x - y) <= tolerance * std::max(1.0, std::abs(y));
    };
    return near(2.0 * sb[1] * sb[2], b[3]) && near(sb[2] * sb[2], b[4]) &&
           near(2.0 * sa[1] * sa[2], a[3]) && near(sa[2] * sa[2], a[4]);
}

void SquaredSectionResponse(std::span<const double, 5> b, std::span<const double, 5> a,
                            ResponseArray& out, std::size_t start, std::size_t stride,
                            std::size_t count) {
    SectionCoefficients sb{};
    SectionCoefficients sa{};
    if (!SquareRootOfQuartic(b, a, sb, sa)) {
        Freqz(b, a, out, start, stride, count, 5);
        return;
    }
    Freqz(sb, sa, out, start, stride, count, 3);
    for (std::size_t i = 0, k = start; i < count && k < kResponsePoints; ++i, k += stride)
        out[k] = Multiply(out[k], out[k]);
}

namespace {

// num[k] *= fn and den[k] *= fd (power times) at every point, fn and fd the factor's numerator
// and denominator there. Point by point the same operations in the same order as a loop over
// the factors inside a loop over the points; factor by factor the inner loop has no branch
// and the coefficients stay in registers.
void MultiplyFactor(const ResponseFactor& factor, ResponseArray& num, ResponseArray& den) {
    const ResponseTables& tables = GetResponseTables();
    const int n = std::clamp(factor.n, 1, 5);
    const bool squared = factor.power == 2;
    if (n == 3) {
        // The section, the common case.
        const double b0 = factor.b[0], b1 = factor.b[1], b2 = factor.b[2];
        const double a1 = factor.a[1], a2 = factor.a[2];
        for (std::size_t k = 0; k < kResponsePoints; ++k) {
            const Complex z1 = tables.delay[k][0];
            const Complex z2 = tables.delay[k][1];
            Complex fn(b0, 0.0);
            Complex fd(1.0, 0.0);
            fn += b1 * z1;
            fd += a1 * z1;
            fn += b2 * z2;
            fd += a2 * z2;
            num[k] = Multiply(num[k], fn);
            den[k] = Multiply(den[k], fd);
            if (squared) {
                num[k] = Multiply(num[k], fn);
                den[k] = Multiply(den[k], fd);
            }
        }
        return;
    }
    for (std::size_t k = 0; k < kResponsePoints; ++k) {
        const auto& z = tables.delay[k];
        Complex fn(factor.b[0], 0.0);
        Complex fd(1.0, 0.0);
        for (int t = 1; t < n; ++t) {
            fn += factor.b[t] * z[t - 1];
            fd += factor.a[t] * z[t - 1];
        }
        num[k] = Multiply(num[k], fn);
        den[k] = Multiply(den[k], fd);
        if (squared) {
            num[k] = Multiply(num[k], fn);
            den[k] = Multiply(den[k], fd);
        }
    }
}

}  // namespace

void ProductResponse(std::span<const ResponseFactor> factors, ResponseArray& out) {
    // out holds the numerators until the one division a point.
    ResponseArray den;
    out.fill(Complex(1.0, 0.0));
    den.fill(Complex(1.0, 0.0));
    for (const ResponseFactor& factor : factors) MultiplyFactor(factor, out, den);
    for (std::size_t k = 0; k < kResponsePoints; ++k) out[k] = Divide(out[k], den[k]);
}

void CascadeResponse(std::span<const double> b, std::span<const double> a, std::size_t sections,
                     ResponseArray& out) {
    const ResponseTables& tables = GetResponseTables();
    sections = std::min({sections, b.size() / 3, a.size() / 3});
    // Section by section over all points (out holds the numerators): per point the same
    // products in the same order, without reloading the coefficients at every point.
    ResponseArray den;
    out.fill(Complex(1.0, 0.0));
    den.fill(Complex(1.0, 0.0));
    for (std::size_t s = 0; s < sections; ++s) {
        const double b0 = b[3 * s], b1 = b[3 * s + 1], b2 = b[3 * s + 2];
        const double a1 = a[3 * s + 1], a2 = a[3 * s + 2];
        for (std::size_t k = 0; k < kResponsePoints; ++k) {
            const Complex z1 = tables.delay[k][0];
            const Complex z2 = tables.delay[k][1];
            out[k] = Multiply(out[k], b0 + b1 * z1 + b2 * z2);
            den[k] = Multiply(den[k], 1.0 + a1 * z1 + a2 * z2);
        }
    }
    for (std::size_t k = 0; k < kResponsePoints; ++k) out[k] = Divide(out[k], den[k]);
}

double StepRatioLimited(double target, double current, double ratio) {
    const double quotient = target / current;
    if (quotient > ratio) return current * ratio;
    if (quotient < 1.0 / ratio) return current / ratio;
    return target;
}

double StepDifferenceLimited(double target, double current, double step) {
    if (target - current > step) return current + step;
    if (target - current < -step) return current - step;
    return target;
}

double GlideFrequency(double target, double current) {
    if (!std::isfinite(current) || !(current > 0.0) || !(target > 0.0)) return target;
    return StepRatioLimited(target, current, kGlideFrequencyRatio);
}

double GlideGain(double target, double current) {
    if (!std::isfinite(current) || !std::isfinite(target)) return target;
    return StepDifferenceLimited(target, current, kGlideGainStep);
}
