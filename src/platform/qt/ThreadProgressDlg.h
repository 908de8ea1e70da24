#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ProgressTask.h"
#include "platform/UiServices.h"

class QLabel;
class QProgressBar;
class QPushButton;
class MessagePresenter;

// The modal progress dialog of long transfers: a status line, a bar and a confirmed abort,
// over a worker running on its own thread. The worker talks to it only through the shared
// ProgressTask.
class CThreadProgressDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int ABORT_WAITS = 6;
    static constexpr std::chrono::milliseconds ABORT_WAIT{1000};
    static constexpr std::chrono::milliseconds TICK{250};

    // `confirm` asks the abort question; the product's presenter shows a message box.
    CThreadProgressDlg(std::shared_ptr<ProgressTask> task, const std::string& caption,
                       bool abortAllowed, MessagePresenter& confirm, QWidget* parent = nullptr);
    ~CThreadProgressDlg() override;

    // Starts the worker and runs the dialog modally: Accepted when the worker finished,
    // Rejected after an abort.
    int RunWithThread(std::function<void(ProgressTask&)> worker);

    QLabel* StatusLabel() const { return status_; }
    QProgressBar* Bar() const { return bar_; }
    QPushButton* AbortButton() const { return abort_; }
    bool IsTimerActive() const { return timer_.isActive(); }

  public slots:
    // The abort button and the dialog's cancel (Escape, close box).
    void reject() override;

  private:
    void OnProgressStart();
    void OnTick();
    void Finish(int result);

    std::shared_ptr<ProgressTask> task_;
    MessagePresenter& confirm_;
    QLabel* status_;
    QProgressBar* bar_;
    QPushButton* abort_;
    QTimer timer_;
    std::thread worker_;
    bool running_ = false;
};
