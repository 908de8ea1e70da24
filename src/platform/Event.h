#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A signalling event: auto-reset (one waiter released per Set) or manual-reset.
class Event {
  public:
    explicit Event(bool manualReset = false, bool initiallySet = false)
        : manual_(manualReset), signalled_(initiallySet) {}

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // Waits without a limit.
    void Wait();
    // Waits at most `limit`; true when the event was signalled.
    bool WaitFor(std::chrono::milliseconds limit);

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool manual_;
    bool signalled_;
};
