/*
 * Exercises the scan progress window through the sink that QtUiServices hands out, and the hold
 * that keeps posted messages back while the GUI thread is busy. The fixture opens a sink and takes
 * the window from it; tests drive the sink and read the outcome off the bar, off counted paint
 * events or off a recorder of posted messages. Where a check follows a step with no event loop run
 * between them, the effect must have come from inside the call itself.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QProgressBar>
#include <QTest>
#include <QWindow>
#include <memory>
#include <thread>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "platform/qt/PostedMessageHold.h"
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
            // Regions are united over the paints, so a point counts as covered once one of them
            // has reached it.
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // False passes the event on to the widget, which still paints while it is being counted.
        return false;
    }
};

class ScanProgressTest : public ::testing::Test {
  protected:
    // The members are set in the order they are declared, each from the one before. A failed cast
    // or a missing sink ends as a null pointer here, and SetUp reports it.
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

    // Declared before the sink and so destroyed after it. Both raw pointers below are good only
    // while sinkBase holds its object.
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
    // QRect::bottom() is top + height - 1, so a bar touching the lower edge gives height - 1.
    EXPECT_EQ(bar.bottom(), window->height() - 1);
}

TEST_F(ScanProgressTest, StepsByTheStepAndStartsOverPastTheEnd) {
    // The bar does stand at 100 once; the eleventh step would reach 110 and begins again at 10,
    // not at 0.
    const int expected[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20};
    for (const int position : expected) {
        sink->StepIt();
        EXPECT_EQ(window->Bar()->value(), position);
    }
    // Setting a position clamps where stepping wraps: 250 becomes 100 and -5 becomes 0.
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
    // Local filters are destroyed before the window, and Qt then drops them from the objects they
    // watch.
    PaintCounter bar, picture;
    window->Bar()->installEventFilter(&bar);
    window->installEventFilter(&picture);
    for (int i = 0; i < 5; ++i) sink->StepIt();
    EXPECT_GE(bar.paints, 5);
    // The whole picture too: its first paint may have gone before the window was mapped.
    EXPECT_GE(picture.paints, 5);
    EXPECT_TRUE(picture.painted.contains(QPoint(10, 10)));

    // Five steps of 10 put the bar at 50 of 100, so a tenth of the width lies in the filled half
    // and nine tenths beyond it.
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
    // Joining without running the event loop works only if the calls do not wait for the GUI
    // thread. The bar is still at 0 then, and the two steps take it to 20 once events are
    // processed.
    worker.join();
    EXPECT_EQ(window->Bar()->value(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->Bar()->value() == 20; }, TEST_DEADLINE_MS));
}

TEST_F(ScanProgressTest, DroppingTheSinkClosesTheWindow) {
    // The guarded pointer turns null when the window is destroyed. No event loop runs before the
    // check, so a deferred deletion would not pass.
    const QPointer<ScanProgressWindow> watch(window);
    sinkBase.reset();
    EXPECT_TRUE(watch.isNull());
}

// A window that records the messages it is posted, by their number.
class Recorder : public MessageWindow<QWidget> {
  public:
    std::vector<std::uint32_t> received;

  protected:
    LResult OnMessage(const PostedMessage& message) override {
        received.push_back(message.message);
        return 0;
    }
};

// The scan keeps the GUI thread from its event loop: each step lets the other windows paint
// (the main frame, the menu's trail), but acts on no message posted meanwhile.
TEST_F(ScanProgressTest, AStepLetsOtherWindowsPaintButHoldsPostedMessages) {
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    PaintCounter counter;
    other.installEventFilter(&counter);
    Recorder recorder;
    recorder.Post(1, 0, 0);

    // This only schedules a paint; it is the step that has to get it delivered.
    other.update();
    sink->StepIt();
    EXPECT_GE(counter.paints, 1) << "painted without the event loop";
    EXPECT_TRUE(recorder.received.empty());

    // Dropping the sink ends the hold. Message 1 was posted before the step and must still come
    // ahead of 2.
    sinkBase.reset();
    recorder.Post(2, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.received.size() == 2; }, 5000));
    EXPECT_EQ(recorder.received, (std::vector<std::uint32_t>{1, 2}));
}

TEST(ScanProgressOwner, TheWindowStaysAboveItsOwnerAndCentredOnIt) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QtUiServices ui;
    ui.SetOwnerWindow(&owner);
    const std::unique_ptr<ProgressSink> sink = ui.OpenScanProgress();
    auto* window = dynamic_cast<ScanProgressSink&>(*sink).Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(window->isVisible());
    // A distance of 2 leaves a pixel on each axis for rounding when the sizes are halved.
    EXPECT_LE((window->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
              2);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), owner.windowHandle());
}

// Messages held back arrive after the hold, in the order posted and ahead of those posted
// after it; a window gone meanwhile loses its own, and holds nest.
TEST(PostedMessageHoldTest, HeldMessagesArriveInOrderAheadOfLaterOnes) {
    Recorder recorder;
    auto gone = std::make_unique<Recorder>();
    recorder.Post(1, 0, 0);
    {
        PostedMessageHold outer;
        {
            PostedMessageHold inner;
            recorder.Post(2, 0, 0);
            gone->Post(9, 0, 0);
            QCoreApplication::processEvents();
            EXPECT_TRUE(recorder.received.empty());
            // Message 1 was still queued when the holds began, so it is held along with 2 and 9.
            EXPECT_EQ(inner.HeldCount(), 3u);
            gone.reset();
        }
        recorder.Post(3, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.received.empty()) << "the outer hold keeps them";
    }
    recorder.Post(4, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.received.size() == 4; }, 5000));
    EXPECT_EQ(recorder.received, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // Another pass through the queue would show a message delivered twice, or the 9 of the
    // destroyed window.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.received.size(), 4u);
}
}  // namespace
