#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

// First-in-first-out queue of object pointers under one lock, at most 256 entries. The queue
// does not own what it holds.
template <typename T>
class CSafeObQueue {
  public:
    static constexpr std::size_t MAX_ENTRIES = 256;

    // False when the queue is full and the object was not queued.
    bool Push(T* object) {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= MAX_ENTRIES) return false;
        entries_.push_back(object);
        return true;
    }
    // The oldest entry, or nullptr.
    T* Peek() const {
        std::lock_guard lock(mutex_);
        return entries_.empty() ? nullptr : entries_.front();
    }
    // Removes and returns the oldest entry, or nullptr.
    T* Pop() {
        std::lock_guard lock(mutex_);
        if (entries_.empty()) return nullptr;
        T* object = entries_.front();
        entries_.pop_front();
        return object;
    }
    // Removes and returns the oldest entry for which `match` holds, or nullptr.
    template <typename Match>
    T* RemoveFirst(Match match) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!match(*it)) continue;
            T* object = *it;
            entries_.erase(it);
            return object;
        }
        return nullptr;
    }
    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<T*> entries_;
};
