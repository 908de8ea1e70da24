/*
 * Times the recomputation of whole sets of response curves and, separately, one solve for the
 * graphic equaliser's gains. Two builders pair each curve with the function it draws, and
 * UpdateAll builds such a set once, then updates its curves one after another on the calling
 * thread in each timed pass. The solver benchmark likewise prepares its table of band levels
 * before timing starts. Curves are given plain pointers to their function and to the mapping, so
 * both have to outlive them.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graph/EQGraph.h"
#include "graph/EQSolver.h"
#include "graph/ParGraph.h"
#include "graph/PassFilterGraph.h"
#include "graph/ResponseMath.h"
#include "graph/ShelvingGraph.h"
#include "model/GraphicEQFunction.h"
#include "model/ParametricFunction.h"
#include "model/PassFilterFunction.h"
#include "model/ShelvingFunction.h"
#include "model/xover/TrellGraphicEQFunction.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "pages_eq/curves/EQCurvePorts.h"
#include "pages_xover/curves/TrellCurvePorts.h"

// What a graph control's engine does when a device attaches: Update of every curve (the
// coefficients, the 620-point response and the pixel curve). Targets: the 140 curves of a
// crossover under 5 ms, the 15 of an equaliser well below; one worst-case solve under 5 ms.

namespace {

// The families' ports, as their response graphs are given them.
const TrellBandPort trellBand;
const TrellPassFilterPort trellFilter;
const EQBandPort eqBand;
const EQPassFilterPort eqFilter;

GraphMapping Mapping() {
    GraphMapping m;
    m.right = 600;
    m.bottom = 300;
    m.xscale = 200.0;
    m.y0 = 100.0;
    m.yscale = -4.0;
    return m;
}

// Owns the curves and the functions they point to. Members are destroyed in reverse order, so the
// curves go first, while their functions still exist. Moving the set is harmless to those
// pointers, because the objects stay where they are on the heap.
struct Curves {
    std::vector<std::unique_ptr<CDSPFunction>> functions;
    std::vector<std::unique_ptr<CHf_Graph>> curves;

    template <class Curve, class Function>
    void Add(std::unique_ptr<Curve> curve, std::unique_ptr<Function> function) {
        // The plain pointer is taken before the function is moved into its vector; after the move,
        // function would be null. Equal indexes in the two vectors belong together.
        curve->Init();
        curve->SetFunction(function.get());
        functions.push_back(std::move(function));
        curves.push_back(std::move(curve));
    }
};

// A crossover's twelve channels: four inputs of eleven curves (graphic equaliser, eight
// parametric bands, two shelves) and eight outputs of twelve (two pass filters, eight bands,
// two shelves), 140 in all.
Curves CrossoverCurves(const GraphMapping* mapping) {
    Curves set;
    // Adds the ten curves that inputs and outputs have in common. The caller picks the form of the
    // parametric bands: 1 for inputs, 0 for outputs.
    const auto addBands = [&](int formFlag) {
        for (std::uint16_t band = 0; band < 8; ++band) {
            auto function = std::make_unique<CTrellParametricFunction>();
            // Bands lie at 100, 200 and so on up to 800 Hz, with even bands cutting by 6 dB and
            // odd ones boosting by 6, so that none of them is flat.
            function->SetParams(100.0 * (band + 1), band % 2 ? 6.0 : -6.0, 2.0, formFlag);
            set.Add(std::make_unique<CHf_TrellParGraph>(band, trellBand, nullptr, mapping, nullptr),
                    std::move(function));
        }
        set.Add(std::make_unique<CHf_BassGraph>(nullptr, mapping, nullptr),
                std::make_unique<CBassFunction>());
        set.Add(std::make_unique<CHf_TrebleGraph>(nullptr, mapping, nullptr),
                std::make_unique<CTrebleFunction>());
    };
    for (int input = 0; input < 4; ++input) {
        auto eq = std::make_unique<CTrellGraphicEQFunction>();
        CGraphicEQFunction::Gains gains{};
        // Bands 0, 3, 6 and so on get -4 dB and the others +3 dB.
        for (std::size_t b = 0; b < gains.size(); ++b) gains[b] = b % 3 ? 3.0 : -4.0;
        eq->SetGains(gains);
        set.Add(std::make_unique<CHf_EQGraph>(nullptr, mapping, nullptr), std::move(eq));
        addBands(1);
    }
    for (int output = 0; output < 8; ++output) {
        auto hp = std::make_unique<CTrellHighPassFunction>();
        // The high-pass corners run from 40 Hz on output 0 to 320 Hz on output 7, and the low-pass
        // corners below from 15000 down to 8000 Hz, so no two outputs share a setting.
        hp->SetParams(2, 8, 40.0 * (output + 1));
        set.Add(std::make_unique<CHf_TrellHPGraph>(trellFilter, nullptr, mapping, nullptr),
                std::move(hp));
        auto lp = std::make_unique<CTrellLowPassFunction>();
        lp->SetParams(0, 7, 15000.0 - 1000.0 * output);
        set.Add(std::make_unique<CHf_TrellLPGraph>(trellFilter, nullptr, mapping, nullptr),
                std::move(lp));
        addBands(0);
    }
    return set;
}

// Ten bands, two shelves, two pass filters and one graphic equaliser make 15 curves. The shelves
// and pass filters keep the settings they are constructed with.
Curves EqualiserCurves(const GraphMapping* mapping) {
    Curves set;
    for (std::uint16_t band = 0; band < 10; ++band) {
        auto function = std::make_unique<CParametricFunction>();
        function->SetParams(100.0 * (band + 1), band % 2 ? 6.0 : -6.0, 4.0);
        set.Add(std::make_unique<CHf_ParGraph>(band, eqBand, nullptr, mapping, nullptr),
                std::move(function));
    }
    set.Add(std::make_unique<CHf_BassGraph>(nullptr, mapping, nullptr),
            std::make_unique<CBassFunction>());
    set.Add(std::make_unique<CHf_TrebleGraph>(nullptr, mapping, nullptr),
            std::make_unique<CTrebleFunction>());
    set.Add(std::make_unique<CHf_HPGraph>(eqFilter, nullptr, mapping, nullptr),
            std::make_unique<CHighPassFunction>());
    set.Add(std::make_unique<CHf_LPGraph>(eqFilter, nullptr, mapping, nullptr),
            std::make_unique<CLowPassFunction>());
    auto eq = std::make_unique<CGraphicEQFunction>();
    CGraphicEQFunction::Gains gains{};
    for (std::size_t b = 0; b < gains.size(); ++b) gains[b] = b % 2 ? 12.0 : -12.0;
    eq->SetGains(gains);
    set.Add(std::make_unique<CHf_EQGraph>(nullptr, mapping, nullptr), std::move(eq));
    return set;
}

// Takes the builder as a function pointer, so both sets share one loop. The mapping is declared
// before the set and so outlives the curves that point to it.
void UpdateAll(benchmark::State& state, Curves (*make)(const GraphMapping*)) {
    const GraphMapping mapping = Mapping();
    Curves set = make(&mapping);
    for (auto _ : state) {
        for (const auto& curve : set.curves) curve->Update();
        benchmark::DoNotOptimize(set.curves.front()->GetPoints());
    }
    // Shows in the results how many curves a pass covered, to be compared with the 140 or 15
    // expected.
    state.counters["curves"] = static_cast<double>(set.curves.size());
}

void BM_UpdateCrossoverCurves(benchmark::State& state) { UpdateAll(state, CrossoverCurves); }
BENCHMARK(BM_UpdateCrossoverCurves)->Unit(benchmark::kMillisecond);

void BM_UpdateEqualiserCurves(benchmark::State& state) { UpdateAll(state, EqualiserCurves); }
BENCHMARK(BM_UpdateEqualiserCurves)->Unit(benchmark::kMillisecond);

// Worst case: every band at +-15 dB with neighbours of opposite sign, every target at +-30 dB,
// so the solver walks each band's target down the whole way.
void BM_SolveWorstCase(benchmark::State& state) {
    CGraphicEQFunction eq;
    CGraphicEQFunction::Gains gains{};
    for (std::size_t b = 0; b < gains.size(); ++b) gains[b] = b % 2 ? 15.0 : -15.0;
    eq.SetGains(gains);
    EqCentreLevels levels{};
    ResponseArray response;
    // Fills levels[c][r] with the level in dB that band c produces at the centre of band r. The
    // response array is never cleared, so only the centre points may be read from it.
    for (std::size_t c = 0; c < kEqBands; ++c) {
        CHf_EQGraph::BandResponse(eq, c, response, CHf_EQGraph::BandPoint(0), 20, kEqBands);
        for (std::size_t r = 0; r < kEqBands; ++r)
            levels[c][r] = LevelDb(response[CHf_EQGraph::BandPoint(r)]);
    }
    EqMatrix m{};
    int rounds = 0;
    for (auto _ : state) {
        // The targets and the solution start afresh in every pass. Solve lowers the targets in b,
        // so reusing them would leave the next pass less work to do.
        EqVector b{};
        for (std::size_t i = 0; i < kEqBands; ++i) b[i] = i % 2 ? 30.0 : -30.0;
        EqVector x{};
        benchmark::DoNotOptimize(Solve(levels, b, x, kEqGainLimit, m));
        benchmark::DoNotOptimize(x);
        // Reset in each pass, so the counter describes the last solve and not a sum.
        rounds = 0;
        // Recovers the number of steps from how far each target moved. With a step of 0.5, a
        // target that went from 30 to 24 would count as 12. The cast drops any fraction band by
        // band.
        for (std::size_t i = 0; i < kEqBands; ++i)
            rounds += static_cast<int>(std::abs((i % 2 ? 30.0 : -30.0) - b[i]) / kEqSolverStep);
    }
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_SolveWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
