/*
 * Brings user-interface requests from other threads to the GUI thread, where widgets must live.
 * The calls that return an answer run directly when made on the GUI thread; otherwise they go
 * through a blocking queued call on context_, whose thread is the GUI thread, and leave their
 * result in a local of the waiting caller. ShowMessage queues its box and does not wait, and
 * OpenScanProgress builds its sink on the calling thread. Message boxes and the abort question of
 * the thread dialog share the one presenter.
 */
#include "platform/qt/QtUiServices.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <utility>

#include "platform/qt/FileDialogFilter.h"
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/ScanProgressWindow.h"
#include "platform/qt/ThreadProgressDlg.h"

QtUiServices::QtUiServices(std::unique_ptr<MessagePresenter> presenter)
    : presenter_(std::move(presenter)), context_(std::make_unique<QObject>()) {}

QtUiServices::~QtUiServices() = default;

// More than a shortcut: a blocking queued call to the caller's own thread would deadlock, so every
// blocking call below asks this first.
bool QtUiServices::OnGuiThread() const { return QThread::currentThread() == context_->thread(); }

MessageResult QtUiServices::MessageBox(const std::string& text, MessageButtons buttons,
                                       MessageIcon icon) {
    const QString message = QString::fromStdString(text);
    if (OnGuiThread()) return presenter_->Ask(message, buttons, icon);
    // Stays the answer if the queued call never gets to run.
    MessageResult answer = MessageResult::Cancel;
    // The lambda may hold references to this function's locals because the caller is blocked until
    // it has run. ShowMessage returns at once and therefore moves its text into the lambda
    // instead.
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

// No hop to the GUI thread here, so the window belongs to the calling thread. An owner destroyed
// in the meantime reads as null through the QPointer, and the window then opens without one.
std::unique_ptr<ProgressSink> QtUiServices::OpenScanProgress() {
    return std::make_unique<ScanProgressSink>(owner_.data());
}

MessageResult QtUiServices::RunWithThread(const std::string& caption, bool abortAllowed,
                                          std::function<void(ProgressTask&)> worker) {
    // The dialog is built inside the lambda so that its widgets are created on whichever thread
    // runs it, which must be the GUI thread. The worker is moved out, so the lambda can run once
    // only.
    const auto run = [&] {
        CThreadProgressDlg dialog(std::make_shared<ProgressTask>(), caption, abortAllowed,
                                  *presenter_);
        // Any result other than Accepted, such as a confirmed abort, becomes Cancel.
        return dialog.RunWithThread(std::move(worker)) == QDialog::Accepted ? MessageResult::Ok
                                                                            : MessageResult::Cancel;
    };
    if (OnGuiThread()) return run();
    // From work running beside the GUI thread's event loop: the dialog lives on the GUI thread.
    MessageResult result = MessageResult::Cancel;
    // Three threads take part here: the caller sleeps, the GUI thread runs the dialog's own event
    // loop, and the worker runs on a thread that the dialog starts.
    QMetaObject::invokeMethod(
        context_.get(), [&] { result = run(); }, Qt::BlockingQueuedConnection);
    return result;
}

std::unique_ptr<ProgressSink> QtUiServices::OpenProgressWindow(const std::string& text) {
    // The empty caption leaves the window with the title it gives itself.
    return OpenProgressWindow({}, text);
}

std::unique_ptr<ProgressSink> QtUiServices::OpenProgressWindow(const std::string& caption,
                                                               const std::string& text) {
    const auto open = [&] {
        auto sink = std::make_unique<ProgressWindowSink>(text);
        if (ProgressWindow* window = sink->Window(); window != nullptr && !caption.empty()) {
            window->setWindowTitle(QString::fromStdString(caption));
            // Paints now, where update() would wait for an event loop that a busy GUI thread may
            // not return to for a while.
            window->repaint();
        }
        return sink;
    };
    if (OnGuiThread()) return open();
    // The window is made, shown and painted on the GUI thread; the sink's calls from this
    // thread are queued to it, and its destruction closes the window there.
    std::unique_ptr<ProgressSink> sink;
    QMetaObject::invokeMethod(
        context_.get(), [&] { sink = open(); }, Qt::BlockingQueuedConnection);
    return sink;
}

std::string QtUiServices::ChooseFileToOpen(const std::string& title, const std::string& filter,
                                           const std::string& extension) {
    return ChooseFile(false, title, filter, extension, {});
}

std::string QtUiServices::ChooseFileToSave(const std::string& title, const std::string& filter,
                                           const std::string& extension, const std::string& name) {
    return ChooseFile(true, title, filter, extension, name);
}

// Serves both the open and the save dialog. An empty result means that nothing was chosen: the
// user cancelled, or the dialog returned no file.
std::string QtUiServices::ChooseFile(bool save, const std::string& title, const std::string& filter,
                                     const std::string& extension, const std::string& name) {
    const auto ask = [&]() -> std::string {
        QFileDialog dialog(QApplication::activeWindow());
        if (!title.empty()) dialog.setWindowTitle(QString::fromStdString(title));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving accepts a name that does not exist yet; opening insists on one existing file.
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(ToNameFilters(filter));
        // Added only to a name without a suffix: with "bin", "setup" becomes "setup.bin" while
        // "setup.old" stays as typed.
        dialog.setDefaultSuffix(QString::fromStdString(extension));
        // The proposal is made of device text, one Latin-1 byte per character.
        if (!name.empty())
            dialog.selectFile(
                QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (dialog.exec() != QDialog::Accepted) return {};
        const QStringList chosen = dialog.selectedFiles();
        // Encoded for native file calls, which is not UTF-8 on every platform, so the result is
        // meant for opening the file and not for display as UTF-8 text.
        return chosen.isEmpty() ? std::string{} : QFile::encodeName(chosen.front()).toStdString();
    };
    if (OnGuiThread()) return ask();
    std::string path;
    QMetaObject::invokeMethod(
        context_.get(), [&] { path = ask(); }, Qt::BlockingQueuedConnection);
    return path;
}
