#pragma once

#include <chrono>
#include <condition_variable>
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
        int lower = 0, upper = 0, step = 0, steps = 0;
        bool open = false;
    };

    void SetAnswer(MessageResult answer) { answer_ = answer; }
    // The next progress dialogs are aborted by the user as soon as their worker starts.
    void SetAbortProgress(bool abort) { abortProgress_ = abort; }
    std::vector<std::string> ProgressCaptions() const;
    std::vector<Shown> Messages() const;
    // Waits until `count` messages have been shown; false on time-out.
    bool WaitForMessages(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    Progress ScanProgress() const;

    MessageResult MessageBox(const std::string& text, MessageButtons buttons,
                             MessageIcon icon) override;
    void ShowMessage(const std::string& text, MessageIcon icon) override;
    std::unique_ptr<ProgressSink> OpenScanProgress() override;
    // Runs the worker on a thread of its own and waits for it, as the modal dialog does.
    MessageResult RunWithThread(const std::string& caption, bool abortAllowed,
                                std::function<void(ProgressTask&)> worker) override;

private:
    class Sink;
    mutable std::mutex mutex_;
    mutable std::condition_variable shownChanged_;
    MessageResult answer_ = MessageResult::Ok;
    std::vector<Shown> shown_;
    std::vector<std::string> captions_;
    bool abortProgress_ = false;
    std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();
};
