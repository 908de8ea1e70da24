/*
 * Checks how a command id finds its handler along an ordered route of targets, and how rules set
 * for the same ids decide whether it may run. Handlers append a name to a shared list, which shows
 * who ran and in what order, or that nobody did. Menu tests emit aboutToShow by hand to refresh
 * the actions without opening a menu. The last two then change a rule's answer after that refresh,
 * to show that a trigger or key press asks the rule again instead of trusting what the menu
 * displays.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt/CommandRouter.h"
#include "support/TestDeadline.h"

namespace {
// Three stops like the main window's: the page first, then the client window, then the frame.
class CommandRouterTest : public ::testing::Test {
  protected:
    void Handle(CommandTarget& target, const std::string& who, int id) {
        // The name is captured by copy because the handler runs long after the caller's temporary
        // string is gone.
        target.OnCommand(id, [this, who] { calls.push_back(who); });
    }

    CommandTarget page, view, frame;
    std::vector<CommandTarget*> order{&page, &view, &frame};
    // The router is given a function, not the list, so a test can assign a new order and have the
    // next call follow it.
    CommandRouter router{[this] { return order; }};
    std::vector<std::string> calls;
};

TEST_F(CommandRouterTest, TheFirstTargetOnTheRouteHandles) {
    Handle(view, "view", 1);
    Handle(frame, "frame", 1);
    Handle(frame, "frame", 2);

    EXPECT_TRUE(router.Execute(1));
    EXPECT_TRUE(router.Execute(2));
    order = {&frame, &view};  // the owner changed what is on screen
    EXPECT_TRUE(router.Execute(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "frame", "frame"}));
}

TEST_F(CommandRouterTest, ACommandNobodyHandlesIsDisabledAndDoesNothing) {
    Handle(frame, "frame", 1);
    // Enabled is dereferenced like an optional: a query settles it to true or false even when no
    // rule has set it.
    EXPECT_FALSE(*router.Query(99).Enabled());
    EXPECT_FALSE(router.Execute(99));
    EXPECT_TRUE(*router.Query(1).Enabled()) << "handled and without a rule: enabled";
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommandRouterTest, TheFirstRuleOnTheRouteDecidesEvenWhenTheHandlerIsFurtherOn) {
    Handle(frame, "frame", 5);
    view.OnUpdate(5, [](CommandUi& ui) { ui.Enable(false); });
    frame.OnUpdate(5, [](CommandUi& ui) { ui.Enable(true); });

    // View comes before frame, so its refusal wins and the handler in frame is never reached. With
    // frame first, further down, its own rule allows the command.
    EXPECT_FALSE(*router.Query(5).Enabled());
    EXPECT_FALSE(router.Execute(5));
    EXPECT_TRUE(calls.empty());
    order = {&frame, &view};
    EXPECT_TRUE(router.Execute(5));
    EXPECT_EQ(calls, (std::vector<std::string>{"frame"}));
}

TEST_F(CommandRouterTest, ARuleThatOnlyChecksLeavesEnablingToTheHandlers) {
    // This rule never calls Enable, so the answer depends on whether a handler exists: false
    // before the next Handle call, true after it. The check mark is kept either way.
    page.OnUpdate(7, [](CommandUi& ui) { ui.SetCheck(true); });
    EXPECT_FALSE(*router.Query(7).Enabled());
    Handle(frame, "frame", 7);
    const CommandUi ui = router.Query(7);
    EXPECT_TRUE(*ui.Enabled());
    EXPECT_TRUE(*ui.Checked());
}

TEST_F(CommandRouterTest, ARangeHandlerIsToldWhichCommand) {
    std::vector<int> ports;
    // Both ends belong to the range: 33255 is handled and 33256 is not.
    view.OnCommandRange(33000, 33255, [&ports](int id) { ports.push_back(id); });
    EXPECT_TRUE(router.Execute(33000));
    EXPECT_TRUE(router.Execute(33255));
    EXPECT_FALSE(router.Execute(33256));
    EXPECT_EQ(ports, (std::vector<int>{33000, 33255}));
}

TEST_F(CommandRouterTest, MenusApplyTheRulesWhenAboutToShow) {
    bool solo = false;
    bool device = false;
    Handle(frame, "solo", 32854);
    Handle(frame, "offline", 33255);
    Handle(frame, "q", 32802);
    // The rules capture the flags by reference, so changing a flag changes the answer at the next
    // refresh without registering again.
    frame.OnUpdate(32854, [&](CommandUi& ui) {
        ui.Enable(device);
        ui.SetText(solo ? "Turn solo off" : "Turn solo on");
    });
    frame.OnUpdate(33255, [&](CommandUi& ui) { ui.SetCheck(!device); });
    frame.OnUpdate(32802, [&](CommandUi& ui) { ui.Enable(device); });

    QMenu menu;
    menu.addAction(router.Action(32854, "Solo"));
    menu.addAction(router.Action(33255, "Offline"));
    menu.addAction(router.Action(32900, "Not yet there"));
    QMenu* submenu = menu.addMenu("Equalizer Q-factor");
    submenu->addAction(router.Action(32802, "3"));
    // Attached after the submenu is in place; one call on the outer menu covers both.
    router.AttachMenu(&menu);

    // With device and solo false, the rules give a disabled "Turn solo on" and a checked Offline.
    // Command 32900 has no handler, so it is disabled too.
    emit menu.aboutToShow();
    emit submenu->aboutToShow();
    // Asking again by id, without a text, gives the same action that sits in the menu.
    EXPECT_FALSE(router.Action(32854)->isEnabled());
    EXPECT_EQ(router.Action(32854)->text(), "Turn solo on");
    EXPECT_TRUE(router.Action(33255)->isChecked());
    EXPECT_FALSE(router.Action(32900)->isEnabled());
    EXPECT_FALSE(router.Action(32802)->isEnabled());

    solo = true;
    device = true;
    emit menu.aboutToShow();
    EXPECT_TRUE(router.Action(32854)->isEnabled());
    EXPECT_EQ(router.Action(32854)->text(), "Turn solo off");
    EXPECT_FALSE(router.Action(33255)->isChecked());
    EXPECT_FALSE(router.Action(32802)->isEnabled()) << "a submenu updates when it shows";
    emit submenu->aboutToShow();
    EXPECT_TRUE(router.Action(32802)->isEnabled());
}

TEST_F(CommandRouterTest, AStaleMenuItemChecksItsRuleBeforeRunning) {
    bool allowed = true;
    Handle(frame, "lineup", 32786);
    frame.OnUpdate(32786, [&](CommandUi& ui) { ui.Enable(allowed); });
    QMenu menu;
    menu.addAction(router.Action(32786, "Device Line-up..."));
    router.AttachMenu(&menu);
    emit menu.aboutToShow();
    ASSERT_TRUE(router.Action(32786)->isEnabled());

    allowed = false;  // the last device went away after the menu was shown
    // Qt ignores trigger on a disabled action, but this one still counts as enabled, so it is the
    // rule that has to stop the command.
    router.Action(32786)->trigger();
    EXPECT_TRUE(calls.empty());
}

// Shortcuts run the rule as it stands when the key is pressed, whatever the menu showed last.
TEST_F(CommandRouterTest, AShortcutRunsTheRuleBeforeItFires) {
    QWidget window;
    router.AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), 32846, &window);
    bool allowed = false;
    Handle(frame, "lock", 32846);
    frame.OnUpdate(32846, [&](CommandUi& ui) { ui.Enable(allowed); });
    QMenu menu;
    menu.addAction(router.Action(32846, "Lock Screen...\tCtrl+L"));
    router.AttachMenu(&menu);
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt delivers a window shortcut only while its window is active, so a key sent earlier could
    // be lost and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TEST_DEADLINE_MS));

    emit menu.aboutToShow();  // the action is disabled now
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(calls.empty());

    allowed = true;  // the menu still shows it disabled
    // Were the shortcut tied to the disabled action, this press would do nothing; it has to fire
    // because the rule now allows it.
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"lock"}));

    emit menu.aboutToShow();  // enabled in the menu
    allowed = false;
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    // The opposite case: the action is enabled but the rule refuses, so the count stays at the one
    // call from before.
    EXPECT_EQ(calls.size(), 1u);
}
}  // namespace
