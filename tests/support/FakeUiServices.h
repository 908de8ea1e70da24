#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/UiServices.h"

// Answers message boxes from a script and records what the core showed.
class FakeUiServices : public UiServices {
  public:
    struct Shown {
        std::string text;
        MessageIcon icon;
        bool waited;  // a blocking message box, not a detached one
    };
    struct Progress {
        int lower = 0, upper = 0, step = 0, steps = 0, pos = 0;
        bool open = false;
    };

    struct FileRequest {
        bool save;
        std::string title, filter, extension, name;
    };

    void SetAnswer(MessageResult answer) { answer_ = answer; }
    // The next progress dialogs are aborted by the user as soon as their worker starts.
    void SetAbortProgress(bool abort) { abortProgress_ = abort; }
    // The user confirms the abort of the progress dialog that is running now, if any; from any
    // thread, also while the worker waits for the bus.
    void AbortRunningProgress();
    std::vector<std::string> ProgressCaptions() const;
    // Texts of the small progress windows opened, in order.
    std::vector<std::string> ProgressWindows() const;
    // Captions of the progress windows opened with a caption of their own, in order.
    std::vector<std::string> ProgressWindowCaptions() const;
    // The bar of the progress window opened last.
    Progress WindowProgress() const;
    // What the next file dialogs answer, in order; with none left they are cancelled.
    void QueueFileAnswer(const std::string& path);
    std::vector<FileRequest> FileRequests() const;
    std::vector<Shown> Messages() const;
    // Waits until `count` messages have been shown; false on time-out.
    bool WaitForMessages(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    Progress ScanProgress() const;

    MessageResult MessageBox(const std::string& text, MessageButtons buttons,
                             MessageIcon icon) override;
    void ShowMessage(const std::string& text, MessageIcon icon) override;
    std::unique_ptr<ProgressSink> OpenScanProgress() override;
    // Runs the worker on a thread of its own and waits for it, as the modal dialog does.
    // Cancel when the progress was aborted (at the start or while running).
    MessageResult RunWithThread(const std::string& caption, bool abortAllowed,
                                std::function<void(ProgressTask&)> worker) override;
    std::unique_ptr<ProgressSink> OpenProgressWindow(const std::string& text) override;
    std::unique_ptr<ProgressSink> OpenProgressWindow(const std::string& caption,
                                                     const std::string& text) override;
    std::string ChooseFileToOpen(const std::string& title, const std::string& filter,
                                 const std::string& extension) override;
    std::string ChooseFileToSave(const std::string& title, const std::string& filter,
                                 const std::string& extension, const std::string& name) override;

  private:
    std::string NextFileAnswer(FileRequest request);

    class Sink;
    mutable std::mutex mutex_;
    mutable std::condition_variable shownChanged_;
    MessageResult answer_ = MessageResult::Ok;
    std::vector<Shown> shown_;
    std::vector<std::string> captions_;
    bool abortProgress_ = false;
    std::shared_ptr<ProgressTask> running_;
    std::vector<std::string> windows_;
    std::vector<std::string> windowCaptions_;
    std::deque<std::string> fileAnswers_;
    std::vector<FileRequest> fileRequests_;
    std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();
    std::shared_ptr<Progress> windowProgress_ = std::make_shared<Progress>();
};
