#include "graph/ResponseMath.h"

#include <algorithm>
#include <cmath>

void Freqz(std::span<const double> b, std::span<const double> a, ResponseArray& out,
           std::size_t start, std::size_t stride, std::size_t count, int n) {
    const ResponseTables& tables = GetResponseTables();
    const std::size_t terms =
        std::min({static_cast<std::size_t>(std::clamp(n, 1, 6)), b.size(), a.size()});
    if (terms == 0 || stride == 0) return;
    for (std::size_t i = 0, k = start; i < count && k < kResponsePoints; ++i, k += stride) {
        Complex num(b[0], 0.0);
        Complex den(1.0, 0.0);
        for (std::size_t t = 1; t < terms; ++t) {
            num += b[t] * tables.delay[k][t - 1];
            den += a[t] * tables.delay[k][t - 1];
        }
        out[k] = num / den;
    }
}

void MultiplyInto(ResponseArray& total, const ResponseArray& response) {
    for (std::size_t k = 0; k < kResponsePoints; ++k) total[k] *= response[k];
}

void SquaredSectionResponse(std::span<const double, 5> b, std::span<const double, 5> a,
                            ResponseArray& out, std::size_t start, std::size_t stride,
                            std::size_t count) {
    // b = (s0 + s1 z^-1 + s2 z^-2)^2 and a likewise with a leading 1.
    const double tolerance = 1e-9;
    bool square = b[0] > 0.0;
    double sb[3] = {0.0, 0.0, 0.0};
    double sa[3] = {1.0, a[1] / 2.0, 0.0};
    if (square) {
        sb[0] = std::sqrt(b[0]);
        sb[1] = b[1] / (2.0 * sb[0]);
        sb[2] = (b[2] - sb[1] * sb[1]) / (2.0 * sb[0]);
        sa[2] = (a[2] - sa[1] * sa[1]) / 2.0;
        const auto near = [&](double x, double y) {
            return std::abs(x - y) <= tolerance * std::max(1.0, std::abs(y));
        };
        square = near(2.0 * sb[1] * sb[2], b[3]) && near(sb[2] * sb[2], b[4]) &&
                 near(2.0 * sa[1] * sa[2], a[3]) && near(sa[2] * sa[2], a[4]);
    }
    if (!square) {
        Freqz(b, a, out, start, stride, count, 5);
        return;
    }
    Freqz(sb, sa, out, start, stride, count, 3);
    for (std::size_t i = 0, k = start; i < count && k < kResponsePoints; ++i, k += stride)
        out[k] *= out[k];
}

void CascadeResponse(std::span<const double> b, std::span<const double> a, std::size_t sections,
                     ResponseArray& out) {
    out.fill(Complex(1.0, 0.0));
    ResponseArray section;
    for (std::size_t s = 0; s < sections && 3 * s + 3 <= b.size() && 3 * s + 3 <= a.size(); ++s) {
        Freqz(b.subspan(3 * s, 3), a.subspan(3 * s, 3), section, 0, 1, kResponsePoints, 3);
        MultiplyInto(out, section);
    }
}

double LevelDb(Complex h) {
    const double magnitude = std::sqrt(h.real() * h.real() + h.imag() * h.imag());
    if (std::isinf(magnitude)) return kHighestLevelDb;
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) return kLowestLevelDb;
    return std::clamp(20.0 * std::log10(magnitude), kLowestLevelDb, kHighestLevelDb);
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
