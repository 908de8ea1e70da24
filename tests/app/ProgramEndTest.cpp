// Closing the main window ends the program, whatever else is open: the frame's close box and
// Ctrl+Q, with floaters and the no-device window on screen.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/SingleInstance.h"
#include "bus/WindowMessages.h"
#include "pages_eq/EQPages.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "support/TestDeadline.h"

namespace {

// The captions of the windows a user sees: a widget shown, or a window the window system
// still has mapped although its widget counts as hidden.
std::string WindowsOnScreen() {
    QStringList shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const QWindow* handle = window->windowHandle();
        if (window->isVisible() || (handle != nullptr && handle->isVisible())) {
            shown << window->windowTitle();
        }
    }
    shown.sort();
    return shown.join(" | ").toStdString();
}

void ShowAndActivate(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Types one key into whatever window has the keyboard focus, as a user does.
void TypeIntoFocusWindow(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    QCoreApplication::processEvents();
}

class ProgramEnd : public AppFixture {
  protected:
    void StartWithPages() {
        RegisterTrellPages(pages_);
        RegisterEQPages(pages_);
        Start();
    }
    CFloater* CrossoverFloater(int index) {
        auto* page = dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
        return page != nullptr ? page->Floater(index) : nullptr;
    }
    // What must hold once the frame has closed, also after a device event that comes late.
    void ExpectEnded() {
        EXPECT_EQ(programEnds_, 1) << "the program is told to end, once";
        EXPECT_TRUE(Frame().IsClosed());
        EXPECT_EQ(WindowsOnScreen(), "") << "floaters and pages go with the frame";
        EXPECT_FALSE(System().IsRunning()) << "the bus worker has stopped";
        EXPECT_FALSE(System().IsPortOpen());
        // The line's last removal arrives after the close: the no-device window stays away.
        System().Broadcast(CLASS_MASK_ALL, UWM_DEVICE_REMOVED, 0, 0);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(WindowsOnScreen(), "");
    }
};

TEST_F(ProgramEnd, TheCloseBoxWithTheCrossoversFloatersOpenEndsTheProgram) {
    AddProcessor(102, DEVICE_TYPE_R40, 0);
    StartWithPages();
    ASSERT_TRUE(WaitForDevices(1));
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    ShowAndActivate(View().GetPresetsFloater());
    ASSERT_NE(CrossoverFloater(CTrell_SynopticForm::GAIN), nullptr);
    ShowAndActivate(CrossoverFloater(CTrell_SynopticForm::GAIN));
    // The presets floater is captioned with the active device's name.
    ASSERT_EQ(WindowsOnScreen(), "Corvanix | Device 102 | Gain");

    // The window manager's close box reaches the frame's window.
    ASSERT_TRUE(Frame().windowHandle()->close());
    ExpectEnded();
}

TEST_F(ProgramEnd, CtrlQInAFloaterWhileNoDeviceIsFoundEndsTheProgram) {
    StartWithPages();
    CFloater* noDevice = View().GetNoDeviceFloater();
    ASSERT_TRUE(noDevice->isVisible());
    ShowAndActivate(View().GetPresetsFloater());

    TypeIntoFocusWindow(Qt::Key_Q, Qt::ControlModifier);
    ExpectEnded();
}

// The processor's line fails with the gain floater open: "No Devices Found" comes up, and
// Ctrl+Q in the frame takes it away with the rest.
TEST_F(ProgramEnd, CtrlQAfterTheLineFailedEndsTheProgram) {
    FakeProcessor& processor = AddProcessor(102, DEVICE_TYPE_R40, 0);
    StartWithPages();
    ASSERT_TRUE(WaitForDevices(1));
    ShowAndActivate(CrossoverFloater(CTrell_SynopticForm::GAIN));
    processor.SetSilent(true);
    CFloater* noDevice = View().GetNoDeviceFloater();
    ASSERT_TRUE(WaitUntil([&] { return noDevice->isVisible(); }));
    ShowAndActivate(&Frame());

    TypeIntoFocusWindow(Qt::Key_Q, Qt::ControlModifier);
    ExpectEnded();
}

// The window manager's close reaches the frame while the start-up scan runs: the program
// ends there, without showing anything again and without an event loop left running.
TEST_F(ProgramEnd, AFrameClosedWhileTheProgramStartsEndsIt) {
    profile_.WriteProfileString("COM", "port", ports_[0]);
    ui_.atScan = [](CMainFrame& frame) { frame.windowHandle()->close(); };
    app_ = std::make_unique<CMainApp>(Services());
    EXPECT_FALSE(app_->InitInstance());
    EXPECT_EQ(programEnds_, 1);
    EXPECT_EQ(WindowsOnScreen(), "") << "not the frame, not the no-device window";
    EXPECT_FALSE(System().IsRunning());
}

// A start made after the frame has closed is not shown the closed frame: the program that is
// ending does not answer it.
TEST_F(ProgramEnd, AClosedFrameIsNotRaisedForAnotherStart) {
    Start();
    ASSERT_TRUE(Router().Execute(ID_APP_EXIT));
    ASSERT_TRUE(Frame().IsClosed());
    FakeUiServices ui;
    CSingleInstance second(runtime_.path(), std::chrono::milliseconds(1000));
    EXPECT_FALSE(second.Create(CMainApp::TITLE, ui)) << "the first still holds the guard";
    EXPECT_FALSE(Frame().isVisible()) << "a window that is going away stays away";
    EXPECT_TRUE(ui.Messages().empty());

    // Once the first has gone the next start runs.
    app_.reset();
    CSingleInstance next(runtime_.path());
    EXPECT_TRUE(next.Create(CMainApp::TITLE, ui));
}

// The program itself, run as main() runs it: after each way of closing its window the process
// has ended, with nothing left on screen.
TEST(ProgramProcess, EndsOnceItsMainWindowHasClosed) {
    const QString probe = QCoreApplication::applicationDirPath() + "/shell_exit_probe";
    ASSERT_TRUE(QFile::exists(probe)) << probe.toStdString() << " is built with the tests";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* scenario : {"close-box-with-floaters", "ctrl-q-in-a-floater-with-no-device",
                                 "ctrl-q-after-the-line-failed"}) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(probe, {scenario});
        ASSERT_TRUE(process.waitForStarted(TEST_DEADLINE_MS)) << scenario;
        const bool ended = process.waitForFinished(TEST_DEADLINE_MS);
        if (!ended) {
            process.kill();
            process.waitForFinished(TEST_DEADLINE_MS);
        }
        const std::string errors = process.readAllStandardError().toStdString();
        EXPECT_TRUE(ended) << scenario << ": the process runs on";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << scenario;
        EXPECT_EQ(process.exitCode(), 0) << scenario << "\n" << errors;
    }
}

}  // namespace
