#pragma once

#include <vector>

#include "controls/RepeatTimer.h"

// An auto-repeat timer that the test fires by hand: it records every interval it is started
// with, so the cadence is checked without waiting.
class ManualRepeatTimer : public RepeatTimer {
  public:
    void Start(int intervalMs) override {
        running = true;
        starts.push_back(intervalMs);
    }
    void Stop() override { running = false; }
    // One expiry; a stopped timer does not fire.
    void Fire() {
        if (running) {
            running = false;
            Tick();
        }
    }

    bool running = false;
    std::vector<int> starts;
};
