#pragma once

#include <functional>
#include <vector>

// Holds back what would put a device question (the firmware check's boxes) over the lock
// screen: while the screen is locked such work waits, and it runs in order once the screen is
// unlocked. GUI thread only.
class CDeviceQuestionGate {
  public:
    bool IsLocked() const { return locked_; }
    // Unlocking runs the work that waited, in the order it came.
    void SetLocked(bool locked);
    // Runs `work` now, or once unlocked.
    void Run(std::function<void()> work);

  private:
    bool locked_ = false;
    std::vector<std::function<void()>> waiting_;
};
