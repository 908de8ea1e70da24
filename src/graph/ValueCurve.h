#pragma once

#include <mutex>
#include <optional>

#include "graph/Graph.h"
#include "graph/ResponseMath.h"
#include "model/DSPFunction.h"

// A curve whose bound function reads and writes one set of values: the targets its handles and
// menus set, the glide toward them by the one step rule and the update from what the function
// holds. The concrete curve says how its function is read, written and drawn. Update and
// Glide run on the curve engine's thread; the targets are guarded by targetsLock_.
template <class Values>
class CHf_ValueCurve : public CHf_Graph {
  public:
    using Targets = Values;

    Targets GetTargets() const {
        std::lock_guard lock(targetsLock_);
        return targets_;
    }
    // Menu commands write the targets, then ask for a glide.
    void SetTargets(const Targets& targets) {
        std::lock_guard lock(targetsLock_);
        targets_ = targets;
    }

    // Steps the function toward the targets, drawing each step, until it holds them, stops
    // moving, is no longer the curve's or the curve's step limit is reached.
    void Glide() override {
        try {
            CDSPFunction& function = *GetFunction();
            Targets current{};
            ReadParams(function, current);
            GlideToward(
                current,
                [&]() -> std::optional<Targets> {
                    const Targets target = GetTargets();
                    if (!StillBoundTo(function)) return std::nullopt;
                    return target;
                },
                [&](const Targets& step) {
                    WriteParams(function, step);
                    Targets now{};
                    ReadParams(function, now);
                    Recompute(function);
                    return now;
                },
                kMaxGlideSteps);
        } catch (...) {
            // A curve unbound meanwhile glides no further.
        }
    }

    // Takes the function's values as the targets and draws them.
    void Update() override {
        try {
            CDSPFunction& function = *GetFunction();
            Targets targets{};
            ReadParams(function, targets);
            SetTargets(targets);
            enabled_ = !function.IsBypassed();
            Recompute(function);
        } catch (...) {
            // A curve unbound meanwhile keeps what it showed.
        }
    }

  protected:
    using CHf_Graph::CHf_Graph;

    // Throw for a function of another kind.
    virtual void ReadParams(const CDSPFunction& function, Targets& values) const = 0;
    virtual void WriteParams(CDSPFunction& function, const Targets& values) const = 0;
    // Works out the response of what the function holds and stores it.
    virtual void Recompute(const CDSPFunction& function) = 0;

    Targets targets_{};  // under targetsLock_
};
