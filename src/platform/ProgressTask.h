#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Event.h"
#include "platform/ProgressSink.h"

// What a long transfer's worker shares with its modal progress dialog: status text, the done
// and abort flags, the bar, and the start signal. Both sides hold it, so it stays valid for a
// worker that outlives a dialog closed after an abort.
//
// Threads: the worker sets the text, drives the bar, polls for an abort and sets done; the
// dialog reads them on its GUI-thread timer. The dialog detaches its bar and start handler
// before it goes; every call to them is made under the task's lock, so none meets a closing
// dialog.
class ProgressTask {
  public:
    explicit ProgressTask(void* context = nullptr) : context_(context) {}
    ProgressTask(const ProgressTask&) = delete;
    ProgressTask& operator=(const ProgressTask&) = delete;

    // The object the worker works on.
    void* GetContext() const { return context_; }

    // Worker side.
    void SetStatusText(const std::string& text);
    // Tells the dialog to start showing progress (its display timer).
    void Start();
    // The dialog's bar; a no-op once the dialog has gone.
    ProgressSink& Bar() { return bar_; }
    bool IsAbortRequested() const;
    void SetDone();

    // Dialog side.
    std::string GetStatusText() const;
    bool IsDone() const;
    bool IsStarted() const;
    void RequestAbort();
    void Attach(std::unique_ptr<ProgressSink> bar, std::function<void()> onStart);
    void Detach();

    // Runner side: set when the worker function has returned, whatever the way.
    Event& Finished() { return finished_; }

  private:
    // Forwards to the attached bar under the task's lock.
    class BarProxy : public ProgressSink {
      public:
        explicit BarProxy(ProgressTask& task) : task_(task) {}
        void SetRange(int lower, int upper) override;
        void SetPos(int position) override;
        void SetStep(int step) override;
        void StepIt() override;
        void SetText(const std::string& text) override;

      private:
        template <typename Call>
        void Forward(Call call);
        ProgressTask& task_;
    };

    void* context_;
    mutable std::mutex mutex_;
    std::string status_;
    bool done_ = false;
    bool started_ = false;
    bool abortRequested_ = false;
    std::unique_ptr<ProgressSink> sink_;
    std::function<void()> onStart_;
    BarProxy bar_{*this};
    Event finished_{true};
};

// Runs `worker` on the task so that nothing escapes it and the task is marked done and
// finished however it ends; what a dialog's worker thread executes.
void RunProgressWorker(ProgressTask& task, const std::function<void(ProgressTask&)>& worker);
