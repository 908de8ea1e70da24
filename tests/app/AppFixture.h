#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/ShellServices.h"
#include "app/kit/PageRegistry.h"
#include "support/FakeProcessor.h"
#include "support/FakeSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/TestDeadline.h"

class CDeviceView;
class COverViewForm;

// The fake user interface, noting for every scan whether the main frame was on screen when the
// scan's window opened.
class ShellUiServices : public FakeUiServices {
  public:
    std::unique_ptr<ProgressSink> OpenScanProgress() override;
    std::vector<bool> frameShownAtScan;
    // Runs as each scan's window opens, with the frame.
    std::function<void(CMainFrame&)> atScan;
};

// The whole shell on an in-memory line with scripted processors, fake message boxes and an
// in-memory profile. Nothing is started until Start(); settings and processors are given first.
class AppFixture : public ::testing::Test {
  protected:
    AppFixture();
    ~AppFixture() override;

    ShellServices Services();
    // Builds the application object and runs its start-up.
    void Start();

    // A processor on the line; one given a slot remembers it in its slot record.
    FakeProcessor& AddProcessor(std::uint16_t serial, std::uint16_t type, int slot = -1);
    // Processes events until `done` holds; false after the limit.
    static bool WaitUntil(const std::function<bool()>& done, int limitMs = TEST_DEADLINE_MS);
    bool WaitForDevices(int count);
    bool WaitForActive(std::uint16_t index);
    // Once the overview has made a device active on its own (the first one registered, which
    // depends on the order in which the line answers), makes slot `index` the active one.
    void ChooseActive(std::uint16_t index);

    CMainFrame& Frame() { return *app_->GetMainFrame(); }
    CChildView& View() { return Frame().GetChildView(); }
    CSystem& System() { return Frame().GetSystem(); }
    CommandRouter& Router() { return Frame().Router(); }
    COverViewForm& OverView();
    CDeviceView& Tile(int index);
    CommandUi Ui(int id) { return Router().Query(id); }
    // Waits until the bus worker has served what was queued before (slot `index` must hold a
    // present device), then delivers what it posted meanwhile.
    void SettleBus(int index = 0);
    // An equaliser (type 1) and a crossover (type 2) processor in slots 0 and 1, found.
    void StartWithEqAndCrossover();

    MemoryProfile profile_;
    ShellUiServices ui_;
    std::vector<std::string> ports_{"/dev/ttyFAKE0", "/dev/ttyFAKE1"};
    bool storeFirstPort_ = true;
    std::atomic<bool> failOpen_ = false;
    std::atomic<int> portsMade_ = 0;
    SystemServices::DeviceFactory makeDevice_ = &MakeShellDeviceFactory;
    SystemServices::OfflineDeviceFactory makeOffline_;
    // No pages registered unless a test does; the layouts' views and every family port always.
    PageRegistry pages_;
    std::mutex processorsMutex_;
    std::vector<std::unique_ptr<FakeProcessor>> processors_;
    QTemporaryDir runtime_;
    // How often the shell asked to end the program; the test's own event loop goes on.
    int programEnds_ = 0;
    std::unique_ptr<CMainApp> app_;

  private:
    static CDevice* MakeShellDeviceFactory(CSystem* system, std::uint16_t serial,
                                           std::uint16_t type);
};
