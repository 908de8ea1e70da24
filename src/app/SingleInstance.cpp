#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include "platform/UiServices.h"

namespace {
bool WriteRequest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write("raise\n") > 0;
}
}  // namespace

CSingleInstance::CSingleInstance(QString folder) : folder_(std::move(folder)) {
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &watcher_,
                     [this](const QString&) { OnRequest(); });
}

CSingleInstance::~CSingleInstance() {
    if (lock_) lock_->unlock();
}

QString CSingleInstance::LockPath() const { return folder_ + '/' + name_ + ".lock"; }
QString CSingleInstance::RequestPath() const { return folder_ + '/' + name_ + ".raise"; }

bool CSingleInstance::Create(const QString& title, UiServices& ui) {
    name_ = title.section('\n', 0, 0) + " Class";
    if (folder_.isEmpty()) {
        folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
        ui.MessageBox(REGISTER_FAILED, MessageButtons::Ok, MessageIcon::Stop);
        return false;
    }

    lock_ = std::make_unique<QLockFile>(LockPath());
    // Only a lock whose process has gone is stale, however long the first instance runs.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        const bool running = lock_->error() == QLockFile::LockFailedError;
        lock_.reset();
        if (running) {
            WriteRequest(RequestPath());
        } else {
            ui.MessageBox(REGISTER_FAILED, MessageButtons::Ok, MessageIcon::Stop);
        }
        return false;
    }
    // Without the request file the guard still holds; only the raising of the window is lost.
    if (WriteRequest(RequestPath())) watcher_.addPath(RequestPath());
    return true;
}

void CSingleInstance::OnRequest() {
    // A file that was replaced or removed drops out of the watch: take it up again.
    if (!watcher_.files().contains(RequestPath()) && QFile::exists(RequestPath())) {
        watcher_.addPath(RequestPath());
    }
    if (raise_) raise_();
}
