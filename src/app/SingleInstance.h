#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class QLockFile;
class UiServices;

// Makes sure one instance of the program runs: a lock file in the user's runtime folder, and a
// request file beside it that a second start rewrites to ask the first instance to raise its
// window (the first one watches it). GUI thread only; the request is handled by the event loop.
class CSingleInstance {
  public:
    static constexpr const char* REGISTER_FAILED = "Failed to register window class!";

    // `folder` empty: the user's runtime folder.
    explicit CSingleInstance(QString folder = {});
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True for the first instance, which holds the guard from now on. A second instance asks
    // the first to raise its window and gets false. When the guard cannot be made at all the
    // user is told and the result is false.
    bool Create(const QString& title, UiServices& ui);
    // The guard's name: the first line of the title and " Class".
    QString GetClassName() const { return name_; }
    // What the first instance does when another start asks it to come to the front.
    void SetRaiseHandler(std::function<void()> raise) { raise_ = std::move(raise); }

    QString LockPath() const;
    QString RequestPath() const;

  private:
    void OnRequest();

    QString folder_;
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QFileSystemWatcher watcher_;
    std::function<void()> raise_;
};
