#include "platform/Event.h"

void Event::Set() {
    // Notified under the lock: a released waiter may destroy the event as soon as it returns.
    std::lock_guard lock(mutex_);
    signalled_ = true;
    if (manual_) {
        cv_.notify_all();
    } else {
        cv_.notify_one();
    }
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

void Event::Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return signalled_; });
    if (!manual_) signalled_ = false;
}

bool Event::WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, limit, [this] { return signalled_; })) return false;
    if (!manual_) signalled_ = false;
    return true;
}
