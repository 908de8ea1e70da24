/*
 * Stands in for the user interface: dialogs return preset answers without a user, and what was
 * shown or asked is recorded for a test to read. The queries return copies taken under mutex_, so
 * a test can look while another thread shows messages or moves a bar. Bars are Sink objects that
 * write into one of two shared records, one for the scan and one for progress windows.
 * RunWithThread blocks its caller until the worker ends, so an abort during the run has to come
 * from another thread or the worker itself.
 */
#include "support/FakeUiServices.h"

#include <thread>

// Writes bar updates into a record that its owner shares, so the last state can still be read
// after the bar is gone. The mutex is only referenced, so a sink must not outlive the
// FakeUiServices that made it.
class FakeUiServices::Sink : public ProgressSink {
  public:
    Sink(std::mutex& mutex, std::shared_ptr<Progress> progress)
        : mutex_(mutex), progress_(std::move(progress)) {
        std::lock_guard lock(mutex_);
        *progress_ = Progress{};
        progress_->open = true;
    }
    ~Sink() override {
        std::lock_guard lock(mutex_);
        progress_->open = false;
    }
    void SetRange(int lower, int upper) override {
        std::lock_guard lock(mutex_);
        progress_->lower = lower;
        progress_->upper = upper;
    }
    void SetPos(int position) override {
        std::lock_guard lock(mutex_);
        progress_->pos = position;
    }
    void SetStep(int step) override {
        std::lock_guard lock(mutex_);
        progress_->step = step;
    }
    void StepIt() override {
        std::lock_guard lock(mutex_);
        ++progress_->steps;
    }
    void SetText(const std::string&) override {}

  private:
    std::mutex& mutex_;
    std::shared_ptr<Progress> progress_;
};

std::vector<FakeUiServices::Shown> FakeUiServices::Messages() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

FakeUiServices::Progress FakeUiServices::ScanProgress() const {
    std::lock_guard lock(mutex_);
    return *progress_;
}

bool FakeUiServices::WaitForMessages(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate is tested before the first wait, so messages shown earlier count too: with
    // three shown, waiting for two returns true at once.
    return shownChanged_.wait_for(lock, limit, [&] { return shown_.size() >= count; });
}

MessageResult FakeUiServices::MessageBox(const std::string& text, MessageButtons /*buttons*/,
                                         MessageIcon icon) {
    {
        std::lock_guard lock(mutex_);
        shown_.push_back({text, icon, true});
    }
    shownChanged_.notify_all();
    return answer_;
}

void FakeUiServices::ShowMessage(const std::string& text, MessageIcon icon) {
    {
        std::lock_guard lock(mutex_);
        shown_.push_back({text, icon, false});
    }
    shownChanged_.notify_all();
}

std::unique_ptr<ProgressSink> FakeUiServices::OpenScanProgress() {
    return std::make_unique<Sink>(mutex_, progress_);
}

std::vector<std::string> FakeUiServices::ProgressCaptions() const {
    std::lock_guard lock(mutex_);
    return captions_;
}

MessageResult FakeUiServices::RunWithThread(const std::string& caption, bool abortAllowed,
                                            std::function<void(ProgressTask&)> worker) {
    auto task = std::make_shared<ProgressTask>();
    {
        std::lock_guard lock(mutex_);
        captions_.push_back(caption);
        // Requested before the thread starts, so the worker finds the abort already set. A dialog
        // that does not allow aborting ignores the script.
        if (abortProgress_ && abortAllowed) task->RequestAbort();
        running_ = task;
    }
    std::thread runner([&] { RunProgressWorker(*task, worker); });
    // The lambda holds references to task and worker, so the thread must end before this function
    // returns.
    runner.join();
    {
        std::lock_guard lock(mutex_);
        running_.reset();
    }
    return task->IsAbortRequested() ? MessageResult::Cancel : MessageResult::Ok;
}

void FakeUiServices::AbortRunningProgress() {
    // The copied pointer keeps the task alive even if RunWithThread finishes and drops its own
    // before the request is made.
    std::shared_ptr<ProgressTask> task;
    {
        std::lock_guard lock(mutex_);
        task = running_;
    }
    // Outside our lock: the task's bar may call back into this object under the task's lock.
    if (task) task->RequestAbort();
}

std::unique_ptr<ProgressSink> FakeUiServices::OpenProgressWindow(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        windows_.push_back(text);
    }
    return std::make_unique<Sink>(mutex_, windowProgress_);
}

std::unique_ptr<ProgressSink> FakeUiServices::OpenProgressWindow(const std::string& caption,
                                                                 const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        windowCaptions_.push_back(caption);
    }
    // Called after the lock is released, since the other overload takes the same non-recursive
    // mutex.
    return OpenProgressWindow(text);
}

std::vector<std::string> FakeUiServices::ProgressWindowCaptions() const {
    std::lock_guard lock(mutex_);
    return windowCaptions_;
}

FakeUiServices::Progress FakeUiServices::WindowProgress() const {
    std::lock_guard lock(mutex_);
    return *windowProgress_;
}

std::vector<std::string> FakeUiServices::ProgressWindows() const {
    std::lock_guard lock(mutex_);
    return windows_;
}

void FakeUiServices::QueueFileAnswer(const std::string& path) {
    std::lock_guard lock(mutex_);
    fileAnswers_.push_back(path);
}

std::vector<FakeUiServices::FileRequest> FakeUiServices::FileRequests() const {
    std::lock_guard lock(mutex_);
    return fileRequests_;
}

std::string FakeUiServices::NextFileAnswer(FileRequest request) {
    std::lock_guard lock(mutex_);
    // Recorded even when no answer is left: with one path queued and two dialogs, the second gets
    // an empty path but both requests are listed.
    fileRequests_.push_back(std::move(request));
    if (fileAnswers_.empty()) return {};
    std::string answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer;
}

std::string FakeUiServices::ChooseFileToOpen(const std::string& title, const std::string& filter,
                                             const std::string& extension) {
    return NextFileAnswer({false, title, filter, extension, {}});
}

std::string FakeUiServices::ChooseFileToSave(const std::string& title, const std::string& filter,
                                             const std::string& extension,
                                             const std::string& name) {
    return NextFileAnswer({true, title, filter, extension, name});
}
