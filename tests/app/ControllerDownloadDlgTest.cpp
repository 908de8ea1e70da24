// The controller download dialog: it takes the line from a running bus, downloads through the
// bootloader and gives the line back to the bus whatever happened.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <atomic>

#include "app/ControllerDownloadDlg.h"
#include "bus/Bootloader.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/StandInImages.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/eq/EQDeviceState.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/MemoryResourceStore.h"
#include "support/RecordingTarget.h"
#include "support/ScriptedBootloader.h"
#include "support/SimulatedEqualiserPeer.h"
#include "support/StandInResources.h"

namespace {

// A port that cannot be opened, as when another program took the line meanwhile.
class TakenPort : public PosixSerialPort {
  public:
    SerialOpenResult Open(const std::string&) override {
        return {SerialOpenResult::Status::InUse, 16};
    }
};

class ControllerDownloadDlgTest : public ::testing::Test {
  protected:
    ControllerDownloadDlgTest() : peer_(0x0042), all_(&windows_, CLASS_MASK_ALL) {
        const auto block = CEQDeviceState::DefaultStateBlock();
        peer_.SetWords(SimulatedEqualiserPeer::STATE_BLOCK, {block.begin(), block.end()});
        AddStandInImages(resources_);
    }
    ~ControllerDownloadDlgTest() override {
        if (system_) {
            system_->RemoveView(&all_);
            system_->ClosePort();
        }
    }

    // The bus on the line, the equaliser found on it.
    void Start(const ResourceStore& resources) {
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        services.resources = &resources;
        services.makePort = [this]() -> std::unique_ptr<SerialPort> {
            if (++portsMade_ == failOpenAt_) return std::make_unique<TakenPort>();
            return std::make_unique<PosixSerialPort>();
        };
        services.makeDevice = &MakeEQDevice;
        system_ = std::make_unique<CSystem>(services);
        system_->SetScanDuration(std::chrono::milliseconds(0));
        system_->AddView(&all_);
        ASSERT_TRUE(system_->OpenPort(peer_.SlavePath()));
        ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED));
    }
    static bool WaitUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, TEST_DEADLINE_MS);
    }

    static constexpr DownloadTiming TIMING{
        std::chrono::milliseconds(0), std::chrono::milliseconds(1), std::chrono::milliseconds(100),
        std::chrono::milliseconds(5)};
    SimulatedEqualiserPeer peer_;
    MemoryProfile profile_;
    FakeUiServices ui_;
    MemoryResourceStore resources_;
    RecordingTarget windows_;
    CNotifyTarget all_;
    std::atomic<int> portsMade_ = 0;
    int failOpenAt_ = 0;
    std::unique_ptr<CSystem> system_;
};

TEST_F(ControllerDownloadDlgTest, DownloadsAndTheBusFindsTheProcessorAgain) {
    Start(resources_);
    CControllerDownloadDlg dialog(system_.get(), nullptr, TIMING);
    EXPECT_EQ(dialog.windowTitle(), "Firmware update - main controller");
    EXPECT_EQ(dialog.GetStatusText(), "Press 'Download firmware' to start...");
    BootloaderScript script;
    script.banner = "Zelcomatics Bootloader v1.0";
    script.onReset = [this] { peer_.Restart(); };
    ScriptedBootloader bootloader(peer_.Line(), script);
    dialog.show();

    dialog.OnDownload();
    EXPECT_FALSE(system_->IsPortOpen()) << "the bus let the line go";
    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(bootloader.WasReset());
    const std::string image = standin::ControllerFirmware(267);
    EXPECT_EQ(bootloader.Lines().size(),
              static_cast<std::size_t>(std::count(image.begin(), image.end(), '\n')));
    EXPECT_TRUE(ui_.Messages().empty());
    // The bootloader has given the line back, and the bus is open and finds the processor.
    EXPECT_TRUE(system_->IsPortOpen());
    EXPECT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, 2));
}

TEST_F(ControllerDownloadDlgTest, AbortAsksThenEndsTheDownloadAndReopensTheBus) {
    Start(resources_);
    CControllerDownloadDlg dialog(system_.get(), nullptr, TIMING);
    BootloaderScript script;
    script.banner = "Corvane-R40 BootM B01.01 H0";
    script.silentAtLine = 5;
    ScriptedBootloader bootloader(peer_.Line(), script);
    dialog.show();
    dialog.OnDownload();
    ASSERT_TRUE(bootloader.WaitForLines(6));

    ui_.SetAnswer(MessageResult::No);
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "No keeps it going";
    EXPECT_TRUE(dialog.IsRunning());

    ui_.SetAnswer(MessageResult::Yes);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(bootloader.WasReset());
    ASSERT_EQ(ui_.Messages().size(), 2u);
    EXPECT_EQ(ui_.Messages()[1].text, "Are you sure you want to abort the firmware update?");
    EXPECT_TRUE(system_->IsPortOpen());
    EXPECT_TRUE(system_->IsRunning());
    // Switched off and on again by the user, it answers the bus again.
    bootloader.Release();
    peer_.Restart();
    EXPECT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, 2));
}

TEST_F(ControllerDownloadDlgTest, AFailureIsShownAndTheBusStillGetsItsLineBack) {
    MemoryResourceStore withoutControllers;  // a program built without the images
    Start(withoutControllers);
    CControllerDownloadDlg dialog(system_.get(), nullptr, TIMING);
    BootloaderScript script;
    script.banner = "Corvane-R10 BootM B01.01 H0";
    ScriptedBootloader bootloader(peer_.Line(), script);
    dialog.show();
    dialog.OnDownload();

    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "a failure never closes as done";
    EXPECT_NE(dialog.GetStatusText(), "Done...");
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(bootloader.Lines().empty());
    EXPECT_TRUE(system_->IsPortOpen());
}

TEST_F(ControllerDownloadDlgTest, AFailedReopenOfTheBusIsReported) {
    failOpenAt_ = 3;  // the bus, the download, then the bus again
    Start(resources_);
    CControllerDownloadDlg dialog(system_.get(), nullptr, TIMING);
    BootloaderScript script;
    script.banner = "Corvane-R20 BootM B01.01 H0";
    ScriptedBootloader bootloader(peer_.Line(), script);
    dialog.show();
    dialog.OnDownload();

    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(system_->IsPortOpen());
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text,
              "Failed to open " + peer_.SlavePath() + "\nPort is in use by another program.");
}

}  // namespace
