// The shell as main() runs it, on an in-memory line, for the tests that watch the program end:
// it brings up what a user has open, closes the main window as the user does and runs the
// event loop as the program does. Exit code 0 once the loop has ended with no window left on
// screen. The one argument names what is open and how the window is closed; the app tests run
// this program as a child process.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/ChildView.h"
#include "app/Floater.h"
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/ShellDevices.h"
#include "app/kit/PageRegistry.h"
#include "pages_eq/EQLayoutViews.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/EQShellPorts.h"
#include "pages_xover/TrellLayoutViews.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/TrellShellPorts.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "platform/Profile.h"
#include "support/FakeProcessor.h"
#include "support/FakeSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/TestDeadline.h"

namespace {
constexpr int NOT_STARTED = 2;
constexpr int SCENARIO_FAILED = 3;
constexpr int WINDOW_LEFT = 4;

bool ShowAndActivate(QWidget* window) {
    if (window == nullptr) return false;
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool Fail(const char* what) {
    std::fprintf(stderr, "scenario: %s\n", what);
    QCoreApplication::exit(SCENARIO_FAILED);
    return false;
}

// Brings up the scenario's windows and closes the frame; false (and the loop ended with
// SCENARIO_FAILED) when the scene could not be set.
bool RunScenario(const std::string& scenario, CMainFrame& frame, FakeProcessor& processor) {
    CChildView& view = frame.GetChildView();
    CSystem& system = view.GetSystem();
    auto* page = dynamic_cast<CTrell_SynopticForm*>(view.GetBlockDiagram(DEVICE_CLASS_XO));
    CFloater* noDevice = view.GetNoDeviceFloater();
    const auto wait = [](const std::function<bool()>& done) {
        return QTest::qWaitFor(done, TEST_DEADLINE_MS);
    };
    if (scenario == "close-box-with-floaters") {
        if (!wait([&] { return system.GetDeviceCount() == 1; })) return Fail("no device");
        if (!ShowAndActivate(view.GetPresetsFloater()) ||
            !ShowAndActivate(page->Floater(CTrell_SynopticForm::GAIN))) {
            return Fail("floaters");
        }
        frame.windowHandle()->close();
        return true;
    }
    if (scenario == "ctrl-q-in-a-floater-with-no-device") {
        if (!noDevice->isVisible()) return Fail("no-device window");
        if (!ShowAndActivate(view.GetPresetsFloater())) return Fail("floater");
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Q, Qt::ControlModifier);
        return true;
    }
    if (scenario == "ctrl-q-after-the-line-failed") {
        if (!wait([&] { return system.GetDeviceCount() == 1; })) return Fail("no device");
        if (!ShowAndActivate(page->Floater(CTrell_SynopticForm::GAIN))) return Fail("floater");
        processor.SetSilent(true);
        if (!wait([&] { return noDevice->isVisible(); })) return Fail("no-device window");
        if (!ShowAndActivate(&frame)) return Fail("frame");
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Q, Qt::ControlModifier);
        return true;
    }
    return Fail("unknown");
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const std::string scenario = argc > 1 ? argv[1] : "";
    QTemporaryDir runtime;

    MemoryProfile profile;
    profile.WriteProfileString("COM", "port", "/dev/ttyPROBE0");
    FakeUiServices ui;
    FakeProcessor processor(102, DEVICE_TYPE_R40);
    processor.SetWords(0x400900, {0, 1});  // its slot record: slot 0
    if (scenario == "ctrl-q-in-a-floater-with-no-device") processor.SetSilent(true);

    PageRegistry pages;
    RegisterTrellPages(pages);
    RegisterEQPages(pages);
    RegisterTrellLayoutViews(pages);
    RegisterEQLayoutViews(pages);
    RegisterTrellShellPorts(pages.Ports());
    RegisterEQShellPorts(pages.Ports());
    ShellServices services;
    services.system.profile = &profile;
    services.system.ui = &ui;
    services.system.makePort = [&processor] {
        auto port = std::make_unique<FakeSerialPort>();
        port->SetResponder([&processor](const std::vector<std::uint8_t>& frame) {
            return processor.Answer(frame);
        });
        return port;
    };
    services.system.makeDevice = &MakeShellDevice;
    services.pages = &pages;
    services.listSerialPorts = [] { return std::vector<std::string>{"/dev/ttyPROBE0"}; };
    services.scanDuration = std::chrono::milliseconds(0);
    services.runtimeFolder = runtime.path();
    // The program's own end: services.endProgram is left as the product has it.

    CMainApp app(services);
    if (!app.InitInstance()) return NOT_STARTED;
    QTimer::singleShot(0, [&] { RunScenario(scenario, *app.GetMainFrame(), processor); });
    const int code = QApplication::exec();
    if (code != 0) return code;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const QWindow* handle = window->windowHandle();
        if (window->isVisible() || (handle != nullptr && handle->isVisible())) {
            std::fprintf(stderr, "still on screen: %s\n", qPrintable(window->windowTitle()));
            return WINDOW_LEFT;
        }
    }
    return 0;
}
