#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <string>
#include <utility>

#include "platform/ProgressSink.h"

// The core's handle on a progress window W (SetRange, SetPos, SetStep, StepIt and a QString
// SetText). Calls on the GUI thread act at once; calls from another thread are queued to it.
// Destroying the sink closes the window.
template <class W>
class WindowProgressSink : public ProgressSink {
  public:
    ~WindowProgressSink() override {
        if (!window_) return;
        if (QThread::currentThread() == window_->thread()) {
            delete window_.data();
        } else {
            window_->deleteLater();
        }
    }
    WindowProgressSink(const WindowProgressSink&) = delete;
    WindowProgressSink& operator=(const WindowProgressSink&) = delete;

    void SetRange(int lower, int upper) override {
        Apply([lower, upper](W& w) { w.SetRange(lower, upper); });
    }
    void SetPos(int position) override {
        Apply([position](W& w) { w.SetPos(position); });
    }
    void SetStep(int step) override {
        Apply([step](W& w) { w.SetStep(step); });
    }
    void StepIt() override {
        Apply([](W& w) { w.StepIt(); });
    }
    void SetText(const std::string& text) override {
        Apply([text = QString::fromStdString(text)](W& w) { w.SetText(text); });
    }

    W* Window() const { return window_; }

  protected:
    // GUI thread: takes the new window, shows it and paints it.
    explicit WindowProgressSink(W* window) : window_(window) {
        window_->show();
        window_->raise();
        window_->repaint();
    }

  private:
    void Apply(std::function<void(W&)> change) {
        W* window = window_.data();
        if (!window) return;
        if (QThread::currentThread() == window->thread()) {
            change(*window);
        } else {
            // The window is the context: the change is dropped if the window goes first.
            QMetaObject::invokeMethod(
                window, [window, change = std::move(change)] { change(*window); },
                Qt::QueuedConnection);
        }
    }

    QPointer<W> window_;
};
