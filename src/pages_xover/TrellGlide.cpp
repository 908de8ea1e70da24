#include "pages_xover/TrellGlide.h"

#include <cmath>
#include <utility>

#include "graph/ResponseMath.h"
#include "model/FilterDesign.h"

namespace {
constexpr double FREQUENCY_RATIO = 1.25;
constexpr double GAIN_STEP = 3.0;

// A value a ratio cannot step from (zero, negative, not finite) goes to the target at once.
double StepFrequency(double target, double current) {
    if (!std::isfinite(current) || !(current > 0.0) || !(target > 0.0)) return target;
    return StepRatioLimited(target, current, FREQUENCY_RATIO);
}

double StepGain(double target, double current) {
    if (!std::isfinite(current) || !std::isfinite(target)) return target;
    return StepDifferenceLimited(target, current, GAIN_STEP);
}

// Moves `now` toward the target in at most MAX_GLIDE_STEPS steps.
template <class Values, class Step>
void GlideValues(Values now, const std::function<Values()>& target,
                 const std::function<void(const Values&)>& send,
                 const std::function<bool()>& keepGoing, Step step) {
    for (int n = 0; n < MAX_GLIDE_STEPS; ++n) {
        const Values goal = target();
        if (now == goal || !keepGoing()) return;
        step(now, goal);
        send(now);
    }
}
}  // namespace

void GlideShelf(ShelfValues start, const std::function<ShelfValues()>& target,
                const std::function<void(const ShelfValues&)>& send,
                const std::function<bool()>& keepGoing) {
    const ShelfValues now{RoundTo(start.frequency, 1), RoundTo(start.gain, 1), start.order};
    GlideValues(now, target, send, keepGoing, [](ShelfValues& v, const ShelfValues& goal) {
        v.frequency = StepFrequency(goal.frequency, v.frequency);
        v.gain = StepGain(goal.gain, v.gain);
        v.order = goal.order;
    });
}

void GlidePass(PassValues start, const std::function<PassValues()>& target,
               const std::function<void(const PassValues&)>& send,
               const std::function<bool()>& keepGoing) {
    GlideValues(start, target, send, keepGoing, [](PassValues& v, const PassValues& goal) {
        v.frequency = StepFrequency(goal.frequency, v.frequency);
        v.type = goal.type;
        v.order = goal.order;
    });
}

void CTrellGlideWorker::Start(std::function<void()> glide) {
    if (thread_.joinable()) return;
    glide_ = std::move(glide);
    run_ = true;
    thread_ = std::thread([this] { Loop(); });
}

void CTrellGlideWorker::Wake() {
    {
        std::lock_guard lock(mutex_);
        ++requested_;
    }
    wake_.Set();
}

bool CTrellGlideWorker::IsBusy() const {
    std::lock_guard lock(mutex_);
    return requested_ != done_;
}

void CTrellGlideWorker::Stop() {
    run_ = false;
    wake_.Set();
    // Unbounded: a glide may be inside a send that reaches the page's function objects.
    if (thread_.joinable()) thread_.join();
}

void CTrellGlideWorker::Loop() {
    while (run_) {
        wake_.Wait();
        wake_.Reset();
        if (!run_) break;
        unsigned taken = 0;
        {
            std::lock_guard lock(mutex_);
            taken = requested_;
        }
        try {
            glide_();
        } catch (...) {
            // A failed lookup or send ends this glide; the next wake starts another.
        }
        std::lock_guard lock(mutex_);
        done_ = taken;
    }
}
