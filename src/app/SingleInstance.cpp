#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include "platform/UiServices.h"

namespace {
constexpr unsigned long POLL_MS = 20;
constexpr const char* REQUEST_SUFFIX = ".raise";

// A request file of its own, so that starts made at the same time are each answered; empty
// when none can be written.
QString WriteRequest(const QString& folder) {
    const QString path =
        folder + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + REQUEST_SUFFIX;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    if (file.write("raise\n") <= 0) {
        file.remove();
        return {};
    }
    return path;
}
}  // namespace

CSingleInstance::CSingleInstance(QString folder, std::chrono::milliseconds handOverWait)
    : folder_(std::move(folder)), handOverWait_(handOverWait) {
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &watcher_,
                     [this](const QString&) { OnRequests(); });
}

CSingleInstance::~CSingleInstance() {
    if (lock_) lock_->unlock();
}

QString CSingleInstance::LockPath() const { return folder_ + '/' + name_ + ".lock"; }
QString CSingleInstance::RequestFolder() const { return folder_ + '/' + name_ + ".requests"; }

bool CSingleInstance::Create(const QString& title, UiServices& ui) {
    name_ = title.section('\n', 0, 0) + " Class";
    if (folder_.isEmpty()) {
        folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
        ui.MessageBox(REGISTER_FAILED, MessageButtons::Ok, MessageIcon::Stop);
        return false;
    }

    bool running = false;
    if (!TryLock(running)) {
        if (!running) {
            ui.MessageBox(REGISTER_FAILED, MessageButtons::Ok, MessageIcon::Stop);
            return false;
        }
        if (AskFirstInstance() != HandOver::BecameFirst) return false;
    }
    WatchRequests();
    return true;
}

bool CSingleInstance::TryLock(bool& running) {
    lock_ = std::make_unique<QLockFile>(LockPath());
    // Only a lock whose process has gone is stale, however long the first instance runs.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    running = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    return false;
}

CSingleInstance::HandOver CSingleInstance::AskFirstInstance() {
    QDir().mkpath(RequestFolder());
    // Without a request the first instance cannot answer, but one that is ending still frees
    // the lock.
    const QString request = WriteRequest(RequestFolder());
    const QDeadlineTimer deadline(handOverWait_);
    for (;;) {
        if (!request.isEmpty() && !QFile::exists(request)) return HandOver::Answered;
        bool running = false;
        if (TryLock(running)) {
            if (!request.isEmpty()) QFile::remove(request);
            return HandOver::BecameFirst;
        }
        if (!running || deadline.hasExpired()) {
            if (!request.isEmpty()) QFile::remove(request);
            return HandOver::NoAnswer;
        }
        // A first instance in this same process takes requests in this thread's event loop.
        QCoreApplication::processEvents();
        QThread::msleep(POLL_MS);
    }
}

void CSingleInstance::WatchRequests() {
    // Without the folder the guard still holds; only the raising of the window is lost.
    if (QDir().mkpath(RequestFolder())) watcher_.addPath(RequestFolder());
}

void CSingleInstance::SetRaiseHandler(std::function<bool()> raise) {
    raise_ = std::move(raise);
    OnRequests();
}

void CSingleInstance::OnRequests() {
    if (!raise_ || !lock_) return;
    QDir folder(RequestFolder());
    const QStringList requests =
        folder.entryList({QStringLiteral("*") + REQUEST_SUFFIX}, QDir::Files);
    if (requests.isEmpty()) return;
    // An instance that is ending leaves them: those starts wait for it to go.
    if (!raise_()) return;
    for (const QString& request : requests) folder.remove(request);
}
