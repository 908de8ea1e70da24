#include "app/ControllerDownloadDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "bus/System.h"
#include "platform/qt/DialogUnits.h"

CControllerDownloadDlg::CControllerDownloadDlg(CSystem* system, QWidget* parent,
                                               DownloadTiming timing)
    : QDialog(parent), system_(system), timing_(timing) {
    setWindowTitle(CAPTION);
    setFixedSize(DialogUnitsToPixelsX(235), DialogUnitsToPixelsY(53));
    status_ = new QLabel("Press 'Download firmware' to start...", this);
    status_->setObjectName(QString::number(STATUS_ID));
    status_->setAlignment(Qt::AlignCenter);
    status_->setGeometry(DialogRect(7, 6, 221, 9));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QString::number(PROGRESS_ID));
    progress_->setTextVisible(false);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setGeometry(DialogRect(7, 17, 221, 10));
    download_ = new QPushButton("Download firmware", this);
    download_->setDefault(true);
    download_->setGeometry(DialogRect(53, 33, 70, 14));
    abort_ = new QPushButton("Abort", this);
    abort_->setGeometry(DialogRect(130, 33, 50, 14));
    connect(download_, &QPushButton::clicked, this, [this] { OnDownload(); });
    connect(abort_, &QPushButton::clicked, this, [this] { reject(); });
    timer_.setInterval(TIMER_PERIOD);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

CControllerDownloadDlg::~CControllerDownloadDlg() {
    if (!running_) return;
    worker_->Abort();
    EndDownload();
}

void CControllerDownloadDlg::OnDownload() {
    if (running_) return;
    const ResourceStore* resources = nullptr;
    try {
        resources = &system_->GetResources();
    } catch (const std::exception& e) {
        system_->GetUi().MessageBox(e.what(), MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    running_ = true;
    done_ = false;
    download_->setEnabled(false);
    portName_ = system_->GetPortName();
    // The bus worker is stopped and the port closed before the download opens it: two users of
    // one line would take each other's bytes. The devices stay: they are only out of reach.
    system_->LendPort();
    CSystem* system = system_;
    worker_ = std::make_unique<CControllerDownload>(
        portName_, [system] { return system->MakePort(); }, *resources, timing_);
    thread_ = std::thread([this] {
        outcome_ = worker_->Run();
        done_ = true;
    });
    timer_.start();
}

void CControllerDownloadDlg::OnTimer() {
    if (!running_) return;
    const CControllerDownload::Status status = worker_->GetStatus();
    if (!status.text.empty()) status_->setText(QString::fromStdString(status.text));
    if (status.range > 0) {
        progress_->setRange(0, static_cast<int>(status.range));
        progress_->setValue(static_cast<int>(status.position));
    }
    if (!done_) return;
    timer_.stop();
    const std::string failure = worker_->GetFailure();
    EndDownload();
    if (outcome_ == CControllerDownload::Outcome::Done) {
        accept();
        return;
    }
    if (!failure.empty()) {
        system_->GetUi().MessageBox(failure, MessageButtons::Ok, MessageIcon::Exclamation);
    }
    QDialog::reject();
}

void CControllerDownloadDlg::reject() {
    if (system_->GetUi().MessageBox(ABORT_QUESTION, MessageButtons::YesNo, MessageIcon::Question) !=
        MessageResult::Yes) {
        return;
    }
    if (running_) {
        timer_.stop();
        worker_->Abort();
        EndDownload();
    }
    QDialog::reject();
}

QString CControllerDownloadDlg::GetStatusText() const { return status_->text(); }

int CControllerDownloadDlg::GetProgress() const { return progress_->value(); }

void CControllerDownloadDlg::EndDownload() {
    // The worker ends soon after an abort (its longest wait is one quiet time); it is joined,
    // never left running with the port.
    if (thread_.joinable()) thread_.join();
    running_ = false;
    // Whatever happened, the bus gets its line back; a failure to open it is shown by the bus.
    system_->ReturnPort();
}
