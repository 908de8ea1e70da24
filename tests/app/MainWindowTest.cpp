// The application object and the main frame: size, the program's commands, solo, the analyser
// switch and the layouts of the two families.
#include <QLabel>
#include <QTest>

#include "AppFixture.h"
#include "ShellDevices.h"
#include "app/AboutDlg.h"
#include "app/CommandIds.h"
#include "app/Floater.h"

using MainWindow = AppFixture;

TEST_F(MainWindow, TheFrameIsFixedWithTheClientAreaOfTheLayout) {
    Start();
    EXPECT_EQ(Frame().windowTitle(), "Corvanix");
    EXPECT_TRUE(Frame().isVisible());
    // The two measures differ by an edge of two pixels on each side: 1018 - 4 = 1014 and 724 - 4 =
    // 720. A change to the edge or to the layout has to keep both in step.
    EXPECT_EQ(View().size(), QSize(1018, 724));
    EXPECT_EQ(View().contentsRect(), QRect(2, 2, 1014, 720)) << "inside the sunken edge";
    EXPECT_EQ(Frame().minimumSize(), Frame().maximumSize()) << "no sizing";
    EXPECT_FALSE(Frame().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Frame().windowFlags() & Qt::WindowMinimizeButtonHint);
    // The frame's corner, caption included, is at the top left: not the client's.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    // frameGeometry() includes the title bar and borders that the window system adds, so it is
    // read after the wait for the window to be exposed.
    EXPECT_EQ(Frame().frameGeometry().topLeft(), QPoint(0, 0));
}

// The scan's window goes over the frame: the frame is on screen before it, at start and on a
// port change alike.
TEST_F(MainWindow, TheFrameIsOnScreenBeforeEveryScan) {
    Start();
    EXPECT_EQ(ui_.frameShownAtScan, std::vector<bool>{true});
    View().SelectPort(ports_[1]);
    // The whole vector is compared, so a port change that scanned twice or not at all would fail
    // here too.
    EXPECT_EQ(ui_.frameShownAtScan, (std::vector<bool>{true, true}));
}

TEST(AboutDlg, ShowsTheVersionAndClosesOnAClick) {
    struct Case {
        const char* version;
        const char* text;
    };
    for (const Case& c : {Case{"6.4.0.0", "v6.4.0.0"}, Case{"", ""}, Case{"6.4", "??"},
                          Case{"6.x.0.0", "??"}, Case{"1.2.3.65536", "??"}}) {
        EXPECT_EQ(CAboutDlg::VersionText(c.version), c.text) << c.version;
    }
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Corvanix");
    EXPECT_EQ(dialog.GetVersionText(), "v6.4.0.0");
    // findChild() without a name returns the first label it meets, so a second label in the dialog
    // could make this line read the wrong one.
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "v6.4.0.0");
    dialog.show();
    QTest::mouseClick(&dialog, Qt::LeftButton, {},
                      QPoint(CAboutDlg::WIDTH - 20, CAboutDlg::HEIGHT - 15));
    // A rejected dialog is hidden as well; the result is what shows that the click accepted it.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MainWindow, ControllerDownloadWarnsFirstAndIsGreyedInGuestMode) {
    Start();
    ui_.SetAnswer(MessageResult::Cancel);
    ASSERT_TRUE(Router().Execute(ID_CONTROLLER_DOWNLOAD));
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text,
              "WARNING!\n\nPERFORMING THIS OPERATION WILL CLEAR ALL SETTINGS IN\nTHE SELECTED "
              "DEVICE, INCLUDING PRESETS!\n\nARE YOU SURE YOU WANT TO UPDATE THE FIRMWARE?");
    EXPECT_TRUE(System().IsPortOpen()) << "Cancel leaves everything untouched";

    System().SetGuest(true);
    EXPECT_FALSE(*Ui(ID_CONTROLLER_DOWNLOAD).Enabled());
    // Execute() returns false for the greyed command, and the message count staying at 1 shows
    // that not even the warning came up.
    EXPECT_FALSE(Router().Execute(ID_CONTROLLER_DOWNLOAD));
    EXPECT_EQ(ui_.Messages().size(), 1u);
}

TEST_F(MainWindow, ControllerDownloadIsRefusedOfflineWhereNoPortCanBeHandedOver) {
    makeOffline_ = [](CSystem* system) { return new SimulatedShellDevice(system); };
    Start();
    ASSERT_TRUE(System().StartOffline());
    // With Ok as the answer, a warning would not stop the command, so the refusal must come from
    // the offline check.
    ui_.SetAnswer(MessageResult::Ok);
    // The command counts as executed although the download is refused: it ends in a message,
    // whereas in guest mode Execute() itself returns false.
    ASSERT_TRUE(Router().Execute(ID_CONTROLLER_DOWNLOAD));
    ASSERT_EQ(ui_.Messages().size(), 1u) << "no warning and no dialog";
    EXPECT_EQ(ui_.Messages()[0].text, CMainApp::CONTROLLER_DOWNLOAD_NEEDS_PORT);
    EXPECT_TRUE(System().IsOffline());
    EXPECT_EQ(System().GetDeviceCount(), 1) << "the simulator keeps running";
}

TEST_F(MainWindow, SoloAsksBeforeItStartsAndShowsItsBanner) {
    StartWithEqAndCrossover();
    CFloater* banner = Frame().GetSoloFloater();

    ui_.SetAnswer(MessageResult::No);
    ASSERT_TRUE(Router().Execute(ID_SOLO));
    EXPECT_FALSE(System().IsSolo());
    EXPECT_FALSE(banner->isVisible());
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, "Are you sure you want to switch to SOLO mode ?");

    ui_.SetAnswer(MessageResult::Yes);
    ASSERT_TRUE(Router().Execute(ID_SOLO));
    EXPECT_TRUE(System().IsSolo());
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(profile_.GetProfileInt("Solo", "State", 0), 1);

    // The answer is still Yes, so the count tells whether a question was put: two in all, one for
    // each attempt to turn solo on.
    ASSERT_TRUE(Router().Execute(ID_SOLO));
    EXPECT_FALSE(System().IsSolo());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(ui_.Messages().size(), 2u) << "turning solo off asks nothing";
}

TEST_F(MainWindow, ShowRtaTwiceGivesTheGraphItsRectangleBack) {
    Start();
    EXPECT_TRUE(View().IsAnalyserShown());
    // A QRect made from two points includes both corners: rows 269 to 595 are 327 high. Without
    // the analyser the graph reaches row 719, the last of the 720 in the client area, and is 451
    // high.
    EXPECT_EQ(View().GetGraphRect(), QRect(QPoint(0, 269), QPoint(823, 595)));
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));
    EXPECT_FALSE(View().IsAnalyserShown());
    EXPECT_EQ(View().GetGraphRect(), QRect(QPoint(0, 269), QPoint(823, 719)));
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));
    EXPECT_EQ(View().GetGraphRect(), QRect(QPoint(0, 269), QPoint(823, 595)));
}

TEST_F(MainWindow, TheLayoutFollowsTheActiveDevicesFamily) {
    StartWithEqAndCrossover();
    EXPECT_EQ(View().GetShownFamily(), DEVICE_CLASS_EQ);
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));  // the analyser off on the equaliser layout

    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    // The view changes its layout some time after the device is made active, so the test waits for
    // the family instead of reading it at once.
    EXPECT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    System().SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    // No change is expected here, so there is no condition to wait for; running the pending events
    // gives a wrong switch the chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(View().GetShownFamily(), DEVICE_CLASS_XO) << "deselecting keeps the layout";

    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    EXPECT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_EQ; }));
    EXPECT_FALSE(View().IsAnalyserShown()) << "the analyser flag survives the switches";
}

TEST_F(MainWindow, ExitClosesTheFrameAndStopsTheBus) {
    Start();
    // Checked first, so that the stopped bus at the end is known to be the work of the exit
    // command.
    ASSERT_TRUE(System().IsRunning());
    ASSERT_TRUE(Router().Execute(ID_APP_EXIT));
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_FALSE(System().IsRunning());
}

TEST_F(MainWindow, ASecondApplicationObjectDoesNotStart) {
    Start();
    CMainApp second(Services());
    // The application begun by Start() is still alive and holds the guard. The refusal comes from
    // InitInstance(), so a caller has to heed its result before using the frame, which is null
    // here.
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(second.GetMainFrame(), nullptr) << "no window before the guard is held";
}
