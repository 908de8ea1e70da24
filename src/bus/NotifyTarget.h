#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/MessageTarget.h"

// A window's registration in one of the device manager's lists: the window (not owned) and the
// device classes it follows. The window owns the record and removes it before it is destroyed.
class CNotifyTarget {
  public:
    CNotifyTarget(MessageTarget* window, std::uint16_t mask) : window_(window), mask_(mask) {}

    void Post(std::uint32_t message, WParam wParam, LParam lParam,
              std::shared_ptr<const void> payload = {}) const {
        window_->Post(message, wParam, lParam, std::move(payload));
    }
    MessageTarget* GetWindow() const { return window_; }
    std::uint16_t GetMask() const { return mask_; }
    void SetMask(std::uint16_t mask) { mask_ = mask; }

  private:
    MessageTarget* window_;
    std::uint16_t mask_;
};

// A guarded list of registrations; the newest is notified first. A walk never overlaps an
// addition or a removal.
class CViewList {
  public:
    void AddHead(CNotifyTarget* target);
    // Removing a record that is not in the list changes nothing.
    void Remove(CNotifyTarget* target);
    // Posts to every record whose mask shares a bit with `mask`.
    void Post(std::uint16_t mask, std::uint32_t message, WParam wParam, LParam lParam,
              const std::shared_ptr<const void>& payload = {}) const;
    std::size_t Size() const;

  private:
    mutable std::mutex mutex_;
    std::vector<CNotifyTarget*> targets_;
};
