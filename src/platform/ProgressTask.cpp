/*
 * Passes state between a worker and its dialog through flags, a status text and an optional bar,
 * all guarded by one mutex. The worker's bar calls go through a proxy that forwards them while a
 * bar is attached and drops them otherwise. RunProgressWorker wraps the worker and then sets done,
 * started and finished, in that order.
 */
#include "platform/ProgressTask.h"

void ProgressTask::SetStatusText(const std::string& text) {
    std::lock_guard lock(mutex_);
    status_ = text;
}

void ProgressTask::Start() {
    std::lock_guard lock(mutex_);
    started_ = true;
    // Runs under the non-recursive lock, so the handler must not call back into this task's
    // locking methods: it would deadlock. It can run twice, since RunProgressWorker calls Start
    // again after the worker.
    if (onStart_) onStart_();
}

bool ProgressTask::IsAbortRequested() const {
    std::lock_guard lock(mutex_);
    return abortRequested_;
}

void ProgressTask::SetDone() {
    std::lock_guard lock(mutex_);
    done_ = true;
}

std::string ProgressTask::GetStatusText() const {
    std::lock_guard lock(mutex_);
    return status_;
}

bool ProgressTask::IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool ProgressTask::IsStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void ProgressTask::RequestAbort() {
    std::lock_guard lock(mutex_);
    abortRequested_ = true;
}

void ProgressTask::Attach(std::unique_ptr<ProgressSink> bar, std::function<void()> onStart) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(bar);
    onStart_ = std::move(onStart);
}

// Waits for a bar call or start handler in progress; once it returns, neither is called again
// unless something is attached anew.
void ProgressTask::Detach() {
    std::lock_guard lock(mutex_);
    sink_.reset();
    onStart_ = nullptr;
}

template <typename Call>
void ProgressTask::BarProxy::Forward(Call call) {
    std::lock_guard lock(task_.mutex_);
    if (task_.sink_) call(*task_.sink_);
}

void ProgressTask::BarProxy::SetRange(int lower, int upper) {
    Forward([&](ProgressSink& s) { s.SetRange(lower, upper); });
}
void ProgressTask::BarProxy::SetPos(int position) {
    Forward([&](ProgressSink& s) { s.SetPos(position); });
}
void ProgressTask::BarProxy::SetStep(int step) {
    Forward([&](ProgressSink& s) { s.SetStep(step); });
}
void ProgressTask::BarProxy::StepIt() {
    Forward([](ProgressSink& s) { s.StepIt(); });
}
void ProgressTask::BarProxy::SetText(const std::string& text) {
    Forward([&](ProgressSink& s) { s.SetText(text); });
}

void RunProgressWorker(ProgressTask& task, const std::function<void(ProgressTask&)>& worker) {
    try {
        worker(task);
    } catch (...) {
        // A worker reports its own failures; one that throws still ends the dialog.
    }
    task.SetDone();
    // The dialog closes on its timer, which only runs once started.
    task.Start();
    // Last, so a thread released by it finds done and started already set.
    task.Finished().Set();
}
