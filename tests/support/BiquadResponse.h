#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <numbers>
#include <span>

// Frequency response of a digital filter given by its numerator b and denominator a
// polynomials in z^-1 (any length, a[0] need not be 1), evaluated directly from the
// definition so that it checks designs independently of the code that made them.
namespace biquad_response {

inline constexpr double kSampleRate = 48000.0;

inline std::complex<double> Polynomial(std::span<const double> c, std::complex<double> zInv) {
    std::complex<double> sum = 0.0;
    for (std::size_t i = c.size(); i-- > 0;) sum = sum * zInv + c[i];
    return sum;
}

// H(e^jw) at frequency f in Hz (0 = DC, fs/2 = Nyquist).
inline std::complex<double> Response(std::span<const double> b, std::span<const double> a, double f,
                                     double fs = kSampleRate) {
    const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    return Polynomial(b, zInv) / Polynomial(a, zInv);
}

// |H(e^jw)| in dB.
inline double MagnitudeDb(std::span<const double> b, std::span<const double> a, double f,
                          double fs = kSampleRate) {
    return 20.0 * std::log10(std::abs(Response(b, a, f, fs)));
}

// How far MagnitudeDb may be off because the coefficients were rounded to double and the
// polynomials evaluated in double: about 4n ulps of sum |c_i| relative to |P(z)|, for B and A
// (n coefficients each). It matters where a polynomial nearly vanishes on the unit circle, as
// the expanded fourth-order response of a low band does with its double pole pair.
inline double MagnitudeDbRoundingBound(std::span<const double> b, std::span<const double> a,
                                       double f, double fs = kSampleRate) {
    const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    auto relative = [zInv](std::span<const double> c) {
        double sum = 0.0;
        for (double x : c) sum += std::abs(x);
        return 4.0 * static_cast<double>(c.size()) * std::numeric_limits<double>::epsilon() * sum /
               std::abs(Polynomial(c, zInv));
    };
    return 20.0 / std::numbers::ln10 * (relative(b) + relative(a));
}

}  // namespace biquad_response
