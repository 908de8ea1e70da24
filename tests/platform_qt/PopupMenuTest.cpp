// The popup-menu kit: a menu built from plain entries shows their states and gives back the id
// of the item chosen to the window that opened it, never to the main route.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/qt/PopupMenu.h"

namespace {

const MenuEntries MENU = {
    MenuEntry::Item(57634, "Copy"),
    MenuEntry::Item(57637, "Paste", false),
    MenuEntry::Separator(),
    MenuEntry::Popup("Link with",
                     {MenuEntry::Item(15100, "A", true, true), MenuEntry::Item(15101, "B")}),
    MenuEntry::Item(0, "Linking locked"),
};

QAction* ActionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// Runs `act` on the popup once it is on screen (the first event inside its modal loop); the
// run is over when the menu closes.
int RunWith(const std::function<void(QMenu&)>& act) {
    QWidget owner;
    QTimer::singleShot(0, &owner, [&] {
        auto* shown = owner.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        if (shown == nullptr || !shown->isVisible()) {
            ADD_FAILURE() << "no popup on screen";
            if (shown) shown->close();
            return;
        }
        act(*shown);
    });
    return RunPopupMenu(MENU, QPoint(100, 100), &owner);
}

TEST(PopupMenu, ShowsTheEntriesWithTheirStates) {
    bool inspected = false;
    const int chosen = RunWith([&](QMenu& menu) {
        ASSERT_EQ(menu.actions().size(), 5);
        EXPECT_TRUE(ActionNamed(menu, "Copy")->isEnabled());
        EXPECT_FALSE(ActionNamed(menu, "Paste")->isEnabled());
        EXPECT_TRUE(menu.actions().at(2)->isSeparator());
        // An item without an id runs nothing: it is greyed.
        EXPECT_FALSE(ActionNamed(menu, "Linking locked")->isEnabled());
        QMenu* link = ActionNamed(menu, "Link with")->menu();
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(ActionNamed(*link, "A")->isChecked());
        EXPECT_FALSE(ActionNamed(*link, "B")->isCheckable()) << "no empty box while unchecked";
        inspected = true;
        menu.close();
    });
    EXPECT_TRUE(inspected);
    EXPECT_EQ(chosen, 0) << "closed without a choice";
}

TEST(PopupMenu, ReturnsTheIdOfTheItemChosen) {
    const int chosen = RunWith([](QMenu& menu) {
        menu.setActiveAction(ActionNamed(menu, "Copy"));
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(chosen, 57634);
}

TEST(PopupMenu, FindsItemsAndTextsInPopupsToo) {
    ASSERT_NE(FindMenuItem(MENU, 15101), nullptr);
    EXPECT_EQ(FindMenuItem(MENU, 15101)->text, "B");
    EXPECT_EQ(FindMenuItem(MENU, 4711), nullptr);
    ASSERT_NE(FindMenuText(MENU, "Link with"), nullptr);
    EXPECT_EQ(FindMenuText(MENU, "Link with")->kind, MenuEntry::Kind::Popup);
    EXPECT_EQ(FindMenuText(MENU, "C"), nullptr);
}

}  // namespace
