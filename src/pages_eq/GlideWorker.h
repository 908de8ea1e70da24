#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Event.h"

// The worker thread of a page that glides its filters: each Wake runs the page's glide once on
// the worker. The wake event is manual-reset, so a wake that comes while a glide runs is not
// lost: the next wait returns at once and another glide follows.
//
// Threads: Start, Wake, IsGliding and Stop are called on the page's thread; the glide runs on
// the worker and must read only what the page hands it under a lock, never a widget.
class CGlideWorker {
  public:
    CGlideWorker() = default;
    ~CGlideWorker() { Stop(); }
    CGlideWorker(const CGlideWorker&) = delete;
    CGlideWorker& operator=(const CGlideWorker&) = delete;

    // Starts the thread with the glide to run on each wake. Only the first call acts.
    void Start(std::function<void()> glide);
    void Wake();
    // From a wake until the glide that follows it (and any later one) has ended.
    bool IsGliding() const;
    // Clears the run flag, wakes the thread and joins it. The join is unbounded: a glide in
    // progress is inside a send, and everything that send reaches must outlive it.
    void Stop();

  private:
    void Loop();

    std::function<void()> glide_;
    std::atomic<bool> run_{false};
    Event wake_{true, false};
    mutable std::mutex mutex_;
    bool pending_ = false;  // woken, not yet taken by the worker
    bool running_ = false;  // a glide is in progress
    std::thread thread_;
};
