/*
 * Keeps posted messages in order until Clear, so that tests can read them as copies, count them by
 * id or wait for them while other threads still post.
 */
#include "support/RecordingTarget.h"

void RecordingTarget::Post(const PostedMessage& message) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    arrived_.notify_all();
}

std::vector<PostedMessage> RecordingTarget::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<PostedMessage> RecordingTarget::Messages(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    std::vector<PostedMessage> found;
    for (const auto& m : messages_) {
        if (m.message == id) found.push_back(m);
    }
    return found;
}

std::size_t RecordingTarget::Count(std::uint32_t id) const { return Messages(id).size(); }

bool RecordingTarget::WaitFor(std::uint32_t id, std::size_t count,
                              std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Recounts the whole list at each wake-up, so messages posted before the call count too.
    return arrived_.wait_for(lock, limit, [&] {
        std::size_t n = 0;
        for (const auto& m : messages_) n += m.message == id;
        return n >= count;
    });
}

// Also resets what WaitFor sees, so a later wait counts only new messages.
void RecordingTarget::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}
