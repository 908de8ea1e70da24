// What one live-data message costs the GUI thread in meters: new values for the meters of
// twelve channel strips and the paint that follows, as the event loop runs it. Target: under
// 1 ms per update, so that live data never backs up the GUI thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/TrellBarIndicator.h"
#include "controls/TrellGainMeter.h"
#include "controls/TrellLevelMeter.h"
#include "controls/TrellRelMeter.h"
#include "controls/TrellScaledBarIndicator.h"

namespace {
constexpr int CHANNELS = 12;
constexpr int OUTPUTS = 8;

// Counts paint events, to check that every update is painted.
class PaintCounter : public QObject {
  public:
    long paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A shown page holding the meters of one benchmark.
class Page {
  public:
    Page(int width, int height) {
        window_.resize(width, height);
        window_.show();
        QApplication::processEvents();
    }
    QWidget& Window() { return window_; }

    template <class Meter>
    Meter* Add(const QRect& geometry) {
        auto* meter = new Meter(&window_);
        meter->setGeometry(geometry);
        meter->show();
        return meter;
    }

    // Delivers the paint of everything changed since the last call.
    static void Paint() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

  private:
    QWidget window_;
};

// A level that changes on every update, as live data does: bar, peak and clip move.
struct Level {
    double bar;
    double peak;
    int clip;
};
Level LevelAt(long update, int channel) {
    const double bar = -70.0 + static_cast<double>((update * 7 + channel * 5) % 70);
    return {bar, bar + 3.0, static_cast<int>((update + channel) % 2)};
}

void Report(benchmark::State& state, const PaintCounter& counter, long meters) {
    state.counters["paints_per_meter_update"] = benchmark::Counter(
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations() * meters));
}

// The block-diagram page of an R40: twelve strip level meters and eight limiter bars.
void BM_StripMetersUpdate(benchmark::State& state) {
    Page page(310, 20 * CHANNELS);
    PaintCounter counter;
    std::vector<CTrellLevelMeter*> meters;
    std::vector<CTrellBarIndicator*> bars;
    for (int c = 0; c < CHANNELS; ++c) {
        CTrellLevelMeter* meter = page.Add<CTrellLevelMeter>({10, 20 * c, 206, 14});
        meter->CreateBuffers();
        meter->SetRange(-80, 0);
        meter->installEventFilter(&counter);
        meters.push_back(meter);
        if (c >= CHANNELS - OUTPUTS) {
            bars.push_back(page.Add<CTrellBarIndicator>({230, 20 * c, 68, 10}));
        }
    }
    Page::Paint();
    counter.paints = 0;
    long update = 0;
    for (auto _ : state) {
        ++update;
        for (int c = 0; c < CHANNELS; ++c) {
            const Level level = LevelAt(update, c);
            meters[c]->SetLevel(level.bar, level.peak, level.clip);
        }
        for (int o = 0; o < OUTPUTS; ++o)
            bars[o]->SetValue(-static_cast<double>((update + o) % 12));
        Page::Paint();
    }
    Report(state, counter, CHANNELS);
}
BENCHMARK(BM_StripMetersUpdate)->Unit(benchmark::kMicrosecond);

// The gain page: twelve vertical gain meters.
void BM_GainPageMetersUpdate(benchmark::State& state) {
    Page page(50 * CHANNELS, 330);
    PaintCounter counter;
    std::vector<CTrellGainMeter*> meters;
    for (int c = 0; c < CHANNELS; ++c) {
        CTrellGainMeter* meter = page.Add<CTrellGainMeter>({50 * c + 5, 4, 38, 322});
        meter->CreateBuffers();
        meter->SetRange(-80, 0);
        meter->installEventFilter(&counter);
        meters.push_back(meter);
    }
    Page::Paint();
    counter.paints = 0;
    long update = 0;
    for (auto _ : state) {
        ++update;
        for (int c = 0; c < CHANNELS; ++c) {
            const Level level = LevelAt(update, c);
            meters[c]->SetLevel(level.bar, level.peak, level.clip);
        }
        Page::Paint();
    }
    Report(state, counter, CHANNELS);
}
BENCHMARK(BM_GainPageMetersUpdate)->Unit(benchmark::kMicrosecond);

// The limiter page: eight meters relative to the threshold and eight gain-reduction bars.
void BM_LimiterPageMetersUpdate(benchmark::State& state) {
    Page page(70 * OUTPUTS, 330);
    PaintCounter counter;
    std::vector<CTrellRelMeter*> meters;
    std::vector<CTrellScaledBarIndicator*> bars;
    for (int o = 0; o < OUTPUTS; ++o) {
        CTrellRelMeter* meter = page.Add<CTrellRelMeter>({70 * o, 4, 38, 322});
        meter->CreateBuffers();
        meter->SetRange(-30, 15);
        meter->installEventFilter(&counter);
        meters.push_back(meter);
        bars.push_back(page.Add<CTrellScaledBarIndicator>({70 * o + 40, 4, 30, 275}));
    }
    Page::Paint();
    counter.paints = 0;
    long update = 0;
    for (auto _ : state) {
        ++update;
        for (int o = 0; o < OUTPUTS; ++o) {
            const Level level = LevelAt(update, o);
            meters[o]->SetLevel(level.bar + 40, level.peak + 40, level.clip);
            bars[o]->SetValue(-static_cast<double>((update + o) % 30));
        }
        Page::Paint();
    }
    Report(state, counter, OUTPUTS);
}
BENCHMARK(BM_LimiterPageMetersUpdate)->Unit(benchmark::kMicrosecond);

// Live data that repeats the values shown: neither recomposes nor paints.
void BM_StripMetersUnchangedUpdate(benchmark::State& state) {
    Page page(310, 20 * CHANNELS);
    PaintCounter counter;
    std::vector<CTrellLevelMeter*> meters;
    for (int c = 0; c < CHANNELS; ++c) {
        CTrellLevelMeter* meter = page.Add<CTrellLevelMeter>({10, 20 * c, 206, 14});
        meter->CreateBuffers();
        meter->SetRange(-80, 0);
        meter->SetLevel(-20, -20, 0);
        meter->installEventFilter(&counter);
        meters.push_back(meter);
    }
    Page::Paint();
    counter.paints = 0;
    for (auto _ : state) {
        for (CTrellLevelMeter* meter : meters) meter->SetLevel(-20, -20, 0);
        Page::Paint();
    }
    Report(state, counter, CHANNELS);
}
BENCHMARK(BM_StripMetersUnchangedUpdate)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    // The meters need a QApplication; no display is needed to paint them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
