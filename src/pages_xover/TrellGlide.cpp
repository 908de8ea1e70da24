#include "pages_xover/TrellGlide.h"

#include <utility>

#include "graph/ResponseMath.h"
#include "model/FilterDesign.h"

namespace {
constexpr double FREQUENCY_RATIO = 1.25;
constexpr double GAIN_STEP = 3.0;
}  // namespace

void GlideShelf(ShelfValues start, const std::function<ShelfValues()>& target,
                const std::function<void(const ShelfValues&)>& send,
                const std::function<bool()>& keepGoing) {
    ShelfValues now{RoundTo(start.frequency, 1), RoundTo(start.gain, 1), start.order};
    for (ShelfValues goal = target(); !(now == goal) && keepGoing(); goal = target()) {
        now.frequency = StepRatioLimited(goal.frequency, now.frequency, FREQUENCY_RATIO);
        now.gain = StepDifferenceLimited(goal.gain, now.gain, GAIN_STEP);
        now.order = goal.order;
        send(now);
    }
}

void GlidePass(PassValues start, const std::function<PassValues()>& target,
               const std::function<void(const PassValues&)>& send,
               const std::function<bool()>& keepGoing) {
    PassValues now = start;
    for (PassValues goal = target(); !(now == goal) && keepGoing(); goal = target()) {
        now.frequency = StepRatioLimited(goal.frequency, now.frequency, FREQUENCY_RATIO);
        now.type = goal.type;
        now.order = goal.order;
        send(now);
    }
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
