// The main window's commands: the route they take and the update rules of the states the
// shell can be in, asked through the frame's router without opening a menu.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>

#include "AppFixture.h"
#include "LayoutGraphs.h"
#include "ShellDevices.h"
#include "app/CommandIds.h"
#include "app/DeviceView.h"
#include "app/Floater.h"
#include "app/OverViewForm.h"
#include "bus/UndoRecord.h"
#include "graph/EQGraphCtrl.h"
#include "graph/TrellGraphCtrl.h"
#include "pages_eq/EQPages.h"
#include "pages_xover/TrellPages.h"

namespace {
// An undo record that does nothing but count its use. The counter belongs to the test and must
// live as long as the record, which the device owns once SetUndo() has taken it.
class CountingUndo : public CUndoRecord {
  public:
    explicit CountingUndo(int& count) : count_(count) {}
    void Undo() override { ++count_; }

  private:
    int& count_;
};

// One key typed into whatever window has the keyboard focus, as a user types it.
void TypeIntoFocusWindow(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // With a null widget QTest finds the receiver through the focus, as for a real key. The cast
    // selects the QWidget overload, since a bare null would fit QWindow as well.
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    QCoreApplication::processEvents();
}

// Brings the window to the front and waits until it is active; keys typed before that could go to
// another window.
void Activate(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Every item of the main menu by its path, from the menu bar.
void CollectItems(QMenu& menu, const QString& path, std::map<QAction*, QString>& items) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        if (QMenu* submenu = action->menu()) {
            CollectItems(*submenu, path + '/' + submenu->title(), items);
        } else {
            items[action] = path;
        }
    }
}
}  // namespace

using CommandRouting = AppFixture;

TEST_F(CommandRouting, CommandsVisitTheActiveTileOverviewClientFrameAndApplicationInOrder) {
    StartWithEqAndCrossover();
    // The expected route runs from the most specific target to the most general, so a command ends
    // at the first of them that handles it.
    const std::vector<CommandTarget*> withDevice{&Tile(0).Commands(), &OverView().Commands(),
                                                 &View().Commands(), &Frame().Commands(),
                                                 &app_->Commands()};
    EXPECT_EQ(Frame().RoutingOrder(), withDevice);

    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    EXPECT_EQ(Frame().RoutingOrder().front(), &Tile(1).Commands()) << "the tile follows";

    System().SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    // With no active device the tile drops out and the other four keep their order.
    const std::vector<CommandTarget*> withoutDevice{&OverView().Commands(), &View().Commands(),
                                                    &Frame().Commands(), &app_->Commands()};
    EXPECT_EQ(Frame().RoutingOrder(), withoutDevice);
}

TEST_F(CommandRouting, UndoReachesTheActiveDevicesTileOnly) {
    StartWithEqAndCrossover();
    int undoneOn0 = 0, undoneOn1 = 0;
    // Both devices get a record, so an undo that went to the wrong tile would show in the other
    // counter.
    System().GetSlot(0)->SetUndo(std::make_unique<CountingUndo>(undoneOn0));
    System().GetSlot(1)->SetUndo(std::make_unique<CountingUndo>(undoneOn1));

    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    EXPECT_TRUE(*Ui(ID_EDIT_UNDO).Enabled());
    EXPECT_TRUE(Router().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(undoneOn1, 1);
    EXPECT_EQ(undoneOn0, 0);
    // Running the undo takes the record off the device, which in turn disables the command.
    EXPECT_FALSE(System().GetSlot(1)->HasUndo()) << "the record is used up";
    EXPECT_FALSE(*Ui(ID_EDIT_UNDO).Enabled());

    System().SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    EXPECT_FALSE(*Ui(ID_EDIT_UNDO).Enabled()) << "no active tile, no undo";
    // Execute() applies the same rule as the menu and reports false for a disabled command;
    // nothing may be undone.
    EXPECT_FALSE(Router().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(undoneOn0, 0);
}

TEST_F(CommandRouting, RulesFollowTheActiveDevicesFamilyAndTheModes) {
    StartWithEqAndCrossover();
    // One row per command, with the enabled state expected without a device, on the equaliser and
    // on the crossover.
    struct Expect {
        int id;
        bool none, eq, crossover;
    };
    const Expect table[] = {
        {ID_SOLO, false, true, false},
        {ID_SHOW_RTA, true, true, false},
        {ID_GROUNDLIFT_ON, false, true, false},  // a crossover without readable locks is locked
        {ID_LED_BRIGHTNESS_FIRST, false, false, false},
        {ID_CONTROLLER_DOWNLOAD, true, true, true},
        {ID_DSP_DOWNLOAD, false, true, true},
        {ID_MEMORY_DUMP, false, false, true},
        {ID_SERIAL_PORT_FIRST, true, true, true},
        {ID_SERIAL_PORT_OFFLINE, true, true, true},
        {ID_SELECT_DEVICE_FIRST, true, true, true},
        {ID_APP_ABOUT, true, true, true},
        {ID_APP_EXIT, true, true, true},
    };
    // The member pointer selects the column, so one loop serves the three states.
    const auto check = [&](const char* state, bool Expect::*column) {
        for (const Expect& row : table) {
            EXPECT_EQ(*Ui(row.id).Enabled(), row.*column) << state << ", command " << row.id;
        }
    };
    System().SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    check("no device", &Expect::none);
    // The answer is an explicit false and not an empty optional: the rule does set the check mark,
    // and sets it to off.
    EXPECT_EQ(Ui(ID_GROUNDLIFT_ON).Checked(), std::optional<bool>(false)) << "no check mark";
    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    check("equaliser", &Expect::eq);
    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    check("crossover", &Expect::crossover);

    // Goes back to the equaliser, where the commands listed below were enabled, so a refusal now
    // comes from guest mode.
    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    System().SetGuest(true);
    for (const int id : {ID_SOLO, ID_SHOW_RTA, ID_GROUNDLIFT_ON, ID_CONTROLLER_DOWNLOAD,
                         ID_DSP_DOWNLOAD, ID_SERIAL_PORT_FIRST, ID_SERIAL_PORT_OFFLINE}) {
        EXPECT_FALSE(*Ui(id).Enabled()) << "guest mode, command " << id;
    }
    System().SetGuest(false);
    // Solo locks the serial port but must itself stay available, or it could not be switched off
    // again.
    System().ToggleSolo();
    EXPECT_FALSE(*Ui(ID_SERIAL_PORT_FIRST).Enabled()) << "no port change in solo mode";
    EXPECT_TRUE(*Ui(ID_SOLO).Enabled());
}

TEST_F(CommandRouting, TextsAndCheckMarksFollowTheState) {
    StartWithEqAndCrossover();
    EXPECT_EQ(*Ui(ID_SOLO).Text(), "Turn solo on");
    EXPECT_EQ(*Ui(ID_SHOW_RTA).Text(), "Hide RTA");
    // On and Off are a pair of items whose marks are opposite; the processor starts with its
    // ground lift off.
    EXPECT_EQ(Ui(ID_GROUNDLIFT_ON).Checked(), std::optional<bool>(false));
    EXPECT_EQ(Ui(ID_GROUNDLIFT_OFF).Checked(), std::optional<bool>(true));

    System().ToggleSolo();
    EXPECT_EQ(*Ui(ID_SOLO).Text(), "Turn solo off");
    // Running the command hides the analyser, so its text now offers the opposite.
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));
    EXPECT_EQ(*Ui(ID_SHOW_RTA).Text(), "Show RTA");

    // What a menu shows is what the rules say when it opens.
    QMenu* calibration = nullptr;
    // The menu is looked up by its title, since the test holds no pointer to it.
    for (QAction* top : Frame().menuBar()->actions()) {
        if (top->menu() && top->menu()->title() == "Calibration") calibration = top->menu();
    }
    ASSERT_NE(calibration, nullptr);
    // The signal is emitted by hand in place of opening the menu. It is the moment at which the
    // actions take over text and state from the rules.
    emit calibration->aboutToShow();
    EXPECT_EQ(Router().Action(ID_SOLO)->text(), "Turn solo off");
    EXPECT_TRUE(Router().Action(ID_SOLO)->isEnabled());
}

TEST_F(CommandRouting, CrossoverRulesAskTheDevicesLocks) {
    // A simulated crossover has readable locks. The scripted one does not, and its lockable
    // commands stay disabled.
    makeOffline_ = [](CSystem* system) { return new SimulatedTrellDevice(system); };
    profile_.WriteProfileString("COM", "port", "Offline");
    Start();
    ASSERT_TRUE(WaitForActive(0));
    auto* device = dynamic_cast<CTrellDevice*>(System().GetSlot(0));
    ASSERT_NE(device, nullptr);
    const int level = device->GetTrellState()->GetLedBrightness();
    // The brightness items cover the levels 0 to 4. A higher level would match no item, and the
    // loop below would pass without finding a check mark.
    ASSERT_LE(level, 4);

    for (int id = ID_LED_BRIGHTNESS_FIRST; id <= ID_LED_BRIGHTNESS_LAST; ++id) {
        EXPECT_TRUE(*Ui(id).Enabled());
        // Item FIRST + n stands for level n, so exactly the one for the current level is marked.
        EXPECT_EQ(*Ui(id).Checked(), id - ID_LED_BRIGHTNESS_FIRST == level) << id;
    }
    EXPECT_TRUE(*Ui(ID_GROUNDLIFT_ON).Enabled());
    EXPECT_FALSE(*Ui(ID_SHOW_RTA).Enabled()) << "no analyser on the crossover layout";

    device->SetGlobalLocks(0x10);  // the LED brightness lock
    EXPECT_FALSE(*Ui(ID_LED_BRIGHTNESS_FIRST).Enabled());
    EXPECT_TRUE(*Ui(ID_GROUNDLIFT_ON).Enabled()) << "only the item locked";
    // The new mask replaces the old one: 0x04 locks ground lift and, with 0x10 gone, frees the
    // brightness again.
    device->SetGlobalLocks(0x04);  // ground lift
    EXPECT_FALSE(*Ui(ID_GROUNDLIFT_OFF).Enabled());
    EXPECT_TRUE(*Ui(ID_LED_BRIGHTNESS_FIRST).Enabled());
}

TEST_F(CommandRouting, TheMainMenuHoldsEveryItemWhereItBelongs) {
    Start();
    std::map<QAction*, QString> items;
    for (QAction* top : Frame().menuBar()->actions()) {
        // Keyed by action, so that the entries can be matched to the router's own action for each
        // command id.
        if (top->menu()) CollectItems(*top->menu(), top->menu()->title(), items);
    }
    // An expected item: its command id, the menus leading to it and its caption.
    struct Item {
        int id;
        const char* path;
        const char* text;
    };
    // The 45 rows here and the 14 unlisted items make 59. The total catches an item that is added
    // to the menu without a row, which the loop over the rows would miss.
    const Item expected[] = {
        {ID_MIDI_SETUP, "Corvanix", "Midi Setup"},
        {ID_INPUT_OUTPUT_SETUP, "Corvanix/Device Setup...", "Input/Output Setup"},
        {ID_DEVICE_INFO, "Corvanix/Device Setup...", "Device Info"},
        {ID_GROUNDLIFT_ON, "Corvanix/Device Setup.../Groundlift", "On"},
        {ID_GROUNDLIFT_OFF, "Corvanix/Device Setup.../Groundlift", "Off"},
        {32802, "Corvanix/Device Setup.../Equalizer Q-factor", "3"},
        {32803, "Corvanix/Device Setup.../Equalizer Q-factor", "3.5"},
        {32806, "Corvanix/Device Setup.../Equalizer Q-factor", "5"},
        {32970, "Corvanix/Device Setup.../Front Led brightness", "0%"},
        {32974, "Corvanix/Device Setup.../Front Led brightness", "100%"},
        {ID_DEVICE_LINEUP, "Corvanix", "Device Line-up..."},
        {ID_GUEST_MIXER, "Corvanix", "Guest Mixer..."},
        {ID_APP_EXIT, "Corvanix", "E&xit\tCtrl+Q"},
        {ID_SERIAL_PORT_OFFLINE, "Corvanix/Serial port", "Offline"},
        {ID_EDIT_UNDO, "&Edit", "&Undo\tCtrl+Z"},
        {ID_EDIT_COPY, "&Edit", "&Copy Device\tCtrl+C"},
        {ID_EDIT_PASTE, "&Edit", "&Paste Device\tCtrl+V"},
        {ID_COPY_DELAY, "&Edit/Copy Settings", "Delay"},
        {ID_COPY_EQUALIZER, "&Edit/Copy Settings", "Equalizer"},
        {ID_COPY_PARAMETRIC_1, "&Edit/Copy Settings/Parametric", "1"},
        {32809, "&Edit/Copy Settings/Parametric", "2"},
        {32817, "&Edit/Copy Settings/Parametric", "10"},
        {ID_COPY_PARAMETRIC_ALL, "&Edit/Copy Settings/Parametric", "All"},
        {ID_COPY_HIGH_PASS, "&Edit/Copy Settings", "HighPass"},
        {ID_COPY_LOW_PASS, "&Edit/Copy Settings", "LowPass"},
        {ID_COPY_BASS, "&Edit/Copy Settings", "Bass"},
        {ID_COPY_TREBLE, "&Edit/Copy Settings", "Treble"},
        {ID_COPY_COMPRESSOR, "&Edit/Copy Settings", "Compressor"},
        {ID_COPY_GAIN, "&Edit/Copy Settings", "Gain"},
        {ID_COPY_SYSTEM_LIMITER, "&Edit/Copy Settings", "System Limiter"},
        {ID_COPY_ALL_ABOVE, "&Edit/Copy Settings", "All Above"},
        {ID_PASTE_SETTINGS, "&Edit", "Paste ...\tCtrl+Shift+V"},
        {ID_SHOW_RTA, "View", "Show RTA"},
        {ID_SOLO, "Calibration", "Solo"},
        {ID_NOISE, "Calibration", "Noise"},
        {ID_LOCK_SCREEN, "Security/Gui Owner", "Lock Screen...\tCtrl+L"},
        {ID_CHANGE_PASSWORD, "Security/Gui Owner", "Change Password..."},
        {ID_DEVICE_OWNER_SETTINGS, "Security/Device Owner", "Settings..."},
        {ID_DEVICE_OWNER_PASSWORD, "Security/Device Owner", "Change password..."},
        {ID_PRESET_OWNER_SETTINGS, "Security/Preset Owner", "Settings..."},
        {ID_PRESET_OWNER_PASSWORD, "Security/Preset Owner", "Change password..."},
        {ID_CONTROLLER_DOWNLOAD, "Maintenance/Firmware download", "Controller download..."},
        {ID_DSP_DOWNLOAD, "Maintenance/Firmware download", "DSP download..."},
        {ID_MEMORY_DUMP, "Maintenance/Report problem", "Memory Dump..."},
        {ID_APP_ABOUT, "About", "&About Corvanix.."},
    };
    // Not listed: the two ports, two Q factors, three levels, bands 3 to 9.
    EXPECT_EQ(items.size(), std::size(expected) + 2 + 2 + 3 + 7);
    for (const Item& item : expected) {
        QAction* action = Router().Action(item.id);
        // Tested before the path is read, because operator[] would insert an empty path for an
        // action that is not in the map.
        ASSERT_TRUE(items.count(action)) << item.id << " is not in the menu";
        EXPECT_EQ(items[action], item.path) << item.id;
        // Texts that a rule rewrites are those of the rule; the rest keep their caption.
        if (item.id != ID_SHOW_RTA) {
            EXPECT_EQ(action->text(), item.text) << item.id;
        }
    }
}

TEST_F(CommandRouting, CommandsWhosePartsHaveNotLandedArePresentAndDisabled) {
    StartWithEqAndCrossover();
    // Both families are tried, so the refusal does not hang on the kind of device.
    for (const std::uint16_t active : {std::uint16_t{0}, std::uint16_t{1}}) {
        System().SetActiveDevice(active, CHANNEL_KEEP, false);
        for (const int id : {ID_MIDI_SETUP, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CUT, ID_NOISE,
                             ID_PRESET_OWNER_SETTINGS}) {
            EXPECT_FALSE(*Ui(id).Enabled()) << id;
            // Being disabled must also stop a direct call, the way an accelerator would reach the
            // command.
            EXPECT_FALSE(Router().Execute(id)) << id;
        }
    }
}

TEST_F(CommandRouting, AcceleratorsRunTheirCommandsThroughTheRules) {
    StartWithEqAndCrossover();
    std::map<QKeySequence, QShortcut*> keys;
    // Collects the frame's shortcuts by key sequence, so that the test can fire them by name.
    for (QShortcut* shortcut : Frame().findChildren<QShortcut*>()) keys[shortcut->key()] = shortcut;
    for (const char* key :
         {"Ctrl+C", "Ctrl+Ins", "Ctrl+V", "Shift+Ins", "Ctrl+X", "Shift+Del", "Ctrl+Z",
          "Alt+Backspace", "Ctrl+Shift+V", "Ctrl+L", "Ctrl+Q", "F1", "F12"}) {
        EXPECT_TRUE(keys.count(QKeySequence(key))) << key;
    }
    EXPECT_FALSE(keys.count(QKeySequence("F13"))) << "slots 12 to 15 only by clicking";

    int undone = 0;
    // Slot 1 alone gets a record while slot 0 is active; the same shortcut therefore has no effect
    // before the switch and one after it.
    System().GetSlot(1)->SetUndo(std::make_unique<CountingUndo>(undone));
    // Emitting the signal runs what is connected to the shortcut without needing keyboard focus.
    emit keys[QKeySequence("Alt+Backspace")]->activated();
    EXPECT_EQ(undone, 0) << "slot 0 is active, its device has nothing to undo";
    // F1 stands for slot 0, so F2 makes slot 1 active.
    emit keys[QKeySequence("F2")]->activated();
    EXPECT_EQ(System().GetActiveDevice(nullptr), 1);
    emit keys[QKeySequence("Alt+Backspace")]->activated();
    EXPECT_EQ(undone, 1);
}

// The accelerators work wherever the focus is in the program: after a click on either family's
// graph (the page's first edit keeps the focus then), in a floater, and in an edit, which
// would otherwise take Ctrl+Z as its own undo. A modal dialog keeps its keys.
TEST_F(CommandRouting, CtrlZUndoesWhereverTheFocusIsInTheProgram) {
    // Without the pages there would be no block diagram whose edit could be clicked.
    RegisterEQPages(pages_);
    RegisterTrellPages(pages_);
    StartWithEqAndCrossover();
    Activate(Frame());
    // One place for the focus, with the slot to make active first. The widget is found by a
    // function and not stored, since it is looked up after the layout of that device has come up.
    struct Case {
        const char* where;
        std::uint16_t active;
        std::function<QWidget*()> click;  // what the user clicks before the key
    };
    const Case cases[] = {
        {"equaliser graph", 0, [&] { return static_cast<QWidget*>(EQGraphOf(View())); }},
        {"crossover graph", 1, [&] { return static_cast<QWidget*>(TrellGraphOf(View())); }},
        {"an edit of the crossover page", 1,
         [&] {
             return static_cast<QWidget*>(
                 View().GetBlockDiagram(DEVICE_CLASS_XO)->findChild<QLineEdit*>());
         }},
        {"the presets floater", 0,
         [&] {
             CFloater* presets = View().GetPresetsFloater();
             // A floater is a window of its own and must be active before a click in it can take
             // the focus.
             Activate(*presets);
             return static_cast<QWidget*>(presets);
         }},
    };
    for (const Case& c : cases) {
        System().SetActiveDevice(c.active, CHANNEL_KEEP, false);
        ASSERT_TRUE(WaitForActive(c.active));
        // Lets the layout follow the new device before its widget is looked up.
        QCoreApplication::processEvents();
        QWidget* target = c.click();
        ASSERT_NE(target, nullptr) << c.where;
        ASSERT_TRUE(target->isVisible()) << c.where;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        int undone = 0;
        // Set after the click, so that nothing the click itself does to the device can replace
        // this record.
        System().GetSlot(c.active)->SetUndo(std::make_unique<CountingUndo>(undone));

        // Sent to whatever has the focus and not to the target, as the route from there to the
        // shortcut is what is tested.
        TypeIntoFocusWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(undone, 1) << c.where << ", focus on "
                             << (QApplication::focusWidget()
                                     ? QApplication::focusWidget()->metaObject()->className()
                                     : "nothing");
        // Gives the focus back to the main window, so that the next case does not start in the
        // floater.
        Activate(Frame());
    }

    // A modal dialog over the frame keeps Ctrl+Z for its edit.
    int undone = 0;
    System().GetSlot(0)->SetUndo(std::make_unique<CountingUndo>(undone));
    QDialog dialog(&Frame());
    auto* edit = new QLineEdit(&dialog);
    QString typed;
    // exec() blocks until the dialog closes, so the typing is queued beforehand and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        Activate(dialog);
        QTest::keyClicks(edit, "ab");
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        // Copied out before the dialog closes, to be compared once exec() has returned.
        typed = edit->text();
        // Ends exec(); without it the test would never get past that call.
        dialog.reject();
    });
    dialog.exec();
    // Slot 0 holds a record that Ctrl+Z would use if the key got through to the frame, so a count
    // of zero shows that it did not.
    EXPECT_EQ(undone, 0) << "the dialog's edit took the key";
    EXPECT_NE(typed, "ab") << "as its own undo";
}
