// Work beside the GUI thread's event loop: the progress window it opens paints and advances
// while it runs, and everything else waits as if the GUI thread were busy with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/qt/MessageWindow.h"
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/RunBesideEventLoop.h"
#include "support/TestDeadline.h"

namespace {

class SilentPresenter : public MessagePresenter {
  public:
    MessageResult Ask(const QString&, MessageButtons, MessageIcon) override {
        return MessageResult::Ok;
    }
    void Show(const QString&, MessageIcon) override {}
};

// What the GUI thread painted of the progress bars: each value a bar showed when it painted.
class PaintWatch : public QObject {
  public:
    PaintWatch() { QApplication::instance()->installEventFilter(this); }
    ~PaintWatch() override { QApplication::instance()->removeEventFilter(this); }

    // From the work's thread: until a bar has painted `value`, or the deadline.
    bool WaitForPainted(int value) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, TEST_DEADLINE, [&] { return painted_.count(value) != 0; });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (auto* bar = qobject_cast<QProgressBar*>(watched); bar && bar->isVisible()) {
                {
                    std::lock_guard lock(mutex_);
                    painted_.insert(bar->value());
                }
                changed_.notify_all();
            }
        }
        return false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> painted_;
};

TEST(RunBesideEventLoop, TheWorksProgressWindowPaintsAndAdvancesWhileItRuns) {
    QtUiServices ui(std::make_unique<SilentPresenter>());
    PaintWatch watch;
    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id worker;
    bool firstPainted = false;
    bool secondPainted = false;
    RunBesideEventLoop([&] {
        worker = std::this_thread::get_id();
        const std::unique_ptr<ProgressSink> window =
            ui.OpenProgressWindow("Firmware update - dsp engine", "Downloading, please wait...");
        ASSERT_NE(window, nullptr);
        window->SetRange(0, 30);
        window->SetPos(5);
        firstPainted = watch.WaitForPainted(5);
        window->SetPos(17);
        secondPainted = watch.WaitForPainted(17);
    });
    EXPECT_NE(worker, gui);
    EXPECT_TRUE(firstPainted) << "the window was not painted while the work ran";
    EXPECT_TRUE(secondPainted) << "the window did not advance while the work ran";
    // The window closes with its sink, on the GUI thread.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (qobject_cast<ProgressWindow*>(top) != nullptr) return false;
            }
            return true;
        },
        TEST_DEADLINE_MS));
}

class CountingWindow : public MessageWindow<QWidget> {
  public:
    std::atomic<int> received{0};

  protected:
    LResult OnMessage(const PostedMessage&) override {
        ++received;
        return 0;
    }
};

TEST(RunBesideEventLoop, MessagesPostedMeanwhileWaitUntilTheWorkHasEnded) {
    QtUiServices ui(std::make_unique<SilentPresenter>());
    CountingWindow window;
    int receivedDuringWork = -1;
    RunBesideEventLoop([&] {
        window.Post(0x1400, 0, 0);
        // A round trip to the GUI thread: it has handled everything posted before this.
        const std::unique_ptr<ProgressSink> progress = ui.OpenProgressWindow("Saving...");
        receivedDuringWork = window.received;
    });
    EXPECT_EQ(receivedDuringWork, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.received == 1; }, TEST_DEADLINE_MS));
}

TEST(RunBesideEventLoop, WhatTheWorkThrowsIsThrownToTheCaller) {
    EXPECT_THROW(RunBesideEventLoop([] { throw std::runtime_error("comm error"); }),
                 std::runtime_error);
    // Work that ends before the loop has started still ends it.
    int runs = 0;
    RunBesideEventLoop([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

}  // namespace
