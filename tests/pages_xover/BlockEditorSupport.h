#pragma once

#include <QTest>
#include <chrono>
#include <cstdint>
#include <vector>

#include "XoverFixture.h"
#include "model/xover/TrellOfflineDevice.h"
#include "support/TestDeadline.h"

// Waits, handling posted events, until `done` holds; false at the deadline.
template <class Done>
bool WaitUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + TEST_DEADLINE;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(1);
    }
    return true;
}

// The block editors against the simulator: snapshots of its memory show that an edit reached
// the processor.
class BlockEditorTest : public XoverPageTest {
  protected:
    static constexpr std::size_t IMAGE_WORDS = 0x10000;  // the setup, images and tables
    std::vector<std::uint16_t> Memory() {
        return SimulatorWords(CTrellOfflineDevice::IMAGE_BASE, IMAGE_WORDS);
    }
    // How many words differ between two snapshots.
    static std::size_t Changed(const std::vector<std::uint16_t>& a,
                               const std::vector<std::uint16_t>& b) {
        std::size_t n = 0;
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) n += a[k] != b[k];
        return n;
    }
};
