/*
 * Runs the shell against scripted processors and supplies the waits that tests need. A test first
 * fills the profile, the port list and the processors; Start() then hands Services() to the
 * application object, which gets its serial ports from there. A frame written to such a port is
 * offered to the processors in turn until one answers. The waits process events while they ask the
 * shell for its state, so they have to run on the thread that owns the windows.
 */
#include "AppFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "ShellDevices.h"
#include "app/DeviceView.h"
#include "app/OverViewForm.h"
#include "pages_eq/EQLayoutViews.h"
#include "pages_eq/EQShellPorts.h"
#include "pages_xover/TrellLayoutViews.h"
#include "pages_xover/TrellShellPorts.h"

std::unique_ptr<ProgressSink> ShellUiServices::OpenScanProgress() {
    bool shown = false;
    CMainFrame* frame = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<CMainFrame*>(window)) {
            shown = window->isVisible();
            frame = found;
        }
    }
    // Stays false when no main frame exists yet, and is recorded before the hook runs.
    frameShownAtScan.push_back(shown);
    if (atScan && frame) atScan(*frame);
    return FakeUiServices::OpenScanProgress();
}

AppFixture::AppFixture() {
    // The layouts' graphs and guest view, as the program registers them.
    RegisterTrellLayoutViews(pages_);
    RegisterEQLayoutViews(pages_);
    // The families' tiles, owner locks and services, as the program registers them; pages only
    // where a test registers them.
    RegisterTrellShellPorts(pages_.Ports());
    RegisterEQShellPorts(pages_.Ports());
}

// The application goes first: its services point to the profile, the user interface and the pages,
// and its ports call back into the processor list.
AppFixture::~AppFixture() { app_.reset(); }

CDevice* AppFixture::MakeShellDeviceFactory(CSystem* system, std::uint16_t serial,
                                            std::uint16_t type) {
    return MakeShellDevice(system, serial, type);
}

ShellServices AppFixture::Services() {
    ShellServices services;
    services.system.profile = &profile_;
    services.system.ui = &ui_;
    services.system.makePort = [this] {
        ++portsMade_;
        auto port = std::make_unique<FakeSerialPort>();
        // Read as a port is made, so changing the flag affects later ports and not one already
        // handed out.
        if (failOpen_) port->SetOpenResult({SerialOpenResult::Status::NotFound, 2});
        port->SetResponder([this](const std::vector<std::uint8_t>& frame) {
            // Frames may arrive on the bus worker while the test adds a processor; the lock keeps
            // the list from changing during the search.
            std::lock_guard lock(processorsMutex_);
            for (auto& processor : processors_) {
                auto reply = processor->Answer(frame);
                // An empty answer means this processor does not reply; the first one that does
                // ends the search.
                if (!reply.empty()) return reply;
            }
            return std::vector<std::uint8_t>{};
        });
        return port;
    };
    services.system.makeDevice = makeDevice_;
    services.system.makeOfflineDevice = makeOffline_;
    services.pages = &pages_;
    services.listSerialPorts = [this] { return ports_; };
    services.scanDuration = std::chrono::milliseconds(0);
    services.runtimeFolder = runtime_.path();
    services.endProgram = [this] { ++programEnds_; };
    return services;
}

void AppFixture::Start() {
    // The stored port is the first one listed unless a test stores another.
    if (storeFirstPort_ && !profile_.Has("COM", "port") && !ports_.empty()) {
        profile_.WriteProfileString("COM", "port", ports_[0]);
    }
    app_ = std::make_unique<CMainApp>(Services());
    ASSERT_TRUE(app_->InitInstance());
}

FakeProcessor& AppFixture::AddProcessor(std::uint16_t serial, std::uint16_t type, int slot) {
    std::lock_guard lock(processorsMutex_);
    processors_.push_back(std::make_unique<FakeProcessor>(serial, type));
    FakeProcessor& processor = *processors_.back();
    if (slot >= 0) {
        // The slot record's address depends on the type. Slot 1 stores the words 1 and 14 (13 * 1
        // + 1); the default slot of -1 writes no record.
        const std::uint32_t record = type == DEVICE_TYPE_M20 ? 0x402100 : 0x400900;
        processor.SetWords(
            record, {static_cast<std::uint16_t>(slot), static_cast<std::uint16_t>(13 * slot + 1)});
    }
    return processor;
}

bool AppFixture::WaitUntil(const std::function<bool()>& done, int limitMs) {
    return QTest::qWaitFor(done, limitMs);
}

bool AppFixture::WaitForDevices(int count) {
    return WaitUntil([&] {
        if (System().GetDeviceCount() != count) return false;
        // ... and the overview has taken every one of them in.
        for (int i = 0; i < COverViewForm::TILES; ++i) {
            // An empty slot matches a tile without a device, as both are null.
            if (OverView().Tile(i)->GetDevice() != System().GetSlot(i)) return false;
        }
        return true;
    });
}

bool AppFixture::WaitForActive(std::uint16_t index) {
    return WaitUntil([&] { return System().GetActiveDevice(nullptr) == index; });
}

COverViewForm& AppFixture::OverView() { return *View().GetOverView(); }

CDeviceView& AppFixture::Tile(int index) { return *OverView().Tile(index); }

void AppFixture::StartWithEqAndCrossover() {
    AddProcessor(101, DEVICE_TYPE_M20, 0);
    AddProcessor(102, DEVICE_TYPE_R40, 1);
    Start();
    ASSERT_TRUE(WaitForDevices(2));
    // The first valid device is made active on its own; tests choose for themselves.
    ChooseActive(0);
}

void AppFixture::SettleBus(int index) {
    // Served in turn behind everything queued before it.
    CSerialMessage sync(System().GetSlot(index));
    sync.BuildStatusPoll();
    System().SendAndWait(&sync);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void AppFixture::ChooseActive(std::uint16_t index) {
    // Without this wait the shell's automatic choice could still come later and replace the
    // test's.
    ASSERT_TRUE(WaitUntil([&] { return System().GetActiveDevice(nullptr) != DEVICE_INDEX_NONE; }));
    System().SetActiveDevice(index, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitForActive(index));
    ASSERT_TRUE(WaitUntil([&] { return Tile(index).IsSelected(); }));
    QCoreApplication::processEvents();
}
