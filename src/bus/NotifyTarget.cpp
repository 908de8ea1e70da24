/*
 * Keeps registrations under one mutex and passes messages to those whose mask matches. The mutex
 * is held for the whole walk, so Remove waits for a running one, and a record added once can be
 * destroyed when it returns.
 */
#include "bus/NotifyTarget.h"

#include <algorithm>

void CViewList::AddHead(CNotifyTarget* target) {
    std::lock_guard lock(mutex_);
    targets_.insert(targets_.begin(), target);
}

void CViewList::Remove(CNotifyTarget* target) {
    std::lock_guard lock(mutex_);
    auto it = std::find(targets_.begin(), targets_.end(), target);
    if (it != targets_.end()) targets_.erase(it);
}

void CViewList::Post(std::uint16_t mask, std::uint32_t message, WParam wParam, LParam lParam,
                     const std::shared_ptr<const void>& payload) const {
    std::lock_guard lock(mutex_);
    for (const CNotifyTarget* target : targets_) {
        if (target->GetMask() & mask) target->Post(message, wParam, lParam, payload);
    }
}

std::size_t CViewList::Size() const {
    std::lock_guard lock(mutex_);
    return targets_.size();
}
