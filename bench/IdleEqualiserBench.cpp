// What the program costs while it only shows one M20 and nobody touches it: the bus worker's
// polling and the windows' answers to the live data and status it brings, as a share of one
// core over wall time (counter cpu_percent). The processor is simulated on a pseudo-terminal in
// a child process, so that the figure is the program's own. Target: no more than with a
// crossover shown, about 3 % of a core; each iteration is one second of idle event loop.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/ShellServices.h"
#include "app/kit/PageRegistry.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/xover/TrellDeviceFactory.h"
#include "pages_eq/EQPages.h"
#include "pages_xover/TrellPages.h"
#include "platform/Profile.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/SimulatedEqualiserLine.h"
#include "support/StandInResources.h"

namespace {

// The far side, in a process of its own: it prints the line's name and serves it until the
// program closes its end of the pipe.
struct PeerProcess {
    pid_t pid = -1;
    std::string path;
    int keepAlive = -1;
};

PeerProcess StartPeer() {
    int name[2];
    int alive[2];
    if (::pipe(name) != 0 || ::pipe(alive) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::close(name[0]);
        ::close(alive[1]);
        {
            SimulatedEqualiserPeer peer(0x0042);
            LoadFactoryState(peer);
            const std::string& path = peer.SlavePath();
            if (::write(name[1], path.c_str(), path.size() + 1) < 0) ::_exit(1);
            char byte = 0;
            while (::read(alive[0], &byte, 1) > 0) {
            }
        }
        ::_exit(0);
    }
    ::close(name[1]);
    ::close(alive[0]);
    PeerProcess peer{pid, {}, alive[1]};
    char c = 0;
    while (::read(name[0], &c, 1) == 1 && c != '\0') peer.path.push_back(c);
    ::close(name[0]);
    return peer;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The event loop as the program runs it: waiting for events, not polling for them.
void RunEventsFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

void IdleWithOneEqualiserShown(benchmark::State& state, const std::string& path) {
    MemoryProfile profile;
    FakeUiServices ui;
    MemoryResourceStore resources;
    AddStandInImages(resources);
    PageRegistry pages;
    RegisterTrellPages(pages);
    RegisterEQPages(pages);
    QTemporaryDir runtime;

    ShellServices services;
    services.system.profile = &profile;
    services.system.ui = &ui;
    services.system.resources = &resources;
    services.system.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    services.system.makeDevice = [](CSystem* system, std::uint16_t serial, std::uint16_t type) {
        if (CDevice* device = MakeEQDevice(system, serial, type)) return device;
        return MakeTrellDevice(system, serial, type);
    };
    services.system.makeOfflineDevice = &MakeOfflineDevice;
    services.listSerialPorts = [path] { return std::vector<std::string>{path}; };
    services.scanDuration = std::chrono::milliseconds(0);
    services.pages = &pages;
    services.runtimeFolder = runtime.path();
    profile.WriteProfileString("COM", "port", path);

    auto app = std::make_unique<CMainApp>(services);
    if (!app->InitInstance()) {
        state.SkipWithError("the program did not start");
        return;
    }
    CSystem& system = app->GetMainFrame()->GetSystem();
    QElapsedTimer found;
    found.start();
    while (system.GetActiveDevice(nullptr) == DEVICE_INDEX_NONE && found.elapsed() < 60000) {
        RunEventsFor(std::chrono::milliseconds(50));
    }
    if (system.GetActiveDevice(nullptr) == DEVICE_INDEX_NONE) {
        state.SkipWithError("the simulated M20 was not found");
        return;
    }
    // Past the first loads: from here on only polling runs.
    RunEventsFor(std::chrono::seconds(2));

    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = CpuSeconds();
        QElapsedTimer timer;
        timer.start();
        RunEventsFor(std::chrono::seconds(1));
        wall += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        cpu += CpuSeconds() - cpuBefore;
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    app.reset();
}
}  // namespace

int main(int argc, char** argv) {
    // Forked before any thread starts.
    const PeerProcess peer = StartPeer();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QApplication qt(argc, argv);
        benchmark::RegisterBenchmark(
            "BM_IdleWithOneEqualiserShown",
            [&peer](benchmark::State& state) { IdleWithOneEqualiserShown(state, peer.path); })
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    ::close(peer.keepAlive);
    int status = 0;
    ::waitpid(peer.pid, &status, 0);
    return 0;
}
