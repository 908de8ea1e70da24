// The shell while the controller download holds the port: the tiles stay, nothing says the
// port failed, and the devices are served again once the bus has the port back.
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <optional>

#include "AppFixture.h"
#include "app/ControllerDownloadDlg.h"
#include "app/DeviceView.h"
#include "app/Floater.h"
#include "app/InfoFloater.h"
#include "app/OverViewForm.h"
#include "bus/Device.h"
#include "bus/WindowMessages.h"
#include "support/MemoryResourceStore.h"
#include "support/SilentSerialPort.h"

namespace {

// Counts the times a window is shown.
class ShowCounter : public QObject {
  public:
    explicit ShowCounter(QWidget& window) { window.installEventFilter(this); }
    int shows = 0;

  protected:
    bool eventFilter(QObject* /*object*/, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

std::size_t AddressedTo(const FakeProcessor& processor) {
    std::size_t n = 0;
    for (const auto& frame : processor.Requests()) {
        n += frame.size() >= 2 && (frame[0] | frame[1] << 8) == processor.Serial();
    }
    return n;
}

class PortLentToDownload : public AppFixture {
  protected:
    ~PortLentToDownload() override {
        dialog_.reset();
        app_.reset();  // before the images and the line it uses
    }

    // The shell on the fake bus; the port made for the download is a line where the bootloader
    // never speaks, so the download holds the port until it is aborted.
    void StartShell() {
        ShellServices services = Services();
        services.system.resources = &resources_;  // none is sent: the banner never comes
        SystemServices::PortFactory bus = services.system.makePort;
        services.system.makePort = [this, bus]() -> std::unique_ptr<SerialPort> {
            if (nextIsDownload_.exchange(false)) {
                return std::make_unique<SilentSerialPort>(bootloaderLine_);
            }
            return bus();
        };
        profile_.WriteProfileString("COM", "port", ports_[0]);
        app_ = std::make_unique<CMainApp>(services);
        ASSERT_TRUE(app_->InitInstance());
    }
    // Starts the download and lets the shell take in what that announced.
    void StartDownload() {
        nextIsDownload_ = true;
        dialog_.emplace(&System(), &Frame(), TIMING);
        dialog_->show();
        dialog_->OnDownload();
        ASSERT_TRUE(bootloaderLine_.WaitForReadOfAtLeast(TIMING.bannerRound, TEST_DEADLINE))
            << "the download waits for the banner";
        QCoreApplication::processEvents();
    }
    void AbortDownload() {
        ui_.SetAnswer(MessageResult::Yes);
        dialog_->reject();
        ASSERT_FALSE(dialog_->isVisible());
        QCoreApplication::processEvents();
    }
    CFloater& NoDeviceFloater() { return *View().GetNoDeviceFloater(); }
    CInfoFloater& Info() { return *dynamic_cast<CInfoFloater*>(NoDeviceFloater().Page()); }

    static constexpr DownloadTiming TIMING{
        std::chrono::milliseconds(0), std::chrono::milliseconds(1), std::chrono::milliseconds(100),
        std::chrono::milliseconds(5), std::chrono::milliseconds(0)};
    MemoryResourceStore resources_;
    SilentLine bootloaderLine_;  // outlives the download's port
    std::atomic<bool> nextIsDownload_ = false;
    std::optional<CControllerDownloadDlg> dialog_;
};

TEST_F(PortLentToDownload, TheTilesStayAndNothingSaysThePortFailed) {
    FakeProcessor& processor = AddProcessor(101, DEVICE_TYPE_M20, 0);
    StartShell();
    ASSERT_TRUE(WaitForDevices(1));
    ASSERT_TRUE(WaitForActive(0));
    // The window hears of the device through a posted message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NoDeviceFloater().isVisible(); }, TEST_DEADLINE_MS));
    CDevice* device = System().GetSlot(0);
    ShowCounter floaterShows(NoDeviceFloater());

    StartDownload();
    EXPECT_TRUE(System().IsPortLent());
    EXPECT_FALSE(NoDeviceFloater().isVisible());
    EXPECT_EQ(Info().Text(), CInfoFloater::NO_DEVICE_TEXT);
    EXPECT_EQ(Tile(0).GetDevice(), device);
    EXPECT_TRUE(device->IsPresent()) << "the tile still draws it";
    EXPECT_TRUE(Tile(0).isEnabled());
    EXPECT_TRUE(Tile(0).IsSelected());
    EXPECT_TRUE(OverView().isEnabled());
    EXPECT_EQ(System().GetActiveDevice(nullptr), 0);
    // A failure of the worker that stopped for the download changes nothing.
    View().SendMessage(UWM_COMM_THREAD_FAILED, 0, 0);
    EXPECT_TRUE(System().IsPortLent());
    EXPECT_EQ(System().GetDeviceCount(), 1);

    const std::size_t heard = AddressedTo(processor);
    AbortDownload();
    EXPECT_TRUE(System().IsPortOpen());
    EXPECT_TRUE(WaitUntil([&] { return AddressedTo(processor) > heard; }))
        << "the bus serves the device again";
    QCoreApplication::processEvents();
    EXPECT_EQ(System().GetSlot(0), device);
    EXPECT_EQ(Tile(0).GetDevice(), device);
    EXPECT_EQ(System().GetActiveDevice(nullptr), 0);
    EXPECT_EQ(floaterShows.shows, 0);
    ASSERT_EQ(ui_.Messages().size(), 1u) << "the abort question, nothing else";
    EXPECT_EQ(ui_.Messages()[0].text, CControllerDownloadDlg::ABORT_QUESTION);
}

TEST_F(PortLentToDownload, AProcessorRestartedMeanwhileComesBackInItsTile) {
    FakeProcessor& processor = AddProcessor(101, DEVICE_TYPE_M20, 0);
    StartShell();
    ASSERT_TRUE(WaitForDevices(1));
    ASSERT_TRUE(WaitForActive(0));
    CDevice* kept = System().GetSlot(0);
    ShowCounter floaterShows(NoDeviceFloater());

    StartDownload();
    processor.SetDiscoverable(true);  // switched off and on by the user
    AbortDownload();

    ASSERT_TRUE(WaitUntil([&] {
        return System().GetSlot(0) != kept && Tile(0).GetDevice() == System().GetSlot(0) &&
               Tile(0).IsSelected();
    }));
    EXPECT_TRUE(System().GetSlot(0)->IsPresent());
    EXPECT_EQ(System().GetDeviceCount(), 1);
    EXPECT_EQ(System().GetActiveDevice(nullptr), 0);
    EXPECT_EQ(floaterShows.shows, 0);
    EXPECT_EQ(ui_.Messages().size(), 1u) << "no duplicate serial number";
}

TEST_F(PortLentToDownload, TheNoDeviceWindowGivesWayAndComesBackWithTheInstructions) {
    StartShell();
    ASSERT_TRUE(NoDeviceFloater().isVisible());
    ASSERT_EQ(Info().Text(), CInfoFloater::NO_DEVICE_TEXT);

    StartDownload();
    EXPECT_FALSE(NoDeviceFloater().isVisible());
    EXPECT_EQ(Info().Text(), CInfoFloater::NO_DEVICE_TEXT);

    AbortDownload();
    EXPECT_TRUE(NoDeviceFloater().isVisible());
    EXPECT_EQ(Info().Text(), CInfoFloater::NO_DEVICE_TEXT);
}

TEST_F(PortLentToDownload, APortTheBusCannotHaveBackLetsTheDevicesGoAndIsNamed) {
    AddProcessor(101, DEVICE_TYPE_M20, 0);
    StartShell();
    ASSERT_TRUE(WaitForDevices(1));
    StartDownload();

    failOpen_ = true;  // another program took the port meanwhile
    AbortDownload();
    EXPECT_FALSE(System().IsPortLent());
    EXPECT_FALSE(System().IsPortOpen());
    EXPECT_EQ(System().GetDeviceCount(), 0);
    EXPECT_FALSE(Tile(0).GetDevice()->IsPresent());
    EXPECT_TRUE(NoDeviceFloater().isVisible());
    EXPECT_EQ(Info().Text().toStdString(), ports_[0] + CInfoFloater::PORT_FAILED_TEXT);
    ASSERT_EQ(ui_.Messages().size(), 2u);
    EXPECT_EQ(ui_.Messages()[1].text, "Failed to open " + ports_[0] + "\nPort does not exist.");
}

}  // namespace
