// One check of the user-interface password against its stored digest: the password dialogs
// run it on every change of their edit, so it must stay well below 100 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "app/UiPassword.h"

namespace {

void BM_PasswordCheckPerKey(benchmark::State& state) {
    const CUiPassword stored(CUiPassword::MakeDigest("front of house"));
    // A wrong text costs as much as the right one; the dialogs mostly see wrong ones.
    const std::string typed = "front of hous";
    for (auto _ : state) benchmark::DoNotOptimize(stored.Matches(typed));
    state.SetLabel("Argon2id, " + std::to_string(CUiPassword::MEM_LIMIT >> 20) + " MiB, " +
                   std::to_string(CUiPassword::OPS_LIMIT) + " passes");
}
BENCHMARK(BM_PasswordCheckPerKey)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
