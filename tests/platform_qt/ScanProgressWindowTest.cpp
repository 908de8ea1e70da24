#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QProgressBar>
#include <QTest>
#include <memory>
#include <thread>

#include "platform/qt/QtUiServices.h"
#include "platform/qt/ScanProgressWindow.h"
#include "support/TestDeadline.h"

namespace {
// Counts the paints of a widget and what they covered.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

class ScanProgressTest : public ::testing::Test {
  protected:
    ScanProgressTest()
        : sinkBase(ui.OpenScanProgress()),
          sink(dynamic_cast<ScanProgressSink*>(sinkBase.get())),
          window(sink ? sink->Window() : nullptr) {}

    void SetUp() override {
        ASSERT_NE(sink, nullptr);
        ASSERT_NE(window, nullptr);
        sink->SetRange(0, 100);
        sink->SetStep(10);
    }

    QtUiServices ui;
    std::unique_ptr<ProgressSink> sinkBase;
    ScanProgressSink* sink;
    ScanProgressWindow* window;
};

TEST_F(ScanProgressTest, OpensAsAFramelessShownWindowWithTheBarAlongItsBottom) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect bar = window->Bar()->geometry();
    EXPECT_EQ(bar.left(), 0);
    EXPECT_EQ(bar.width(), window->width());
    EXPECT_EQ(bar.bottom(), window->height() - 1);
}

TEST_F(ScanProgressTest, StepsByTheStepAndStartsOverPastTheEnd) {
    const int expected[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20};
    for (const int position : expected) {
        sink->StepIt();
        EXPECT_EQ(window->Bar()->value(), position);
    }
    sink->SetPos(250);
    EXPECT_EQ(window->Bar()->value(), 100);
    sink->SetPos(-5);
    EXPECT_EQ(window->Bar()->value(), 0);
    sink->SetStep(25);
    sink->StepIt();
    EXPECT_EQ(window->Bar()->value(), 25);
}

// The GUI thread sits in the scan and does not return to its event loop: a step must paint
// by itself.
TEST_F(ScanProgressTest, AStepPaintsAtOnceInTheBarColour) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TEST_DEADLINE_MS));
    PaintCounter bar, picture;
    window->Bar()->installEventFilter(&bar);
    window->installEventFilter(&picture);
    for (int i = 0; i < 5; ++i) sink->StepIt();
    EXPECT_GE(bar.paints, 5);
    // The whole picture too: its first paint may have gone before the window was mapped.
    EXPECT_GE(picture.paints, 5);
    EXPECT_TRUE(picture.painted.contains(QPoint(10, 10)));

    const QImage image = window->Bar()->grab().toImage();
    const int y = image.height() / 2;
    EXPECT_EQ(QColor(image.pixel(image.width() / 10, y)), QColor(0xCC, 0xA2, 0x00));
    EXPECT_NE(QColor(image.pixel(image.width() * 9 / 10, y)), QColor(0xCC, 0xA2, 0x00));
}

TEST_F(ScanProgressTest, CallsFromAnotherThreadAreCarriedOutOnTheGuiThread) {
    std::thread worker([this] {
        sink->StepIt();
        sink->StepIt();
    });
    worker.join();
    EXPECT_EQ(window->Bar()->value(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->Bar()->value() == 20; }, TEST_DEADLINE_MS));
}

TEST_F(ScanProgressTest, DroppingTheSinkClosesTheWindow) {
    const QPointer<ScanProgressWindow> watch(window);
    sinkBase.reset();
    EXPECT_TRUE(watch.isNull());
}
}  // namespace
