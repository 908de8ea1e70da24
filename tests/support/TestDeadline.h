#pragma once

#include <chrono>
#include <functional>
#include <thread>

// How long a test waits for a condition before it fails. Generous, so that a loaded machine
// never trips it: every wait returns as soon as its condition holds.
inline constexpr std::chrono::milliseconds TEST_DEADLINE{30000};
inline constexpr int TEST_DEADLINE_MS = static_cast<int>(TEST_DEADLINE.count());

// Waits until `done` holds without running any event loop (what is posted to windows stays
// queued); false once the test deadline has passed.
inline bool Eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + TEST_DEADLINE;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
