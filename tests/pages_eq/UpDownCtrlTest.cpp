// The pages' up-down control: arrow clicks step within the range and always report.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "pages_eq/UpDownCtrl.h"

namespace {

// Clicks the control's real arrows and counts its Scrolled signals, while the second test sets
// positions by program and expects none. Clicks and program changes both stay within the range.
TEST(UpDownCtrl, ArrowsStepWithinTheRangeAndReportEveryStep) {
    CUpDownCtrl upDown;
    upDown.resize(14, 20);
    upDown.SetRange(-1, 2);
    upDown.SetPos(1);
    upDown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&upDown));
    QSignalSpy steps(&upDown, &CUpDownCtrl::Scrolled);
    const auto buttons = upDown.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // Tells the arrows apart by their type, so the order of the children does not matter.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];

    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(upDown.Pos(), 2);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(upDown.Pos(), 2) << "held at the maximum";
    EXPECT_EQ(steps.count(), 2) << "a step at the bound is reported too";
    // Three clicks lead from 2 to -1 and the fourth is held there, yet all four report: 2 + 4 = 6.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(upDown.Pos(), -1);
    EXPECT_EQ(steps.count(), 6);
}

TEST(UpDownCtrl, ProgramChangesAreClampedAndSilent) {
    CUpDownCtrl upDown;
    QSignalSpy steps(&upDown, &CUpDownCtrl::Scrolled);
    upDown.SetRange(10, 1000);
    upDown.SetPos(5000);
    EXPECT_EQ(upDown.Pos(), 1000);
    upDown.SetRange(1000, 10);  // either order
    upDown.SetPos(-3);
    // The reversed bounds still mean 10 to 1000, so -3 rises to 10.
    EXPECT_EQ(upDown.Pos(), 10);
    EXPECT_EQ(steps.count(), 0);
}

}  // namespace
