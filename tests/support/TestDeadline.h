#pragma once

#include <chrono>

// How long a test waits for a condition before it fails. Generous, so that a loaded machine
// never trips it: every wait returns as soon as its condition holds.
inline constexpr std::chrono::milliseconds TEST_DEADLINE{30000};
inline constexpr int TEST_DEADLINE_MS = static_cast<int>(TEST_DEADLINE.count());
