#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <memory>
#include <thread>

#include "bus/Device.h"
#include "bus/System.h"
#include "graph/TrellGraphCtrl.h"
#include "model/DSPFunction.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellDeviceState.h"
#include "pages_xover/curves/TrellCurvePorts.h"
#include "platform/Profile.h"
#include "support/FakeUiServices.h"

// One repaint of the crossover response graph (824 x 327, the main window's rectangle) at its
// busiest: all 140 curves of the simulated crossover switched in, one input feeding all eight
// outputs and an output selected, so that each frame draws the output's twelve curves and
// multiplies every output's curves for the eight grey responses and the white one. Target:
// under 8 ms a frame, so that a drag follows the mouse at 60 Hz.

namespace {

struct CrossoverGraph {
    MemoryProfile profile;
    FakeUiServices ui;
    std::unique_ptr<CSystem> system;
    TrellCurvePorts ports;  // outlives the graph
    std::unique_ptr<CTrellGraphCtrl> graph;

    CrossoverGraph() {
        SystemServices services;
        services.profile = &profile;
        services.ui = &ui;
        services.makeOfflineDevice = &MakeOfflineDevice;
        system = std::make_unique<CSystem>(services);
        system->StartOffline();
        CDevice* device = system->GetSlot(0);
        device->CheckFirmware();
        system->SetActiveDevice(0, 0, false);
        dynamic_cast<CTrellDeviceState*>(device->GetState())->SetRouting(0x11111111);
        for (int c = 0; c < CTrellGraphCtrl::CHANNELS; ++c) {
            for (std::uint16_t id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}) {
                try {
                    if (CDSPFunction* f =
                            system->GetFunction(0, static_cast<std::uint16_t>(c), id, 2))
                        f->SetBypass(false);
                } catch (...) {
                    // Inputs have no pass filters, outputs no graphic equaliser.
                }
            }
        }
        graph = std::make_unique<CTrellGraphCtrl>(ports.Ports());
        graph->resize(824, 327);
        graph->Initialize(system.get(), {});
        graph->OnActiveDeviceChanged(0, 5);
        // Let the engine compute every curve.
        for (int turn = 0; turn < 2000 && !Idle(); ++turn) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~CrossoverGraph() {
        graph.reset();
        system->ClosePort();
    }
    bool Idle() {
        for (const auto& curve : graph->Curves()) {
            if (graph->Engine().GetPendingState(curve.get()) != CHf_GraphEngine::PENDING_NONE ||
                !curve->GetDoneEvent().IsSet())
                return false;
        }
        return true;
    }
    int Enabled() const {
        int enabled = 0;
        for (const auto& curve : graph->Curves()) enabled += curve->IsEnabled();
        return enabled;
    }
};

// state.range(0): how many curves have a new response before each frame: none (a repaint
// after a hover), one (a drag: the dragged band of the selected output) or all 140 (after
// the device's state has changed). Their recomputation is the engine's work and not timed.
void BM_CrossoverGraphRepaint(benchmark::State& state) {
    CrossoverGraph setup;
    const auto& curves = setup.graph->Curves();
    const std::size_t dragged = 4 * CTrellGraphCtrl::INPUT_CURVES + 12 + 2;  // output 2, band 1
    QImage frame(824, 327, QImage::Format_RGB32);
    for (auto _ : state) {
        if (state.range(0) > 0) {
            state.PauseTiming();
            if (state.range(0) == 1) {
                curves[dragged]->Update();
            } else {
                for (const auto& curve : curves) curve->Update();
            }
            state.ResumeTiming();
        }
        setup.graph->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["curves_on"] = setup.Enabled();
    state.counters["grey_outputs"] = static_cast<double>(setup.graph->GreyOutputs().size());
}
BENCHMARK(BM_CrossoverGraphRepaint)
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Arg(140)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
