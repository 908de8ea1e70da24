#include "app/DeviceQuestionGate.h"

#include <utility>

void CDeviceQuestionGate::SetLocked(bool locked) {
    locked_ = locked;
    // Work run here may lock again (a question box is modal): what is left waits again.
    while (!locked_ && !waiting_.empty()) {
        std::function<void()> work = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        work();
    }
}

void CDeviceQuestionGate::Run(std::function<void()> work) {
    if (locked_) {
        waiting_.push_back(std::move(work));
    } else {
        work();
    }
}
