#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class QLockFile;
class UiServices;

// Makes sure one instance of the program runs: a lock file in the user's runtime folder, held
// until the instance has gone. A second start leaves a request file in a folder beside the
// lock and waits: the first instance answers by raising its window and removing the request,
// and then the second start ends; a first instance that is ending leaves the request alone,
// and the second start becomes the first once the lock is free. GUI thread only; the first
// instance takes requests in the event loop.
class CSingleInstance {
  public:
    static constexpr const char* REGISTER_FAILED = "Failed to register window class!";
    // How long a second start waits for the first instance to answer or to end; a first
    // instance that does neither is taken to be hung, and the second start ends.
    static constexpr std::chrono::milliseconds HAND_OVER_WAIT{20000};

    // `folder` empty: the user's runtime folder.
    explicit CSingleInstance(QString folder = {},
                             std::chrono::milliseconds handOverWait = HAND_OVER_WAIT);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True for the first instance, which holds the guard from now on, also for a start that
    // waited for an ending first instance. A start whose request the running instance answered
    // gets false. When the guard cannot be made at all the user is told and the result is
    // false.
    bool Create(const QString& title, UiServices& ui);
    // The guard's name: the first line of the title and " Class".
    QString GetClassName() const { return name_; }
    // What the first instance does when another start asks it to come to the front: true when
    // its window is now in front, false when it has none to show (it is ending). Requests
    // that came before the handler are answered when it is set.
    void SetRaiseHandler(std::function<bool()> raise);

    QString LockPath() const;
    QString RequestFolder() const;

  private:
    enum class HandOver { Answered, BecameFirst, NoAnswer };
    // A second start: leaves its request and waits for the answer or for the lock.
    HandOver AskFirstInstance();
    // Takes the lock; false when another instance holds it (`running` set) or on an error.
    bool TryLock(bool& running);
    void WatchRequests();
    void OnRequests();

    QString folder_;
    std::chrono::milliseconds handOverWait_;
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QFileSystemWatcher watcher_;
    std::function<bool()> raise_;
};
