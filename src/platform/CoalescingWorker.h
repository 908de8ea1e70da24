#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that runs the latest job asked for. A job posted while another runs waits for it; a
// job posted while one waits replaces the waiting one, so changes made faster than a job runs
// collapse into the last of them. A job that throws ends only itself.
//
// Threads: Start, Post and Stop are called by the owner (one thread at a time); IsBusy and
// IsRunning from any thread, the running job included. Jobs run on the worker thread and are
// destroyed there.
class CoalescingWorker {
  public:
    using Job = std::function<void()>;

    CoalescingWorker() = default;
    ~CoalescingWorker() { Stop(); }
    CoalescingWorker(const CoalescingWorker&) = delete;
    CoalescingWorker& operator=(const CoalescingWorker&) = delete;

    // Starts the thread; does nothing while it runs. A job posted before runs at once.
    void Start();
    // Hands the thread a job, in place of any that has not yet begun.
    void Post(Job job);
    // From a post until the job that follows it (and any posted meanwhile) has ended.
    bool IsBusy() const;
    // From Start until Stop begins: a long job asks it between steps to end early.
    bool IsRunning() const;
    // Drops the waiting job, lets the running one end and joins the thread. The join is
    // unbounded: a running job may be inside a send, and everything it reaches must outlive it.
    void Stop();

  private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Job pending_;           // under mutex_
    bool posted_ = false;   // under mutex_: pending_ holds a job not yet begun
    bool running_ = false;  // under mutex_: a job is in progress
    bool run_ = false;      // under mutex_
    std::thread thread_;
};
