#include "graph/GraphEngine.h"

#include <chrono>
#include <memory>

#include "graph/Graph.h"

CHf_GraphEngine::CHf_GraphEngine() : worker_([this] { WorkerThread(); }) {}

CHf_GraphEngine::~CHf_GraphEngine() { Stop(); }

void CHf_GraphEngine::RequestUpdate(CHf_Graph* curve) { Request(curve, PENDING_UPDATE); }

void CHf_GraphEngine::RequestGlide(CHf_Graph* curve) { Request(curve, PENDING_GLIDE); }

int CHf_GraphEngine::GetPendingState(CHf_Graph* curve) const {
    std::lock_guard lock(lock_);
    const auto entry = pending_.find(curve);
    return entry == pending_.end() ? PENDING_NONE : entry->second;
}

void CHf_GraphEngine::Cancel(CHf_Graph* curve) {
    if (curve == nullptr) return;
    std::lock_guard lock(lock_);
    const auto entry = pending_.find(curve);
    if (entry != pending_.end() && entry->second != PENDING_NONE) {
        std::unique_ptr<CPairRecord> record(
            queue_.RemoveFirst([curve](const CPairRecord* r) { return r->curve == curve; }));
        entry->second = PENDING_NONE;
    }
    if (inHand_ != curve) curve->GetDoneEvent().Set();
}

bool CHf_GraphEngine::IsInHand(const CHf_Graph* curve) const {
    std::lock_guard lock(lock_);
    return curve != nullptr && inHand_ == curve;
}

void CHf_GraphEngine::KeepUntilServed(std::shared_ptr<const void> keep) {
    {
        std::lock_guard lock(lock_);
        if (inHand_ != nullptr) {
            kept_.push_back(std::move(keep));
            return;
        }
    }
    keep.reset();  // nothing in hand: let go now, outside the lock
}

void CHf_GraphEngine::Request(CHf_Graph* curve, int kind) {
    if (curve == nullptr || !run_) return;
    {
        std::lock_guard lock(lock_);
        int& state = pending_[curve];
        if (state != PENDING_NONE) return;
        auto record = std::make_unique<CPairRecord>(CPairRecord{curve, kind});
        // The queue holds at most one record a curve, far below its limit; a refused record
        // leaves the curve idle rather than pending for good.
        curve->GetDoneEvent().Reset();
        if (!queue_.Push(record.get())) {
            curve->GetDoneEvent().Set();
            return;
        }
        record.release();
        state = kind;
    }
    std::lock_guard wake(wakeMutex_);
    wake_.notify_one();
}

void CHf_GraphEngine::Stop() {
    {
        std::lock_guard wake(wakeMutex_);
        run_ = false;
        wake_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    std::vector<std::shared_ptr<const void>> kept;
    {
        std::lock_guard lock(lock_);
        while (CPairRecord* raw = queue_.Pop()) {
            std::unique_ptr<CPairRecord> record(raw);
            pending_[record->curve] = PENDING_NONE;
            record->curve->GetDoneEvent().Set();
        }
        inHand_ = nullptr;
        kept.swap(kept_);
    }
    // The worker has ended: nothing it served can still need what was kept for it.
}

void CHf_GraphEngine::WorkerThread() {
    while (run_) {
        if (queue_.Peek() == nullptr) {
            std::unique_lock wake(wakeMutex_);
            wake_.wait_for(wake, std::chrono::milliseconds(kIdleWaitMs),
                           [this] { return !run_ || queue_.Peek() != nullptr; });
            continue;
        }
        std::unique_ptr<CPairRecord> record;
        int state = PENDING_NONE;
        {
            std::lock_guard lock(lock_);
            record.reset(queue_.Pop());
            if (!record) continue;
            int& entry = pending_[record->curve];
            state = entry;
            entry = PENDING_NONE;
            inHand_ = record->curve;
        }
        CHf_Graph* curve = record->curve;
        // Update and Glide catch their own failures; this keeps the worker alive regardless.
        try {
            if (state == PENDING_UPDATE) {
                curve->Update();
            } else if (state == PENDING_GLIDE) {
                curve->SetBusy(true);
                curve->Glide();
            }
        } catch (...) {
        }
        curve->SetBusy(false);
        std::vector<std::shared_ptr<const void>> served;
        {
            std::lock_guard lock(lock_);
            inHand_ = nullptr;
            curve->GetDoneEvent().Set();
            // Everything was kept while this request was in hand.
            served.swap(kept_);
        }
        // Let go outside the lock: what goes may be a device.
    }
}
