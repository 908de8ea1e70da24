// Host cost of one 128-word memory read over a pseudo-terminal, against an immediate responder,
// next to what the same exchange costs on the wire at 115200 baud 8N1.
#include <benchmark/benchmark.h>

#include <ctime>

#include "bus/System.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeProcessor.h"
#include "support/PtyPeer.h"
#include "support/TestDevices.h"

namespace {

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_MemoryReadExchange(benchmark::State& state) {
    FakeProcessor processor(0x0031, 2);
    PtyPeer peer;
    peer.SetHandler([&](const PtyPeer::Frame& f) { return PtyPeer::Reply{processor.Answer(f)}; });
    PosixSerialPort port;
    if (!port.Open(peer.SlavePath()).Ok() || port.Configure(115200) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    TestDevice device(nullptr, 0x0031, 2, 2);
    CSerialMessage message(&device);
    message.BuildMemoryReadSelf(0x400400, 128);
    // 18 request bytes + 268 reply bytes, 10 bits each.
    constexpr double wireSeconds = (18.0 + 268.0) * 10.0 / 115200.0;
    // Host cost: CPU time of this process per exchange; it includes the in-process peer, so it
    // overstates what the host spends.
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        CSystem::Transact(port, &message, 0);
        if (message.GetResult() != 0) state.SkipWithError("exchange failed");
    }
    const double cpu = (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["wire_ms"] = wireSeconds * 1e3;
    state.counters["process_cpu_us"] = cpu * 1e6;
    state.counters["cpu_share_of_wire_%"] = 100.0 * cpu / wireSeconds;
}
BENCHMARK(BM_MemoryReadExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
