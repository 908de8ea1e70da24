/*
 * Times the design of one filter together with the packing of its coefficients, for shelves,
 * parametric bands and graphic equaliser bands. Every pass designs into fresh local arrays and
 * hands these to the packer, so the benchmarks share no state and can run in any order.
 */
#include <benchmark/benchmark.h>

#include <array>

#include "model/FilterDesign.h"
#include "model/PeakingDesign.h"
#include "model/ShelvingDesign.h"

// Designing and packing one filter of each kind: what a function object does for every send,
// and so for every step of a glide.

namespace {

// The order comes from the Arg values, 1 and 2, and each is reported as a result of its own.
void BM_LowShelf(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    double f = 500.0;
    double g = -6.0;
    for (auto _ : state) {
        // Makes the compiler assume that the value may have changed. Otherwise it could treat the
        // inputs as constants and move the design out of the loop.
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(g);
        SectionCoefficients b;
        SectionCoefficients a;
        ShelvingCoefficients(f, g, order, b, a);
        benchmark::DoNotOptimize(PackSection(b, a));
    }
}
BENCHMARK(BM_LowShelf)->Arg(1)->Arg(2);

void BM_HighShelf(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    double f = 5000.0;
    double g = 3.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(g);
        SectionCoefficients b;
        SectionCoefficients a;
        HighShelvingCoefficients(f, g, order, b, a);
        benchmark::DoNotOptimize(PackSection(b, a));
    }
}
BENCHMARK(BM_HighShelf)->Arg(1)->Arg(2);

void BM_Parametric(benchmark::State& state) {
    double f = 2500.0;
    double g = -12.0;
    double q = 5.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(q);
        SectionCoefficients b;
        SectionCoefficients a;
        ParametricCoefficients(f, g, q, b, a);
        benchmark::DoNotOptimize(PackParametric(b, a));
    }
}
BENCHMARK(BM_Parametric);

// One band of the graphic equaliser: the section it sends and the fourth-order response the
// curves draw.
void BM_GraphicBand(benchmark::State& state) {
    double f = 1000.0;
    double g = 6.0;
    double q = 3.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(q);
        SectionCoefficients b;
        SectionCoefficients a;
        // Each pass makes two separate designs from the same inputs, so the reported time is their
        // sum.
        GraphicBandSection(f, g, q, b, a);
        benchmark::DoNotOptimize(PackGraphicBand(b, a));
        // Five coefficients cover the powers 0 to 4 of a fourth-order section.
        std::array<double, 5> b4;
        std::array<double, 5> a4;
        GraphicBandCoefficients(f, g, q, b4, a4);
        // These arrays aren't packed, so without this use the second design could be removed as
        // dead code.
        benchmark::DoNotOptimize(b4);
        benchmark::DoNotOptimize(a4);
    }
}
BENCHMARK(BM_GraphicBand);

}  // namespace

BENCHMARK_MAIN();
