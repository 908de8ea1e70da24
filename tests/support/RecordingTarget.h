#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/MessageTarget.h"

// A window stand-in that records every posted message and lets a test wait for one.
class RecordingTarget : public MessageTarget {
  public:
    void Post(const PostedMessage& message) override;
    using MessageTarget::Post;

    std::vector<PostedMessage> Messages() const;
    std::vector<PostedMessage> Messages(std::uint32_t id) const;
    std::size_t Count(std::uint32_t id) const;
    // Waits until `count` messages of this id have arrived; false on time-out.
    bool WaitFor(std::uint32_t id, std::size_t count = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<PostedMessage> messages_;
};
