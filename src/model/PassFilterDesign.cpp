/*
 * Designs two-section high-pass and low-pass filters from a table of analog prototypes and reads
 * the cut-off back from packed values. A design looks up type and order, prewarps the frequency to
 * K and passes each of the two stages through Section, which applies the bilinear transform.
 * Recovery solves the first section's formulas backwards for K, so its constants must stay in step
 * with the table: changing a first stage means changing its reading rule too.
 */
#include "model/PassFilterDesign.h"

#include <cmath>

namespace {

constexpr double kFs = kDspSampleRate;

// One analog section of a design.
struct Stage {
    enum class Form { Pass, Second, First, LinkwitzRiley4 } form = Form::Pass;
    // Second order: s^2 + c1 s + c0 with low-pass numerator n; first order: s + c0.
    double c1 = 0.0, c0 = 0.0, n = 1.0;
    // Linkwitz-Riley order 4: D = 4 fs^2 + p Omega fs + q Omega^2, a1 numerator r Omega^2 - 8 fs^2.
    double p = 0.0, q = 0.0, r = 0.0;
};

constexpr Stage kPass{};
// n is separate from c0 because the third-order Bessel entry uses different values for them; the
// low-pass gain at 0 Hz is n / c0.
constexpr Stage Second(double c1, double c0, double n = 1.0) {
    return {Stage::Form::Second, c1, c0, n, 0.0, 0.0, 0.0};
}
constexpr Stage First(double c0) { return {Stage::Form::First, 0.0, c0, 1.0, 0.0, 0.0, 0.0}; }
constexpr Stage LinkwitzRiley4(double p, double q, double r) {
    return {Stage::Form::LinkwitzRiley4, 0.0, 0.0, 1.0, p, q, r};
}

struct Design {
    int type;
    int order;
    Stage first;
    Stage second;
};

// The first stage of an entry is the one RecoverPassFilterFrequency reads, so swapping the stages
// of an entry would break the read-back even though the cascade's response stayed the same.
constexpr Design kDesigns[] = {
    {PASS_BUTTERWORTH, 1, First(1.0), kPass},
    {PASS_BUTTERWORTH, 2, Second(std::numbers::sqrt2, 1.0), kPass},
    {PASS_BUTTERWORTH, 3, Second(1.0, 1.0), First(1.0)},
    {PASS_BUTTERWORTH, 4, Second(0.76525860283973, 1.0), Second(1.84774539716027, 1.0)},
    {PASS_BESSEL, 2, Second(std::numbers::sqrt3, 1.0), kPass},
    {PASS_BESSEL, 3, Second(2.0947334, 2.095456598, 2.0947334), First(1.3227666)},
    {PASS_BESSEL, 4, Second(1.31516320543345, 1.12111621064148),
     Second(1.80883679456655, 0.89196819251041)},
    {PASS_LINKWITZ_RILEY, 2, Second(2.0, 1.0), kPass},
    {PASS_LINKWITZ_RILEY, 4, LinkwitzRiley4(2.82842715324068, 1.00000002891546, 2.24223242128296),
     LinkwitzRiley4(2.82842709625172, 0.99999997108455, 1.78393638502082)},
};

const Design* Find(int type, int order) {
    for (const Design& d : kDesigns) {
        if (d.type == type && d.order == order) return &d;
    }
    return nullptr;
}

// b and a of one stage at K = tan(pi f / fs); `inverted` flips the first-order high-pass.
void Section(PassKind kind, const Stage& s, double k, bool inverted, SectionCoefficients& b,
             SectionCoefficients& a) {
    const bool high = kind == PassKind::HighPass;
    switch (s.form) {
        case Stage::Form::Pass:
            b = {1.0, 0.0, 0.0};
            a = {1.0, 0.0, 0.0};
            return;
        case Stage::Form::Second: {
            const double k2 = k * k;
            // Substituting s = (1 - z^-1) / (K (1 + z^-1)) and multiplying by K^2 gives these
            // terms; dividing by a0 makes the leading denominator value 1. With K = 1, c1 =
            // sqrt(2) and c0 = 1, a0 is 3.414, a1 is 0, a2 is 0.172 and the low-pass b is (0.293,
            // 0.586, 0.293): b and a both sum to 1.172, so the gain at 0 Hz is 1.
            const double a0 = 1.0 + s.c1 * k + s.c0 * k2;
            a = {1.0, 2.0 * (s.c0 * k2 - 1.0) / a0, (1.0 - s.c1 * k + s.c0 * k2) / a0};
            const double g = high ? 1.0 / a0 : s.n * k2 / a0;
            b = {g, (high ? -2.0 : 2.0) * g, g};
            return;
        }
        case Stage::Form::First: {
            // A first-order section leaves the z^-2 terms at zero, so it fits the same
            // three-element layout.
            const double a0 = 1.0 + s.c0 * k;
            a = {1.0, (s.c0 * k - 1.0) / a0, 0.0};
            if (high) {
                const double g = (inverted ? -1.0 : 1.0) / a0;
                b = {g, -g, 0.0};
            } else {
                const double g = s.c0 * k / a0;
                b = {g, g, 0.0};
            }
            return;
        }
        case Stage::Form::LinkwitzRiley4: {
            // Same transform, scaled by 4 fs^2: divided by that, d becomes 1 + (p / 2) K + q K^2.
            // The a1 numerator has its own factor r. In the first stage r is 2.24223242128296,
            // twice the c0 of the first fourth-order Bessel stage, which lets one reading rule
            // serve both types.
            const double omega = 2.0 * kFs * k;
            const double w2 = omega * omega;
            const double f2 = 4.0 * kFs * kFs;
            const double d = f2 + s.p * omega * kFs + s.q * w2;
            a = {1.0, (s.r * w2 - 8.0 * kFs * kFs) / d, (f2 - s.p * omega * kFs + s.q * w2) / d};
            const double g = (high ? f2 : w2) / d;
            b = {g, (high ? -2.0 : 2.0) * g, g};
            return;
        }
    }
}

}  // namespace

bool IsDesignedPassFilter(int type, int order) { return Find(type, order) != nullptr; }

PassFilterSections DesignPassFilter(PassKind kind, int type, int order, double f) {
    PassFilterSections sections;
    const Design* design = Find(type, order);
    // Declared at function scope because the pointer below may refer to it until both sections are
    // built.
    const Design undesigned{type, order, kPass, kPass};
    if (design == nullptr) design = &undesigned;
    const double k = PrewarpedK(f);
    const bool inverted = type == PASS_BUTTERWORTH && order == 1;
    Section(kind, design->first, k, inverted, sections.b[0], sections.a[0]);
    Section(kind, design->second, k, false, sections.b[1], sections.a[1]);
    return sections;
}

std::optional<double> RecoverPassFilterFrequency(PassKind kind, int type, int order,
                                                 std::span<const float, 10> values) {
    // Only the first section is read: its -a1 is element 0 and its b0 element 3.
    const double a1 = -static_cast<double>(values[0]);
    const double b0 = values[3];
    const bool butterworth = type == PASS_BUTTERWORTH;
    const bool otherType = type == PASS_BESSEL || type == PASS_LINKWITZ_RILEY;
    double omega = 0.0;
    if (kind == PassKind::HighPass) {
        // For a second-order high-pass a1 / b0 = 2 c0 K^2 - 2, so e = 4 c0 K^2 and fs sqrt(e / c0)
        // is 2 fs K. The factors 0.477... and 0.891... below are 1 / c0 of the first stage; where
        // c0 is 1 none is needed.
        const double e = 2.0 * a1 / b0 + 4.0;
        if (butterworth && order == 1) {
            // With the inverted b0 = -1 / a0 and a1 = (K - 1) / a0, the quotient (b0 - a1) / b0 is
            // K.
            omega = 2.0 * kFs * (b0 - a1) / b0;
        } else if ((butterworth && order >= 2 && order <= 4) || (otherType && order == 2)) {
            omega = kFs * std::sqrt(e);
        } else if (otherType && order == 3) {
            omega = kFs * std::sqrt(e * 0.47722295988112845);
        } else if (otherType && order == 4) {
            omega = kFs * std::sqrt(e * 0.891968192510409);
        } else {
            return std::nullopt;
        }
    } else {
        if (butterworth && order == 1) {
            omega = 2.0 * kFs * b0 / (1.0 - b0);
        } else if ((butterworth && order >= 2 && order <= 4) || (otherType && order == 2)) {
            // From b0 = n K^2 / a0 follows 4 K^2 = 8 b0 / (2 c0 b0 - n a1); here c0 = n = 1. With
            // b0 = 0.293 and a1 = 0 the root is 2, so K = 1.
            omega = kFs * std::sqrt(8.0 * b0 / (2.0 * b0 - a1));
        } else if (otherType && order == 3) {
            omega = kFs * std::sqrt(8.0 * b0 / (4.190913196 * b0 - 2.0947334 * a1));
        } else if (otherType && order == 4) {
            omega = kFs * std::sqrt(8.0 * b0 / (2.24223242128296 * b0 - a1));
        } else {
            return std::nullopt;
        }
    }
    const double f = FrequencyFromK(omega / (2.0 * kFs));
    // NaN fails both comparisons.
    if (!(f >= kReadBackMinFrequency && f <= kReadBackMaxFrequency)) return std::nullopt;
    return f;
}
