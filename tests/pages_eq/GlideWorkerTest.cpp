// The glide worker's thread: wakes, a wake during a glide, and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pages_eq/GlideWorker.h"
#include "support/TestDeadline.h"

namespace {

// A glide that the test holds inside until it lets it go, counting the glides begun and ended.
class HeldGlide {
  public:
    void Run() {
        std::unique_lock lock(mutex_);
        ++begun_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ > ended_; });
        ++ended_;
        changed_.notify_all();
    }
    void Release() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    bool WaitBegun(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, TEST_DEADLINE, [&] { return begun_ >= n; });
    }
    bool WaitEnded(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, TEST_DEADLINE, [&] { return ended_ >= n; });
    }
    int Begun() {
        std::lock_guard lock(mutex_);
        return begun_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int begun_ = 0;
    int ended_ = 0;
    int released_ = 0;
};

TEST(GlideWorker, AWakeDuringAGlideIsNotLost) {
    HeldGlide glide;
    CGlideWorker worker;
    worker.Start([&] { glide.Run(); });
    EXPECT_FALSE(worker.IsGliding());
    worker.Wake();
    EXPECT_TRUE(worker.IsGliding()) << "woken: busy before the thread even runs";
    ASSERT_TRUE(glide.WaitBegun(1));
    worker.Wake();  // while the first glide runs
    worker.Wake();  // merged with the one before
    glide.Release();
    ASSERT_TRUE(glide.WaitBegun(2)) << "the second wake runs another glide";
    EXPECT_TRUE(worker.IsGliding());
    glide.Release();
    ASSERT_TRUE(glide.WaitEnded(2));
    worker.Stop();
    EXPECT_EQ(glide.Begun(), 2);
    EXPECT_FALSE(worker.IsGliding());
}

TEST(GlideWorker, StopWaitsForTheGlideInProgress) {
    HeldGlide glide;
    CGlideWorker worker;
    worker.Start([&] { glide.Run(); });
    worker.Wake();
    ASSERT_TRUE(glide.WaitBegun(1));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        worker.Stop();
        stopped = true;
    });
    // Stop cannot return while the glide is held; once released it does, with no new glide.
    EXPECT_FALSE(stopped);
    glide.Release();
    stopper.join();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(glide.WaitEnded(1));
    worker.Wake();  // after Stop: nothing runs
    EXPECT_EQ(glide.Begun(), 1);
}

TEST(GlideWorker, AThrowingGlideEndsOnlyThatGlide) {
    std::atomic<int> runs{0};
    CGlideWorker worker;
    worker.Start([&] {
        ++runs;
        throw std::runtime_error("device gone");
    });
    worker.Wake();
    const auto deadline = std::chrono::steady_clock::now() + TEST_DEADLINE;
    while (worker.IsGliding() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(worker.IsGliding());
    worker.Wake();
    while (runs < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(runs, 2);
}

}  // namespace
