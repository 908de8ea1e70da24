#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "model/FilterDesign.h"
#include "model/PassFilterDesign.h"
#include "model/PeakingDesign.h"
#include "model/ShelvingDesign.h"

// The response of a whole channel at the 620 frequencies the curves draw (1/60 octave from
// 19.7 Hz, 1 kHz at point 340): what a response-graph control computes for each repaint.

namespace {

constexpr std::size_t kPoints = 620;

struct Section {
    SectionCoefficients b;
    SectionCoefficients a;
};

std::vector<double> Frequencies() {
    std::vector<double> f(kPoints);
    for (std::size_t k = 0; k < kPoints; ++k)
        f[k] = 1000.0 * std::pow(2.0, (-17.0 + 0.05 * static_cast<double>(k)) / 3.0);
    return f;
}

// Ten sections of an equaliser channel: high-pass and low-pass (two each), the two shelves
// and four parametric bands.
std::vector<Section> Channel() {
    std::vector<Section> sections;
    const PassFilterSections hp = DesignPassFilter(PassKind::HighPass, PASS_BUTTERWORTH, 4, 40.0);
    const PassFilterSections lp =
        DesignPassFilter(PassKind::LowPass, PASS_LINKWITZ_RILEY, 4, 16000.0);
    for (const PassFilterSections* p : {&hp, &lp}) {
        for (std::size_t i = 0; i < 2; ++i) sections.push_back({p->b[i], p->a[i]});
    }
    Section s;
    ShelvingCoefficients(120.0, 4.0, 2, s.b, s.a);
    sections.push_back(s);
    HighShelvingCoefficients(8000.0, -3.0, 1, s.b, s.a);
    sections.push_back(s);
    for (double f : {250.0, 800.0, 2500.0, 6000.0}) {
        ParametricCoefficients(f, -6.0, 4.0, s.b, s.a);
        sections.push_back(s);
    }
    return sections;
}

// Each point evaluated from its frequency: one complex exponential per point and section.
void BM_ChannelResponseDirect(benchmark::State& state) {
    const std::vector<double> f = Frequencies();
    const std::vector<Section> sections = Channel();
    std::vector<double> db(kPoints);
    for (auto _ : state) {
        for (std::size_t k = 0; k < kPoints; ++k) {
            std::complex<double> h = 1.0;
            for (const Section& s : sections) {
                const std::complex<double> z1 =
                    std::polar(1.0, -2.0 * std::numbers::pi * f[k] / kDspSampleRate);
                const std::complex<double> z2 = z1 * z1;
                h *= (s.b[0] + s.b[1] * z1 + s.b[2] * z2) / (1.0 + s.a[1] * z1 + s.a[2] * z2);
            }
            db[k] = 20.0 * std::log10(std::abs(h));
        }
        benchmark::DoNotOptimize(db.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_ChannelResponseDirect);

// With z^-1 and z^-2 of every point taken from a table made once, as the curves keep it.
void BM_ChannelResponseTable(benchmark::State& state) {
    const std::vector<double> f = Frequencies();
    const std::vector<Section> sections = Channel();
    std::vector<std::array<std::complex<double>, 2>> delay(kPoints);
    for (std::size_t k = 0; k < kPoints; ++k) {
        delay[k][0] = std::polar(1.0, -2.0 * std::numbers::pi * f[k] / kDspSampleRate);
        delay[k][1] = delay[k][0] * delay[k][0];
    }
    std::vector<double> db(kPoints);
    for (auto _ : state) {
        for (std::size_t k = 0; k < kPoints; ++k) {
            const auto [z1, z2] = delay[k];
            std::complex<double> num = 1.0;
            std::complex<double> den = 1.0;
            for (const Section& s : sections) {
                num *= s.b[0] + s.b[1] * z1 + s.b[2] * z2;
                den *= 1.0 + s.a[1] * z1 + s.a[2] * z2;
            }
            db[k] = 10.0 * std::log10(std::norm(num) / std::norm(den));
        }
        benchmark::DoNotOptimize(db.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_ChannelResponseTable);

// Designing and packing the two pass filters: what every glide step of a pass-filter page
// computes before it sends.
void BM_PassFilterDesign(benchmark::State& state) {
    const auto kind = state.range(0) == 0 ? PassKind::HighPass : PassKind::LowPass;
    double f = 1000.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
        for (int type = 0; type <= 2; ++type) {
            for (int order = 1; order <= 4; ++order) {
                const PassFilterSections s = DesignPassFilter(kind, type, order, f);
                benchmark::DoNotOptimize(PackSection(s.b[0], s.a[0]));
                benchmark::DoNotOptimize(PackSection(s.b[1], s.a[1]));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_PassFilterDesign)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
