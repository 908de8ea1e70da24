// The controller download dialog: it takes the line from a running bus, downloads through the
// bootloader and gives the line back to the bus whatever happened.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <atomic>
#include <optional>

#include "app/ControllerDownloadDlg.h"
#include "bus/Bootloader.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/StandInImages.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/MemoryResourceStore.h"
#include "support/ScriptedBootloader.h"
#include "support/SimulatedEqualiserLine.h"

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
    ~ControllerDownloadDlgTest() override {
        if (line_) line_->system->ClosePort();
    }

    // The bus on the line, the equaliser found on it; the images are the stand-in ones unless
    // `resources` names others.
    void Start(const ResourceStore* resources = nullptr) {
        SystemServices services;
        services.resources = resources;
        services.makePort = [this]() -> std::unique_ptr<SerialPort> {
            if (++portsMade_ == failOpenAt_) return std::make_unique<TakenPort>();
            return std::make_unique<PosixSerialPort>();
        };
        line_.emplace(std::move(services));
        line_->Open();
    }
    static bool WaitUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, TEST_DEADLINE_MS);
    }

    static constexpr DownloadTiming TIMING{
        std::chrono::milliseconds(0), std::chrono::milliseconds(1), std::chrono::milliseconds(100),
        std::chrono::milliseconds(5)};
    std::atomic<int> portsMade_ = 0;
    int failOpenAt_ = 0;
    std::optional<SimulatedEqualiserLine> line_;
};

TEST_F(ControllerDownloadDlgTest, DownloadsAndTheBusFindsTheProcessorAgain) {
    Start();
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    EXPECT_EQ(dialog.windowTitle(), "Firmware update - main controller");
    EXPECT_EQ(dialog.GetStatusText(), "Press 'Download firmware' to start...");
    BootloaderScript script;
    script.banner = "Zelcomatics Bootloader v1.0";
    script.onReset = [this] { line_->peer.Restart(); };
    ScriptedBootloader bootloader(line_->peer.Line(), script);
    dialog.show();

    dialog.OnDownload();
    EXPECT_FALSE(line_->system->IsPortOpen()) << "the bus let the line go";
    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(bootloader.WasReset());
    const std::string image = standin::ControllerFirmware(267);
    EXPECT_EQ(bootloader.Lines().size(),
              static_cast<std::size_t>(std::count(image.begin(), image.end(), '\n')));
    EXPECT_TRUE(line_->ui.Messages().empty());
    // The bootloader has given the line back, and the bus is open and finds the processor.
    EXPECT_TRUE(line_->system->IsPortOpen());
    EXPECT_TRUE(line_->windows.WaitFor(UWM_DEVICE_ADDED, 2));
}

TEST_F(ControllerDownloadDlgTest, AbortAsksThenEndsTheDownloadAndReopensTheBus) {
    Start();
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    BootloaderScript script;
    script.banner = "Corvane-R40 BootM B01.01 H0";
    script.silentAtLine = 5;
    ScriptedBootloader bootloader(line_->peer.Line(), script);
    dialog.show();
    dialog.OnDownload();
    ASSERT_TRUE(bootloader.WaitForLines(6));

    line_->ui.SetAnswer(MessageResult::No);
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "No keeps it going";
    EXPECT_TRUE(dialog.IsRunning());

    line_->ui.SetAnswer(MessageResult::Yes);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(bootloader.WasReset());
    ASSERT_EQ(line_->ui.Messages().size(), 2u);
    EXPECT_EQ(line_->ui.Messages()[1].text, "Are you sure you want to abort the firmware update?");
    EXPECT_TRUE(line_->system->IsPortOpen());
    EXPECT_TRUE(line_->system->IsRunning());
    // Switched off and on again by the user, it answers the bus again.
    bootloader.Release();
    line_->peer.Restart();
    EXPECT_TRUE(line_->windows.WaitFor(UWM_DEVICE_ADDED, 2));
}

TEST_F(ControllerDownloadDlgTest, AFailureIsShownAndTheBusStillGetsItsLineBack) {
    MemoryResourceStore withoutControllers;  // a program built without the images
    Start(&withoutControllers);
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    BootloaderScript script;
    script.banner = "Corvane-R10 BootM B01.01 H0";
    ScriptedBootloader bootloader(line_->peer.Line(), script);
    dialog.show();
    dialog.OnDownload();

    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "a failure never closes as done";
    EXPECT_NE(dialog.GetStatusText(), "Done...");
    ASSERT_EQ(line_->ui.Messages().size(), 1u);
    EXPECT_EQ(line_->ui.Messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(bootloader.Lines().empty());
    EXPECT_TRUE(line_->system->IsPortOpen());
}

TEST_F(ControllerDownloadDlgTest, AFailedReopenOfTheBusIsReported) {
    failOpenAt_ = 3;  // the bus, the download, then the bus again
    Start();
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    BootloaderScript script;
    script.banner = "Corvane-R20 BootM B01.01 H0";
    ScriptedBootloader bootloader(line_->peer.Line(), script);
    dialog.show();
    dialog.OnDownload();

    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(line_->system->IsPortOpen());
    ASSERT_EQ(line_->ui.Messages().size(), 1u);
    EXPECT_EQ(line_->ui.Messages()[0].text,
              "Failed to open " + line_->peer.SlavePath() + "\nPort is in use by another program.");
}

}  // namespace
