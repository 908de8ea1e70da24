/*
 * Runs CThreadProgressDlg with small worker functions and checks how it ends: through the worker's
 * start and done signals, a confirmed abort, an exception, or a worker that does not react. Dialog
 * and worker meet in a shared ProgressTask. RunWithThread keeps the test inside the dialog until
 * it closes, so the user's actions are queued beforehand as timers. A presenter with a preset
 * answer replaces the question box and records what was asked.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>

#include "platform/qt/MessagePresenter.h"
#include "platform/qt/ThreadProgressDlg.h"
#include "support/TestDeadline.h"

namespace {

class AnsweringPresenter : public MessagePresenter {
  public:
    MessageResult Ask(const QString& text, MessageButtons, MessageIcon) override {
        questions.push_back(text);
        return answer;
    }
    void Show(const QString&, MessageIcon) override {}
    MessageResult answer = MessageResult::Yes;
    std::vector<QString> questions;
};

class ProgressDialog : public ::testing::Test {
  protected:
    // Shared ownership lets a worker that outlives the dialog go on using the task.
    std::shared_ptr<ProgressTask> task_ = std::make_shared<ProgressTask>();
    AnsweringPresenter presenter_;
};

TEST_F(ProgressDialog, FinishedWorkerClosesTheDialogWithOk) {
    CThreadProgressDlg dialog(task_, "Backup", true, presenter_);
    // Written on the worker thread and read on this one.
    std::atomic<bool> sawAbort = false;
    const int result = dialog.RunWithThread([&](ProgressTask& task) {
        task.SetStatusText("Reading presets");
        task.Start();
        task.Bar().SetRange(0, 4);
        task.Bar().SetPos(3);
        sawAbort = task.IsAbortRequested();
        task.SetDone();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.windowTitle(), "Backup");
    EXPECT_EQ(dialog.StatusLabel()->text(), "Reading presets");
    EXPECT_FALSE(sawAbort);
    EXPECT_TRUE(presenter_.questions.empty());
}

TEST_F(ProgressDialog, DoneBeforeStartKeepsTheDialogOpenUntilStart) {
    CThreadProgressDlg dialog(task_, "Restore", true, presenter_);
    Event release;
    bool openWhileWaiting = false;
    bool timerWhileWaiting = true;
    // Fires inside the dialog's loop while the worker is blocked between SetDone and Start, so it
    // sees the dialog with done set and start missing. Only then is the worker let go on.
    QTimer::singleShot(600, &dialog, [&] {
        openWhileWaiting = dialog.isVisible();
        timerWhileWaiting = dialog.IsTimerActive();
        release.Set();
    });
    const int result = dialog.RunWithThread([&](ProgressTask& task) {
        task.SetDone();
        release.Wait();
        task.Start();
    });
    EXPECT_TRUE(openWhileWaiting);
    EXPECT_FALSE(timerWhileWaiting);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(ProgressDialog, AnsweringNoLetsTheTransferContinue) {
    presenter_.answer = MessageResult::No;
    CThreadProgressDlg dialog(task_, "Dump", true, presenter_);
    Event asked;
    // reject() comes back after the presenter has answered, so the worker looks at the abort flag
    // only once the No has been given.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.reject();
        asked.Set();
    });
    std::atomic<bool> sawAbort = false;
    const int result = dialog.RunWithThread([&](ProgressTask& task) {
        task.Start();
        asked.Wait();
        sawAbort = task.IsAbortRequested();
        task.SetDone();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(presenter_.questions.size(), 1u);
    EXPECT_EQ(presenter_.questions[0], "Are you sure you want to abort the firmware update?");
    EXPECT_FALSE(sawAbort);
}

TEST_F(ProgressDialog, ConfirmedAbortStopsTheWorkerAndCancels) {
    CThreadProgressDlg dialog(task_, "Upload", true, presenter_);
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    std::atomic<int> steps = 0;
    const int result = dialog.RunWithThread([&](ProgressTask& task) {
        task.Start();
        // Nothing but the abort request ends this loop. The worker never calls SetDone, so
        // Finished is set by its return alone.
        while (!task.IsAbortRequested()) {
            ++steps;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(task_->Finished().IsSet());
}

TEST_F(ProgressDialog, AbortIsRefusedWhenNotAllowed) {
    CThreadProgressDlg dialog(task_, "Download", false, presenter_);
    EXPECT_FALSE(dialog.AbortButton()->isEnabled());
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    const int result = dialog.RunWithThread([](ProgressTask& task) {
        task.Start();
        task.SetDone();
    });
    // The refused reject() asks nothing and leaves the run to end with the worker's own done
    // signal.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(presenter_.questions.empty());
}

TEST_F(ProgressDialog, WorkerThatThrowsStillClosesTheDialog) {
    CThreadProgressDlg dialog(task_, "Backup", true, presenter_);
    const int result =
        dialog.RunWithThread([](ProgressTask&) { throw std::runtime_error("disk full"); });
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(ProgressDialog, UnresponsiveWorkerIsLeftAfterSixWaitsAndNeverTouchesTheGoneDialog) {
    // Outlives the dialog's scope, because the worker is still waiting on it after the dialog is
    // gone.
    Event release;
    {
        CThreadProgressDlg dialog(task_, "Upload", true, presenter_);
        QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
        const int result = dialog.RunWithThread([&](ProgressTask& task) {
            task.Start();
            release.Wait();  // ignores the abort
            task.Bar().StepIt();
            task.SetStatusText("late");
            task.Start();
        });
        EXPECT_EQ(result, QDialog::Rejected);
        // RunWithThread has returned while the worker is still blocked.
        EXPECT_FALSE(task_->Finished().IsSet());
    }
    release.Set();
    // Waiting here also keeps release alive until the worker is through with it. Its late calls
    // reach only the task, whose text shows that they ran.
    EXPECT_TRUE(task_->Finished().WaitFor(TEST_DEADLINE));
    EXPECT_EQ(task_->GetStatusText(), "late");
}

}  // namespace
