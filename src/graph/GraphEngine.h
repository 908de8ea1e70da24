#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bus/SafeObQueue.h"

class CHf_Graph;

// One queued request: the curve (not owned) and its kind.
struct CPairRecord {
    CHf_Graph* curve;
    int kind;
};

// Runs the curves' recomputations (Update) and glides (Glide) on a worker thread, first in
// first out, at most one request per curve at a time: a burst of requests for one curve
// collapses into the one already queued.
//
// The owning control stops the engine (Stop, or the destructor) before it deletes any curve:
// a queued record or a running glide still points at its curve. Stop joins the worker.
//
// The request the worker has in hand may still use the function its curve was bound to when
// it began; KeepUntilServed keeps what that function lives in (its device) until then.
class CHf_GraphEngine {
  public:
    static constexpr int PENDING_NONE = 0;
    static constexpr int PENDING_UPDATE = 1;
    static constexpr int PENDING_GLIDE = 2;

    CHf_GraphEngine();
    ~CHf_GraphEngine();
    CHf_GraphEngine(const CHf_GraphEngine&) = delete;
    CHf_GraphEngine& operator=(const CHf_GraphEngine&) = delete;

    // GUI thread. Dropped while the curve has a request pending, whatever its kind, and after
    // Stop.
    void RequestUpdate(CHf_Graph* curve);
    void RequestGlide(CHf_Graph* curve);
    // The curve's pending state, PENDING_NONE when it never asked.
    int GetPendingState(CHf_Graph* curve) const;
    // Drops the curve's queued request, if any. Its done event is set unless the worker has a
    // request of the curve in hand, whose end sets it.
    void Cancel(CHf_Graph* curve);
    // Whether the worker is serving a request of this curve now.
    bool IsInHand(const CHf_Graph* curve) const;
    // Keeps `keep` until the request the worker has in hand now has been served; drops it at
    // once when there is none. Whatever is kept goes on the thread that drops it.
    void KeepUntilServed(std::shared_ptr<const void> keep);
    // Lets the worker finish the request in hand and joins it; what is still queued is
    // dropped and its curves' done events are set, and what was kept is let go.
    void Stop();
    // False from the moment Stop begins.
    bool IsRunning() const { return run_; }

  private:
    void Request(CHf_Graph* curve, int kind);
    void WorkerThread();

    // The worker's idle poll: a wait on the wake condition, so new work starts at once.
    static constexpr int kIdleWaitMs = 10;

    mutable std::recursive_mutex lock_;  // the map, and each map change with its queue operation
    std::unordered_map<CHf_Graph*, int> pending_;
    // Under lock_: the curve whose request is being served, and what is kept until it has been.
    const CHf_Graph* inHand_ = nullptr;
    std::vector<std::shared_ptr<const void>> kept_;
    CSafeObQueue<CPairRecord> queue_;
    std::atomic<bool> run_{true};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread worker_;
};
