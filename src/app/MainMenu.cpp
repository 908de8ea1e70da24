/*
 * Fills the menu bar and the keyboard table from the same command ids. Each item's action comes
 * from the router, so the menus hold no behaviour of their own: a click leads to the router, which
 * finds the target. The keys are registered in a separate step, so a command's caption and its row
 * in the accelerator table have to be kept in agreement by hand.
 */
#include "app/MainMenu.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <utility>

#include "app/CommandIds.h"
#include "platform/qt/CommandRouter.h"

namespace {
// Adds an item whose caption (with its "\t" shortcut text) is as the menu shows it.
void Item(QMenu& menu, CommandRouter& router, int id, const char* caption) {
    menu.addAction(router.Action(id, QString::fromUtf8(caption)));
}
}  // namespace

QMenu* BuildMainMenu(QMenuBar& bar, CommandRouter& router) {
    QMenu* corvanix = bar.addMenu("Corvanix");
    QMenu* serialPort = corvanix->addMenu("Serial port");
    Item(*corvanix, router, ID_MIDI_SETUP, "Midi Setup");
    corvanix->addSeparator();
    QMenu* setup = corvanix->addMenu("Device Setup...");
    Item(*setup, router, ID_INPUT_OUTPUT_SETUP, "Input/Output Setup");
    Item(*setup, router, ID_DEVICE_INFO, "Device Info");
    QMenu* groundlift = setup->addMenu("Groundlift");
    Item(*groundlift, router, ID_GROUNDLIFT_ON, "On");
    Item(*groundlift, router, ID_GROUNDLIFT_OFF, "Off");
    QMenu* q = setup->addMenu("Equalizer Q-factor");
    // Indexed by the offset from ID_EQ_Q_FIRST, so the id range may span at most these five
    // captions; the id at offset 1 gets "3.5".
    const char* qFactors[] = {"3", "3.5", "4", "4.5", "5"};
    for (int i = 0; i <= ID_EQ_Q_LAST - ID_EQ_Q_FIRST; ++i)
        Item(*q, router, ID_EQ_Q_FIRST + i, qFactors[i]);
    QMenu* led = setup->addMenu("Front Led brightness");
    const char* levels[] = {"0%", "25%", "50%", "75%", "100%"};
    // The bound is inclusive, as the last id is a valid command. Offset 2 is "50%"; an id range
    // longer than the caption array would read past its end.
    for (int i = 0; i <= ID_LED_BRIGHTNESS_LAST - ID_LED_BRIGHTNESS_FIRST; ++i) {
        Item(*led, router, ID_LED_BRIGHTNESS_FIRST + i, levels[i]);
    }
    Item(*corvanix, router, ID_DEVICE_LINEUP, "Device Line-up...");
    corvanix->addSeparator();
    Item(*corvanix, router, ID_GUEST_MIXER, "Guest Mixer...");
    corvanix->addSeparator();
    // The text after the tab is only what the menu displays beside the item; the key is bound in
    // AddAccelerators, so a change of shortcut needs both places.
    Item(*corvanix, router, ID_APP_EXIT, "E&xit\tCtrl+Q");

    QMenu* edit = bar.addMenu("&Edit");
    Item(*edit, router, ID_EDIT_UNDO, "&Undo\tCtrl+Z");
    edit->addSeparator();
    Item(*edit, router, ID_EDIT_COPY, "&Copy Device\tCtrl+C");
    Item(*edit, router, ID_EDIT_PASTE, "&Paste Device\tCtrl+V");
    edit->addSeparator();
    QMenu* copy = edit->addMenu("Copy Settings");
    Item(*copy, router, ID_COPY_DELAY, "Delay");
    Item(*copy, router, ID_COPY_EQUALIZER, "Equalizer");
    QMenu* parametric = copy->addMenu("Parametric");
    Item(*parametric, router, ID_COPY_PARAMETRIC_1, "1");
    // Relies on the ids of bands 2 to 10 being consecutive: band 2 gives ID_COPY_PARAMETRIC_2
    // itself and band 10 that id plus 8. Band 1 is added by its own id, so it need not adjoin
    // them.
    for (int band = 2; band <= 10; ++band) {
        parametric->addAction(
            router.Action(ID_COPY_PARAMETRIC_2 + band - 2, QString::number(band)));
    }
    parametric->addSeparator();
    Item(*parametric, router, ID_COPY_PARAMETRIC_ALL, "All");
    Item(*copy, router, ID_COPY_HIGH_PASS, "HighPass");
    Item(*copy, router, ID_COPY_LOW_PASS, "LowPass");
    Item(*copy, router, ID_COPY_BASS, "Bass");
    Item(*copy, router, ID_COPY_TREBLE, "Treble");
    Item(*copy, router, ID_COPY_COMPRESSOR, "Compressor");
    Item(*copy, router, ID_COPY_GAIN, "Gain");
    Item(*copy, router, ID_COPY_SYSTEM_LIMITER, "System Limiter");
    copy->addSeparator();
    Item(*copy, router, ID_COPY_ALL_ABOVE, "All Above");
    Item(*edit, router, ID_PASTE_SETTINGS, "Paste ...\tCtrl+Shift+V");

    QMenu* view = bar.addMenu("View");
    Item(*view, router, ID_SHOW_RTA, "Show RTA");

    QMenu* calibration = bar.addMenu("Calibration");
    Item(*calibration, router, ID_SOLO, "Solo");
    Item(*calibration, router, ID_NOISE, "Noise");

    QMenu* security = bar.addMenu("Security");
    QMenu* gui = security->addMenu("Gui Owner");
    Item(*gui, router, ID_LOCK_SCREEN, "Lock Screen...\tCtrl+L");
    Item(*gui, router, ID_CHANGE_PASSWORD, "Change Password...");
    QMenu* deviceOwner = security->addMenu("Device Owner");
    Item(*deviceOwner, router, ID_DEVICE_OWNER_SETTINGS, "Settings...");
    Item(*deviceOwner, router, ID_DEVICE_OWNER_PASSWORD, "Change password...");
    QMenu* presetOwner = security->addMenu("Preset Owner");
    Item(*presetOwner, router, ID_PRESET_OWNER_SETTINGS, "Settings...");
    Item(*presetOwner, router, ID_PRESET_OWNER_PASSWORD, "Change password...");

    QMenu* maintenance = bar.addMenu("Maintenance");
    maintenance->addSeparator();
    QMenu* firmware = maintenance->addMenu("Firmware download");
    Item(*firmware, router, ID_CONTROLLER_DOWNLOAD, "Controller download...");
    Item(*firmware, router, ID_DSP_DOWNLOAD, "DSP download...");
    QMenu* report = maintenance->addMenu("Report problem");
    Item(*report, router, ID_MEMORY_DUMP, "Memory Dump...");

    QMenu* about = bar.addMenu("About");
    Item(*about, router, ID_APP_ABOUT, "&About Corvanix..");

    // These are the seven menus added to the bar. A new top-level menu must join this list, or the
    // router is not asked to update it when it opens.
    for (QMenu* menu : {corvanix, edit, view, calibration, security, maintenance, about}) {
        router.AttachMenu(menu);
    }
    // Qt's addMenu made the parent menu its owner, so the caller may fill it but must not delete
    // it.
    return serialPort;
}

void AddAccelerators(CommandRouter& router, QWidget& window) {
    // A command may have several rows, such as copy with Ctrl+C and Ctrl+Insert. Cut has no item
    // in the main menu, so its keys appear only here.
    const std::pair<QKeySequence, int> table[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), ID_PASTE_SETTINGS},
        {QKeySequence(Qt::CTRL | Qt::Key_L), ID_LOCK_SCREEN},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), ID_APP_EXIT},
    };
    for (const auto& [key, id] : table) router.AddAccelerator(key, id, &window);
    // Function keys are paired with device ids by offset: F1 selects the first id, F3 the one at
    // offset 2. This needs consecutive ids, and Qt numbers its function keys consecutively too.
    for (int i = 0; i <= ID_SELECT_DEVICE_LAST - ID_SELECT_DEVICE_FIRST; ++i) {
        router.AddAccelerator(QKeySequence(Qt::Key_F1 + i), ID_SELECT_DEVICE_FIRST + i, &window);
    }
}
