#include "platform/CoalescingWorker.h"

#include <utility>

void CoalescingWorker::Start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        run_ = true;
    }
    thread_ = std::thread([this] { Loop(); });
}

void CoalescingWorker::Post(Job job) {
    Job replaced;
    {
        std::lock_guard lock(mutex_);
        replaced = std::exchange(pending_, std::move(job));
        posted_ = true;
    }
    wake_.notify_one();
    // The job replaced goes here, outside the lock: what it holds may be the last of a device.
}

bool CoalescingWorker::IsBusy() const {
    std::lock_guard lock(mutex_);
    return posted_ || running_;
}

bool CoalescingWorker::IsRunning() const {
    std::lock_guard lock(mutex_);
    return run_;
}

void CoalescingWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        run_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    Job dropped;
    {
        std::lock_guard lock(mutex_);
        dropped = std::exchange(pending_, nullptr);
        posted_ = false;
    }
}

void CoalescingWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !run_ || posted_; });
        if (!run_) return;
        Job job = std::exchange(pending_, nullptr);
        posted_ = false;
        running_ = true;
        lock.unlock();
        try {
            if (job) job();
        } catch (...) {
            // A worker thread never lets an exception out; the job's owner sees its effect (a
            // lost device, a failed send) and the next post tries again.
        }
        job = nullptr;
        lock.lock();
        running_ = false;
    }
}
