/*
 * Drives the two real controls with synthetic mouse and key events inside a shown host window and
 * checks value, text, painting and reports. The first fixture swaps in a timer that the test fires
 * by hand, so a held arrow repeats without waiting; its Command handler logs the id and the value
 * at that moment. The second counts the messages that reach the host and the beeps. Both fixtures
 * set up the control in SetUp, and each test then sets the range it needs or keeps the fixture's.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "ControlTestSupport.h"
#include "ManualRepeatTimer.h"
#include "controls/ControlMessages.h"
#include "controls/NumEdit.h"
#include "controls/SpinValueCtrl.h"
#include "controls/SystemColors.h"

// A value box of 60 x 21 in a shown host: arrows at (2..13, 3..10) and (2..13, 10..18), the
// value area from x 14. Its timer is fired by the test; every report is counted.
class SpinValueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a
        // null box.
        ASSERT_TRUE(host.exposed);
        box = new CSpinValueCtrl(&host.window);
        box->setGeometry(10, 10, 60, 21);
        box->SetControlId(1042);
        // The box takes ownership of the timer; the raw pointer kept here is only for firing and
        // inspecting it, and is valid only while the box keeps that timer.
        auto owned = std::make_unique<ManualRepeatTimer>();
        timer = owned.get();
        box->SetRepeatTimer(std::move(owned));
        // The value is read inside the handler, so the log also proves that the box holds the new
        // value before it reports.
        QObject::connect(box, &CSpinValueCtrl::Command, [this](int id) {
            ids.push_back(id);
            values.push_back(box->GetValue());
        });
        box->show();
        FlushPaints();
    }

    // The event is delivered synchronously, so its effects can be checked on return. The position
    // is in box coordinates and may lie outside the box, as during a drag that leaves it.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(type, at, box->mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(box, &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at); }
    // On a release, Qt's set of held buttons no longer includes the button that went up.
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void MoveTo(QPoint at) { Mouse(QEvent::MouseMove, at); }
    // What the platform delivers: press, release, double click, release.
    void DoubleClick(QPoint at) {
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at);
        Release(at);
    }

    static inline const QPoint UP{6, 5};
    static inline const QPoint DOWN{6, 14};
    static inline const QPoint VALUE{30, 10};

    ShownHost host;
    CSpinValueCtrl* box = nullptr;
    ManualRepeatTimer* timer = nullptr;
    std::vector<int> ids;
    std::vector<double> values;
};

TEST_F(SpinValueTest, SetRangeClampsWithoutSnappingAndSetValueSnaps) {
    box->SetRange(30, 3840, 1, 5000);
    EXPECT_EQ(box->GetValue(), 3840);
    box->SetRange(0, 2000, 0.1, 3.33);
    EXPECT_EQ(box->GetValue(), 3.33);
    box->SetValue(1234.56);
    EXPECT_NEAR(box->GetValue(), 1234.6, 1e-9);
    EXPECT_TRUE(ids.empty());
}

TEST_F(SpinValueTest, SetValueRepaintsOnlyOnAChange) {
    box->SetRange(0, 100, 1, 5);
    FlushPaints();
    PaintCounter counter(*box);
    box->SetValue(5.2);  // snaps back to 5
    FlushPaints();
    EXPECT_EQ(counter.paints, 0);
    box->SetValue(6);
    EXPECT_EQ(counter.paints, 1);  // at once, before the event loop runs
}

TEST_F(SpinValueTest, AHeldArrowRepeatsAfterASecondEveryTwentyFiveMilliseconds) {
    box->SetRange(0, 100, 1, 10);
    Press(UP);
    EXPECT_EQ(box->GetValue(), 11);
    EXPECT_TRUE(box->IsUpPressed());
    // The full list of starts shows that each tick arms the timer again: one wait of 1000, then a
    // new 25 for each of the three ticks.
    EXPECT_EQ(timer->starts, (std::vector<int>{1000}));
    timer->Fire();
    timer->Fire();
    // The cursor leaving the arrow does not stop the repeat.
    MoveTo({50, 40});
    timer->Fire();
    EXPECT_EQ(box->GetValue(), 14);
    EXPECT_EQ(timer->starts, (std::vector<int>{1000, 25, 25, 25}));
    // The release counts although the cursor is far from the arrow; otherwise the repeat would run
    // on.
    Release({50, 40});
    EXPECT_FALSE(timer->running);
    EXPECT_FALSE(box->IsUpPressed());
    timer->Fire();
    EXPECT_EQ(box->GetValue(), 14);
    EXPECT_EQ(values, (std::vector<double>{11, 12, 13, 14}));
    EXPECT_EQ(ids, (std::vector<int>{1042, 1042, 1042, 1042}));
}

// Reports follow steps, not changes of value: one press and two ticks at the top give three
// reports of 100.
TEST_F(SpinValueTest, AnArrowAtItsBoundStillReportsEveryStep) {
    box->SetRange(0, 100, 1, 100);
    Press(UP);
    timer->Fire();
    timer->Fire();
    Release(UP);
    EXPECT_EQ(values, (std::vector<double>{100, 100, 100}));
    Press(DOWN);
    EXPECT_TRUE(box->IsDownPressed());
    Release(DOWN);
    EXPECT_EQ(box->GetValue(), 99);
}

// The double-click event takes the place of the second press, so it must step like one: 10, 9, 8.
// On the value area the same sequence neither steps nor reports.
TEST_F(SpinValueTest, ADoubleClickStepsTwiceOnAnArrowAndNotAtAllOnTheValue) {
    box->SetRange(0, 100, 1, 10);
    DoubleClick(DOWN);
    EXPECT_EQ(box->GetValue(), 8);
    EXPECT_EQ(ids.size(), 2u);
    DoubleClick(VALUE);
    EXPECT_EQ(box->GetValue(), 8);
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(SpinValueTest, DragsLinearlyInModeZeroAndReportsEveryMove) {
    box->SetRange(0, 100, 0.1, 10);
    Press(VALUE);
    EXPECT_TRUE(ids.empty());
    MoveTo(VALUE + QPoint(40, 7));  // vertical movement does not count
    EXPECT_NEAR(box->GetValue(), 14.0, 1e-9);
    // The horizontal distance is still 40, so the value stays at 14, yet this move makes one of
    // the three reports counted below.
    MoveTo(VALUE + QPoint(40, -3));
    // 200 pixels left of the press would give 10 - 20 = -10, which is clamped to 0.
    MoveTo(VALUE + QPoint(-200, 0));
    EXPECT_EQ(box->GetValue(), 0);
    Release(VALUE);
    MoveTo(VALUE + QPoint(10, 0));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(box->GetValue(), 0);
}

TEST_F(SpinValueTest, DragsByFactorsInModeOne) {
    box->SetRange(20, 20000, 1, 1000);
    box->SetDragMode(1);
    Press(VALUE);
    MoveTo(VALUE + QPoint(40, 0));
    // The unrounded product is about 1258.9. The drag goes through the same snapping to the step
    // as SetValue, so whole numbers can be compared exactly.
    EXPECT_EQ(box->GetValue(), 1259);  // 1000 x 10^0.1, snapped to the step
    MoveTo(VALUE + QPoint(-40, 0));
    EXPECT_EQ(box->GetValue(), 794);  // 1000 / 10^0.1
    Release(VALUE);
}

TEST_F(SpinValueTest, ShowsTheFormattedValueEmbossedWhileDisabled) {
    box->SetRange(0, 100, 0.5, 42.5);
    box->SetFormat("%.1f");
    EXPECT_EQ(box->Text(), "42.5");
    // Counts nearly black pixels strictly inside the value area, away from frame and arrows.
    // Enabled text must have some; disabled text must have none.
    const auto darkPixels = [&] {
        const QImage image = Grab(*box);
        int dark = 0;
        for (int y = 3; y < 18; ++y) {
            for (int x = 15; x < 56; ++x) {
                const QRgb p = image.pixel(x, y);
                dark += qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64 ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkPixels(), 0);
    box->setEnabled(false);
    EXPECT_EQ(darkPixels(), 0);
    // The arrow's triangle turns to the shadow colour.
    const QImage image = Grab(*box);
    EXPECT_EQ(ColorAt(image, 7, 6),
              ToColorRef(GetSystemColor(SystemColor::ButtonShadow, box->palette())));
}

// A numeric edit in a shown host that records what it is sent.
class NumEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.exposed);
        edit = new CNumEdit(&host.window);
        edit->setGeometry(10, 10, 80, 20);
        edit->SetControlId(1201);
        // Counting replaces the sound, so a test can tell a refused key from a text that was put
        // back silently.
        edit->SetBeep([this] { ++beeps; });
        edit->SetRange(0, 5000);
        edit->show();
        edit->setFocus();
    }
    // Counts every matching message since the host was made, so later expectations in a test
    // include the earlier reports.
    int Changes() const {
        int count = 0;
        for (const auto& m : host.window.received) {
            if (m.message == UWM_NUMEDIT_CHANGED && m.wParam == 1201 && m.lParam == 0) ++count;
        }
        return count;
    }

    ShownHost host;
    CNumEdit* edit = nullptr;
    int beeps = 0;
};

// The key 0 passes the filter, but 50000 exceeds the range's 5000, so the old text returns with no
// report and no beep. Setting the text from code does not report either.
TEST_F(NumEditTest, ReportsEachAcceptedKeyAndRestoresAnOutOfRangeText) {
    edit->setText("5000");
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_0);  // 50000
    EXPECT_EQ(edit->text(), "5000");
    EXPECT_EQ(Changes(), 0);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "500");
    EXPECT_EQ(Changes(), 1);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);  // empty reads as 0, in range
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(beeps, 0);
}

// Each refusal has its own reason: a minus is already there, the comma already serves as the
// decimal mark, and a letter is never accepted. The range reaches below zero so that -1,5, read as
// -1, is inside it.
TEST_F(NumEditTest, RefusedKeysBeepAndLeaveTheText) {
    edit->SetRange(-100, 100);
    edit->setText("-1,5");
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Minus);
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Period);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(edit->text(), "-1,5");
    EXPECT_EQ(edit->GetValue(), -1.0);
    EXPECT_EQ(Changes(), 0);
    // With everything selected the old minus is about to vanish, so a new one is allowed. The lone
    // minus reads as 0, which is in range, and is reported.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), "-");
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(beeps, 3);
}

TEST_F(NumEditTest, SetValueFormatsAndKeepsTheSelectionWithoutReporting) {
    edit->setText("1.00");
    // Qt takes a start and a length here, so the selection ends at 3. It must survive the
    // replacement of the whole text.
    edit->setSelection(1, 2);
    edit->SetFormat("%.1f");
    edit->SetValue(12345.67);  // no range check
    EXPECT_EQ(edit->text(), "12345.7");
    EXPECT_EQ(edit->selectionStart(), 1);
    EXPECT_EQ(edit->selectionEnd(), 3);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(SpinValueTest, ADisabledBoxTakesNoClicksOrDrags) {
    // Pages disable a box while its function is locked.
    box->SetRange(0, 100, 1, 10);
    box->setEnabled(false);
    Press(UP);
    Release(UP);
    Press(VALUE);
    MoveTo(VALUE + QPoint(20, 0));
    Release(VALUE + QPoint(20, 0));
    EXPECT_EQ(box->GetValue(), 10);
    EXPECT_TRUE(ids.empty());
    // No start at all means that the press did not even arm the repeat, which could otherwise step
    // the box later.
    EXPECT_TRUE(timer->starts.empty());
}
