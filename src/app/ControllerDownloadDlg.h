#pragma once

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bus/ControllerDownload.h"

class CSystem;
class QLabel;
class QProgressBar;
class QPushButton;

// The controller firmware download: takes the line from the bus, runs the bootloader download
// on a worker of its own, shows its progress and gives the line back to the bus however the
// download ended. GUI thread only, apart from the worker.
class CControllerDownloadDlg : public QDialog {
  public:
    static constexpr const char* CAPTION = "Firmware update - main controller";
    static constexpr const char* ABORT_QUESTION =
        "Are you sure you want to abort the firmware update?";
    static constexpr int STATUS_ID = 1126;
    static constexpr int PROGRESS_ID = 1045;
    static constexpr auto TIMER_PERIOD = std::chrono::milliseconds(250);

    CControllerDownloadDlg(CSystem* system, QWidget* parent = nullptr, DownloadTiming timing = {});
    // A download still running is aborted and its worker joined; the bus gets its line back.
    ~CControllerDownloadDlg() override;

    // "Download firmware".
    void OnDownload();
    // Shows the worker's progress; closes the dialog once it has ended.
    void OnTimer();
    // "Abort", Escape and the close box: asks, then aborts and closes.
    void reject() override;

    bool IsRunning() const { return running_; }
    QString GetStatusText() const;
    int GetProgress() const;

  private:
    // Joins the worker and gives the line back to the bus.
    void EndDownload();

    CSystem* system_;
    DownloadTiming timing_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* download_;
    QPushButton* abort_;
    QTimer timer_;
    std::string portName_;
    std::unique_ptr<CControllerDownload> worker_;
    std::thread thread_;
    std::atomic<bool> done_ = false;
    CControllerDownload::Outcome outcome_ = CControllerDownload::Outcome::Failed;  // after done_
    bool running_ = false;
};
