#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/UiServices.h"
#include "platform/qt/MessagePresenter.h"

// The user-interface services of the program. Construct and destroy it on the GUI thread.
//
// MessageBox from another thread waits for the GUI thread to show the box and answer; the
// core never does that on the bus worker. ShowMessage only queues the box for the GUI thread
// and returns at once, from any thread. OpenScanProgress is for the GUI thread.
class QtUiServices : public UiServices {
  public:
    // The presenter puts the boxes on the screen; by default QMessageBox.
    explicit QtUiServices(
        std::unique_ptr<MessagePresenter> presenter = std::make_unique<QMessageBoxPresenter>());
    ~QtUiServices() override;

    // The window that the scan picture is shown over and kept above (the main window); none
    // until it is set.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }

    MessageResult MessageBox(const std::string& text, MessageButtons buttons,
                             MessageIcon icon) override;
    void ShowMessage(const std::string& text, MessageIcon icon) override;
    std::unique_ptr<ProgressSink> OpenScanProgress() override;
    MessageResult RunWithThread(const std::string& caption, bool abortAllowed,
                                std::function<void(ProgressTask&)> worker) override;
    std::unique_ptr<ProgressSink> OpenProgressWindow(const std::string& text) override;
    std::unique_ptr<ProgressSink> OpenProgressWindow(const std::string& caption,
                                                     const std::string& text) override;
    // QFileDialog; a call from another thread waits for the GUI thread to answer.
    std::string ChooseFileToOpen(const std::string& title, const std::string& filter,
                                 const std::string& extension) override;
    std::string ChooseFileToSave(const std::string& title, const std::string& filter,
                                 const std::string& extension, const std::string& name) override;

  private:
    bool OnGuiThread() const;
    std::string ChooseFile(bool save, const std::string& title, const std::string& filter,
                           const std::string& extension, const std::string& name);

    std::unique_ptr<MessagePresenter> presenter_;
    QPointer<QWidget> owner_;
    // Lives on the GUI thread; queued calls run there, and are dropped with it.
    std::unique_ptr<QObject> context_;
};
