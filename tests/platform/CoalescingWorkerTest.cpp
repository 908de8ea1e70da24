// The coalescing worker: the latest job runs, a post during a job is not lost, stopping waits
// for the job in progress and drops the one waiting, and a throwing job ends only itself.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/CoalescingWorker.h"
#include "platform/Event.h"
#include "support/TestDeadline.h"

namespace {

// Jobs that the test holds inside until it lets them go, recording which ran, in order.
class HeldJobs {
  public:
    CoalescingWorker::Job Make(int id) {
        return [this, id] { Run(id); };
    }
    void Release() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    bool WaitBegun(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, TEST_DEADLINE, [&] { return begun_.size() >= n; });
    }
    bool WaitEnded(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, TEST_DEADLINE, [&] { return ended_ >= n; });
    }
    std::vector<int> Begun() {
        std::lock_guard lock(mutex_);
        return begun_;
    }

  private:
    void Run(int id) {
        std::unique_lock lock(mutex_);
        begun_.push_back(id);
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ > ended_; });
        ++ended_;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> begun_;
    int ended_ = 0;
    int released_ = 0;
};

TEST(CoalescingWorker, APostDuringAJobIsNotLost) {
    HeldJobs jobs;
    CoalescingWorker worker;
    worker.Start();
    EXPECT_FALSE(worker.IsBusy());
    worker.Post(jobs.Make(1));
    EXPECT_TRUE(worker.IsBusy()) << "posted: busy before the thread even runs";
    ASSERT_TRUE(jobs.WaitBegun(1));
    worker.Post(jobs.Make(2));  // while the first job runs
    worker.Post(jobs.Make(2));  // merged with the one before
    jobs.Release();
    ASSERT_TRUE(jobs.WaitBegun(2)) << "the post during the job runs another";
    EXPECT_TRUE(worker.IsBusy());
    jobs.Release();
    ASSERT_TRUE(jobs.WaitEnded(2));
    worker.Stop();
    EXPECT_EQ(jobs.Begun(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(worker.IsBusy());
}

TEST(CoalescingWorker, OnlyTheLatestOfThePostsMadeDuringAJobRuns) {
    HeldJobs jobs;
    CoalescingWorker worker;
    worker.Start();
    worker.Post(jobs.Make(1));
    ASSERT_TRUE(jobs.WaitBegun(1));
    for (int id = 2; id <= 5; ++id) worker.Post(jobs.Make(id));
    jobs.Release();
    ASSERT_TRUE(jobs.WaitBegun(2));
    jobs.Release();
    ASSERT_TRUE(jobs.WaitEnded(2));
    ASSERT_TRUE(Eventually([&] { return !worker.IsBusy(); }));
    EXPECT_EQ(jobs.Begun(), (std::vector<int>{1, 5})) << "2 to 4 were superseded";
}

TEST(CoalescingWorker, AJobPostedBeforeTheStartRunsOnceStarted) {
    std::atomic<int> runs{0};
    Event done{false, false};
    CoalescingWorker worker;
    worker.Post([&] {
        ++runs;
        done.Set();
    });
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_FALSE(worker.IsRunning());
    worker.Start();
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(done.WaitFor(TEST_DEADLINE));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(runs.load(), 1);
}

TEST(CoalescingWorker, StopWaitsForTheJobInProgress) {
    HeldJobs jobs;
    CoalescingWorker worker;
    worker.Start();
    worker.Post(jobs.Make(1));
    ASSERT_TRUE(jobs.WaitBegun(1));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        worker.Stop();
        stopped = true;
    });
    // Stop has begun, yet cannot return while the job is held; once released it does.
    ASSERT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
    EXPECT_FALSE(stopped);
    jobs.Release();
    stopper.join();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(jobs.WaitEnded(1));
    worker.Post(jobs.Make(2));  // after Stop: nothing runs
    EXPECT_EQ(jobs.Begun(), (std::vector<int>{1}));
}

TEST(CoalescingWorker, StopWhileBusyDropsTheWaitingJobAndWhatItHolds) {
    HeldJobs jobs;
    CoalescingWorker worker;
    worker.Start();
    worker.Post(jobs.Make(1));
    ASSERT_TRUE(jobs.WaitBegun(1));
    // The job a running one keeps waiting holds something (a device, say) that must be let go.
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    std::atomic<bool> ran{false};
    worker.Post([&ran, held] { ran = true; });
    held.reset();
    EXPECT_FALSE(watch.expired()) << "kept by the waiting job";
    std::atomic<bool> stopping{false};
    std::thread stopper([&] {
        stopping = true;
        worker.Stop();
    });
    ASSERT_TRUE(Eventually([&] { return stopping.load() && !worker.IsRunning(); }));
    EXPECT_TRUE(worker.IsBusy()) << "the held job is still in progress";
    jobs.Release();
    stopper.join();
    EXPECT_FALSE(ran) << "the waiting job never runs";
    EXPECT_TRUE(watch.expired()) << "and what it held is let go";
    EXPECT_FALSE(worker.IsBusy());
}

TEST(CoalescingWorker, AJobThatThrowsEndsOnlyItself) {
    std::atomic<int> runs{0};
    CoalescingWorker worker;
    worker.Start();
    const auto throwing = [&] {
        ++runs;
        throw std::runtime_error("device gone");
    };
    worker.Post(throwing);
    ASSERT_TRUE(Eventually([&] { return !worker.IsBusy(); }));
    EXPECT_EQ(runs, 1);
    // Nor does a throw of something that is no exception class end the thread.
    worker.Post([&] {
        ++runs;
        throw 42;
    });
    ASSERT_TRUE(Eventually([&] { return runs == 2 && !worker.IsBusy(); }));
    worker.Post(throwing);
    ASSERT_TRUE(Eventually([&] { return runs == 3; }));
    EXPECT_TRUE(worker.IsRunning());
}

TEST(CoalescingWorker, ARunningJobSeesTheStopAndCanEndEarly) {
    // A long job (a glide) asks IsRunning between its steps.
    std::atomic<int> steps{0};
    std::atomic<bool> stepping{false};
    CoalescingWorker worker;
    worker.Start();
    worker.Post([&] {
        stepping = true;
        while (worker.IsRunning()) {
            ++steps;
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE(Eventually([&] { return stepping.load(); }));
    worker.Stop();  // returns only because the job ends when it sees the stop
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_GT(steps.load(), 0);
}

}  // namespace
