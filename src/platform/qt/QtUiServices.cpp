#include "platform/qt/QtUiServices.h"

#include "platform/qt/ThreadProgressDlg.h"

#include <QMetaObject>
#include <QString>
#include <QThread>
#include <utility>

#include "platform/qt/ScanProgressWindow.h"

QtUiServices::QtUiServices(std::unique_ptr<MessagePresenter> presenter)
    : presenter_(std::move(presenter)), context_(std::make_unique<QObject>()) {}

QtUiServices::~QtUiServices() = default;

bool QtUiServices::OnGuiThread() const { return QThread::currentThread() == context_->thread(); }

MessageResult QtUiServices::MessageBox(const std::string& text, MessageButtons buttons,
                                       MessageIcon icon) {
    const QString message = QString::fromStdString(text);
    if (OnGuiThread()) return presenter_->Ask(message, buttons, icon);
    MessageResult answer = MessageResult::Cancel;
    QMetaObject::invokeMethod(
        context_.get(),
        [this, &message, buttons, icon, &answer] {
            answer = presenter_->Ask(message, buttons, icon);
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

void QtUiServices::ShowMessage(const std::string& text, MessageIcon icon) {
    // Queued on the GUI thread too: the caller may be in the middle of something the box's
    // event loop must not run into.
    QMetaObject::invokeMethod(
        context_.get(),
        [this, message = QString::fromStdString(text), icon] { presenter_->Show(message, icon); },
        Qt::QueuedConnection);
}

std::unique_ptr<ProgressSink> QtUiServices::OpenScanProgress() {
    return std::make_unique<ScanProgressSink>();
}

MessageResult QtUiServices::RunWithThread(const std::string& caption, bool abortAllowed,
                                          std::function<void(ProgressTask&)> worker) {
    CThreadProgressDlg dialog(std::make_shared<ProgressTask>(), caption, abortAllowed,
                              *presenter_);
    return dialog.RunWithThread(std::move(worker)) == QDialog::Accepted ? MessageResult::Ok
                                                                        : MessageResult::Cancel;
}
