#pragma once

#include "bus/System.h"

// Pauses the device manager's polling for a long transfer and resumes it on every way out,
// exceptions included. A pause inside another one leaves polling off: only the outermost
// resumes it, so a nested transfer never restarts polling under an outer one.
class PollingPause {
  public:
    explicit PollingPause(CSystem* system)
        : system_(system), resume_(system != nullptr && system->IsStatusPolling()) {
        if (system_) system_->SetPolling(false);
    }
    ~PollingPause() {
        if (resume_) system_->SetPolling(true);
    }
    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;

  private:
    CSystem* system_;
    bool resume_;
};
