#include <gtest/gtest.h>

#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include "pages_xover/SnapPropertySheet.h"

namespace {

// A main window with an accelerator, and a tool window of its own holding a sheet whose page
// has the keyboard focus.
struct Windows {
    QWidget main;
    QWidget* floater = new QWidget(&main, Qt::Tool);
    CSnapPropertySheet* sheet = new CSnapPropertySheet(floater);
    QLineEdit* edit = new QLineEdit;
    int mainRan = 0;
    int floaterRan = 0;

    Windows() {
        sheet->addTab(edit, QStringLiteral("A"));
        auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &main);
        QObject::connect(undo, &QShortcut::activated, [this] { ++mainRan; });
        auto* own = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), floater);
        QObject::connect(own, &QShortcut::activated, [this] { ++floaterRan; });
    }
};

TEST(SnapSheet, KeysInAPageReachTheAcceleratorsOfTheWindowsAroundIt) {
    Windows w;
    QTest::keyClick(w.edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.mainRan, 1);
    QTest::keyClick(w.edit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.floaterRan, 1);
    EXPECT_EQ(w.mainRan, 1);
    // A key no window takes is the page's.
    QTest::keyClicks(w.edit, QStringLiteral("ab"));
    EXPECT_EQ(w.edit->text(), "ab");
    EXPECT_EQ(w.mainRan + w.floaterRan, 2);
}

TEST(SnapSheet, KeysOutsideTheSheetAreLeftAlone) {
    Windows w;
    auto* other = new QLineEdit(w.floater);
    QTest::keyClick(other, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.mainRan, 0);
}

}  // namespace
