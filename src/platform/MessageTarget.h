#pragma once

#include <cstdint>
#include <memory>

using WParam = std::uintptr_t;
using LParam = std::intptr_t;

// A private window message on its way to a window. `payload` keeps alive what lParam points
// at (the copy of a live-data reply) until the receiver has handled the message.
struct PostedMessage {
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::shared_ptr<const void> payload;
};

// A window as the core sees it: something that accepts posted messages. Posting is
// asynchronous, thread-safe and keeps the order of one sender's messages; it never blocks on
// the receiver.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual void Post(const PostedMessage& message) = 0;

    void Post(std::uint32_t message, WParam wParam, LParam lParam,
              std::shared_ptr<const void> payload = {}) {
        Post(PostedMessage{message, wParam, lParam, std::move(payload)});
    }
};
