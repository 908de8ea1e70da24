// The controller download dialog: it takes the line from a running bus, downloads through the
// bootloader and gives the line back to the bus whatever happened.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/ControllerDownloadDlg.h"
#include "bus/Bootloader.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/StandInImages.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeSerialPort.h"
#include "support/MemoryResourceStore.h"
#include "support/ScriptedBootloader.h"
#include "support/SimulatedEqualiserLine.h"

namespace {

// A port that cannot be opened, as when another program took the line meanwhile.
class TakenPort : public PosixSerialPort {
  public:
    // Needs no device: the attempt ends as in use whatever name is given. The wrapped port stays
    // unopened, so LoggedPort notes an opening time but no closing for it.
    SerialOpenResult Open(const std::string&) override {
        return {SerialOpenResult::Status::InUse, 16};
    }
};

// When each port the test made was opened (or tried) and closed, by the order of making.
class PortLog {
  public:
    using Clock = std::chrono::steady_clock;
    // A default time_point means "not happened yet", and the tests compare against it. A failed
    // open still sets opened, with openedOk left false.
    struct Use {
        Clock::time_point opened{}, closed{};
        bool openedOk = false;
    };
    void Opened(int port, bool ok) {
        // The lock lets a test poll Of() while a port is being opened or closed on another thread.
        std::lock_guard lock(mutex_);
        At(port).opened = Clock::now();
        At(port).openedOk = ok;
    }
    void Closed(int port) {
        std::lock_guard lock(mutex_);
        // Just the first closing is kept, so closing a port a second time cannot move the moment
        // the line was let go.
        if (At(port).closed == Clock::time_point{}) At(port).closed = Clock::now();
    }
    // Returns a copy, so the caller can read it without the lock. Asking for a port that was not
    // made yet gives an entry with empty times, which is what makes polling possible.
    Use Of(int port) {
        std::lock_guard lock(mutex_);
        return At(port);
    }

  private:
    // The caller must hold mutex_. The vector grows on demand: asking for port 2 on an empty log
    // resizes it to 3 entries, and index 0 stays unused because ports count from 1. The reference
    // is good only until the next growth.
    Use& At(int port) {
        if (uses_.size() <= static_cast<std::size_t>(port)) uses_.resize(port + 1);
        return uses_[static_cast<std::size_t>(port)];
    }
    std::mutex mutex_;
    std::vector<Use> uses_;
};

// Passes everything to the port it wraps and notes its opening and closing in the log.
class LoggedPort : public SerialPort {
  public:
    // The log is held by reference, so it must outlive the port.
    LoggedPort(std::unique_ptr<SerialPort> port, PortLog& log, int number)
        : port_(std::move(port)), log_(log), number_(number) {}
    ~LoggedPort() override {
        // A port destroyed while still open is let go just the same, so it is noted here even when
        // nobody called Close().
        if (port_->IsOpen()) log_.Closed(number_);
    }
    SerialOpenResult Open(const std::string& name) override {
        SerialOpenResult result = port_->Open(name);
        // Noted after the attempt and for failures too: the PortTaken ending measures its pause
        // from this time.
        log_.Opened(number_, result.Ok());
        return result;
    }
    int Configure(int baud) override { return port_->Configure(baud); }
    void Close() override {
        // Asked before the close, since afterwards IsOpen() could not tell whether there had been
        // anything to close.
        if (port_->IsOpen()) log_.Closed(number_);
        port_->Close();
    }
    bool IsOpen() const override { return port_->IsOpen(); }
    int DiscardInput() override { return port_->DiscardInput(); }
    SerialIoResult Write(const std::uint8_t* data, std::size_t size,
                         std::chrono::milliseconds limit) override {
        return port_->Write(data, size, limit);
    }
    SerialIoResult Read(std::uint8_t* data, std::size_t size,
                        std::chrono::milliseconds limit) override {
        return port_->Read(data, size, limit);
    }
    void Cancel() override { port_->Cancel(); }

  private:
    std::unique_ptr<SerialPort> port_;
    PortLog& log_;
    int number_;
};

class ControllerDownloadDlgTest : public ::testing::Test {
  protected:
    // Closes the bus's port while the rest of the fixture is still whole. line_ is empty if
    // Start() was not reached.
    ~ControllerDownloadDlgTest() override {
        if (line_) line_->system->ClosePort();
    }

    // The bus on the line, the equaliser found on it; the images are the stand-in ones unless
    // `resources` names others. Ports are numbered from 1 as they are made: the bus's, the
    // download's, then the bus's again.
    void Start(const ResourceStore* resources = nullptr) {
        SystemServices services;
        services.resources = resources;
        // Called once for each port the system asks for; what it makes depends on the running
        // number alone. The lambda uses the fixture's members at that moment, so failOpenAt_ and
        // downloadLine_ must be set before the port in question is made.
        services.makePort = [this]() -> std::unique_ptr<SerialPort> {
            // Incremented first, so the first port is number 1 and a failOpenAt_ of 0 matches
            // none.
            const int number = ++portsMade_;
            std::unique_ptr<SerialPort> port;
            // Checked before the download's own line, so a port told to fail does so even if
            // downloadLine_ is set.
            if (number == failOpenAt_) {
                port = std::make_unique<TakenPort>();
            } else if (number == DOWNLOAD_PORT && downloadLine_) {
                port = downloadLine_();
            } else {
                port = std::make_unique<PosixSerialPort>();
            }
            // Whatever kind was made gets wrapped, so the log covers failing and in-memory ports
            // as well as real ones.
            return std::make_unique<LoggedPort>(std::move(port), ports_, number);
        };
        line_.emplace(std::move(services));
        line_->Open();
    }
    // Runs the Qt event loop while it waits, so the dialog's own timer fires and moves the
    // download on. A test that must keep the timer still has to wait with Eventually() instead.
    static bool WaitUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, TEST_DEADLINE_MS);
    }

    static constexpr int DOWNLOAD_PORT = 2;
    // Short enough to keep the tests quick. The DownloadEnding tests compare the measured gap with
    // reopenPause from this same constant, so the two cannot drift apart.
    static constexpr DownloadTiming TIMING{
        std::chrono::milliseconds(0), std::chrono::milliseconds(1), std::chrono::milliseconds(100),
        std::chrono::milliseconds(5)};
    std::atomic<int> portsMade_ = 0;
    // Number of the port whose open is to fail; 0 means none.
    int failOpenAt_ = 0;
    // The line the download gets, when not the pseudo-terminal.
    std::function<std::unique_ptr<SerialPort>()> downloadLine_;
    // Declared before line_ and so destroyed after it: ports the system still holds write to this
    // log from their destructors.
    PortLog ports_;
    std::optional<SimulatedEqualiserLine> line_;
};

TEST_F(ControllerDownloadDlgTest, DownloadsAndTheBusFindsTheProcessorAgain) {
    Start();
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    EXPECT_EQ(dialog.windowTitle(), "Firmware update - main controller");
    EXPECT_EQ(dialog.GetStatusText(), "Press 'Download firmware' to start...");
    BootloaderScript script;
    script.banner = "Zelcomatics Bootloader v1.0";
    // The reset brings the simulated processor back, so that the bus has something to find once it
    // has the line again.
    script.onReset = [this] { line_->peer.Restart(); };
    ScriptedBootloader bootloader(line_->peer.Line(), script);
    dialog.show();

    dialog.OnDownload();
    // Checked without running the event loop: the bus must have let go by the time OnDownload()
    // returns, or two users would share the line.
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
    // The count includes the device found in Start(), so the second message is the one that shows
    // it was found again.
    EXPECT_TRUE(line_->windows.WaitFor(UWM_DEVICE_ADDED, 2));
}

TEST_F(ControllerDownloadDlgTest, AbortAsksThenEndsTheDownloadAndReopensTheBus) {
    Start();
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    BootloaderScript script;
    script.banner = "Corvane-R40 BootM B01.01 H0";
    // The bootloader falls silent partway through, which holds the download in the middle. The
    // wait for six lines below makes sure the abort comes while firmware is being sent.
    script.silentAtLine = 5;
    ScriptedBootloader bootloader(line_->peer.Line(), script);
    dialog.show();
    dialog.OnDownload();
    ASSERT_TRUE(bootloader.WaitForLines(6));

    // The answer has to be in place before reject(), which asks its question within the call.
    line_->ui.SetAnswer(MessageResult::No);
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "No keeps it going";
    EXPECT_TRUE(dialog.IsRunning());

    line_->ui.SetAnswer(MessageResult::Yes);
    // Nothing is waited for after this call: ending the download, closing the dialog and reopening
    // the bus must all be finished when it returns.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // An aborted download leaves the processor without a reset, which is why the test restarts the
    // peer by hand further down.
    EXPECT_FALSE(bootloader.WasReset());
    // One question for the No and one for the Yes; reopening the bus added no message.
    ASSERT_EQ(line_->ui.Messages().size(), 2u);
    EXPECT_EQ(line_->ui.Messages()[1].text, "Are you sure you want to abort the firmware update?");
    EXPECT_TRUE(line_->system->IsPortOpen());
    EXPECT_TRUE(line_->system->IsRunning());
    // Switched off and on again by the user, it answers the bus again.
    bootloader.Release();
    // Comes after the bootloader's release, so that the restarted peer is the one to answer on the
    // line.
    line_->peer.Restart();
    EXPECT_TRUE(line_->windows.WaitFor(UWM_DEVICE_ADDED, 2));
}

TEST_F(ControllerDownloadDlgTest, AFailureIsShownAndTheBusStillGetsItsLineBack) {
    // An empty store: the banner is answered as usual, but there is no image to send.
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
    // The missing image is noticed before the first firmware line goes out.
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
    // The download itself succeeded, so the dialog still closes as accepted; the single message is
    // about the bus alone.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(line_->system->IsPortOpen());
    ASSERT_EQ(line_->ui.Messages().size(), 1u);
    EXPECT_EQ(line_->ui.Messages()[0].text,
              "Failed to open " + line_->peer.SlavePath() + "\nPort is in use by another program.");
}

// A bootloader on an in-memory line, for the failures a pseudo-terminal cannot show: its banner
// comes at the first escape, the download command is answered and every line acknowledged,
// and the line fails where it is told to.
class FailingBootloaderLine : public FakeSerialPort {
  public:
    // None comes first, so a value-initialised Failure, the default in MakeLine(), gives a line
    // that works.
    enum class Failure { None, QuietBeforeCommand, QuietAfterCommand, LineWrite };

    // The code is what the failing read or write reports. The responder keeps a pointer to this
    // object, so the port must stay where it was made; the tests hold it by unique_ptr.
    FailingBootloaderLine(Failure failure, int code) : failure_(failure), code_(code) {
        SetResponder([this](const std::vector<std::uint8_t>& bytes) { return Answer(bytes); });
    }
    SerialIoResult Read(std::uint8_t* data, std::size_t size,
                        std::chrono::milliseconds limit) override {
        // No bytes and the error code. Once readsFail_ is set, this answer hides anything still
        // unread.
        if (readsFail_) return {0, false, code_, false};
        const SerialIoResult read = FakeSerialPort::Read(data, size, limit);
        // The banner has been read whole: the wait for a quiet line comes next.
        if (failure_ == Failure::QuietBeforeCommand && bannerSent_ && Unread() == 0) {
            // Set after the read that emptied the buffer, so the last banner bytes still arrive
            // and the next read is the first to fail.
            readsFail_ = true;
        }
        return read;
    }
    SerialIoResult Write(const std::uint8_t* data, std::size_t size,
                         std::chrono::milliseconds limit) override {
        // Firmware lines start with 'S'. The escape and the command still pass, so the failure
        // falls on the first line after the command. The size test guards data[0].
        if (failure_ == Failure::LineWrite && commanded_ && size > 0 && data[0] == 'S') {
            return {0, false, code_, false};
        }
        return FakeSerialPort::Write(data, size, limit);
    }

  private:
    // Compares each write as a whole, so the escape and the command must each arrive in a single
    // write to be recognised.
    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& bytes) {
        const std::string text(bytes.begin(), bytes.end());
        if (text == "\x1B") {
            // exchange() returns the old value: the first escape finds false and gets the banner,
            // and further ones get no bytes.
            if (bannerSent_.exchange(true)) return {};
            const std::string banner = "Zelcomatics Bootloader v1.0";
            return {banner.begin(), banner.end()};
        }
        if (text == "HEXDWL\r") {
            commanded_ = true;
            // Takes effect before the OK can be read: the reply is returned, but the next Read()
            // already fails.
            if (failure_ == Failure::QuietAfterCommand) readsFail_ = true;
            return {'O', 'K', '\r', '\n'};
        }
        if (!text.empty() && text.front() == 'S') return {bootloader::ACK};
        return {};
    }

    Failure failure_;
    int code_;
    std::atomic<bool> bannerSent_ = false;
    std::atomic<bool> commanded_ = false;
    std::atomic<bool> readsFail_ = false;
};

struct FailureCase {
    const char* name;
    // A factory rather than a port, because each run needs a fresh one and hands over its
    // ownership.
    std::function<std::unique_ptr<FakeSerialPort>()> line;
    bool withImages;
    // The message, given the port's name.
    std::function<std::string(const std::string&)> text;
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DownloadFailure : public ControllerDownloadDlgTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailure, IsShownInItsOwnWordsAndTheBusGetsItsLineBack) {
    MemoryResourceStore withoutImages;
    // Used when port 2 is made, so the bus itself keeps its pseudo-terminal before and after the
    // download.
    downloadLine_ = [make = GetParam().line] { return make(); };
    Start(GetParam().withImages ? nullptr : &withoutImages);
    // Taken before the download, so that the pointer comparison at the end shows the slot still
    // holds the same object, not a new one added in its place.
    CDevice* device = line_->system->GetSlot(line_->Slot());
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    dialog.show();
    dialog.OnDownload();

    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "a failure never closes as done";
    EXPECT_NE(dialog.GetStatusText(), "Done...");
    ASSERT_EQ(line_->ui.Messages().size(), 1u);
    // Compares the whole text, so the wording, the line break and the port's name must match
    // exactly.
    EXPECT_EQ(line_->ui.Messages()[0].text, GetParam().text(line_->peer.SlavePath()));
    EXPECT_EQ(line_->ui.Messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(line_->system->IsPortOpen());
    EXPECT_EQ(line_->system->GetSlot(line_->Slot()), device) << "the device stayed";
    EXPECT_TRUE(device->IsPresent());
}

std::unique_ptr<FakeSerialPort> MakeLine(FailingBootloaderLine::Failure failure = {},
                                         int code = 0) {
    return std::make_unique<FailingBootloaderLine>(failure, code);
}
using Failure = FailingBootloaderLine::Failure;

INSTANTIATE_TEST_SUITE_P(
    Texts, DownloadFailure,
    ::testing::Values(
        FailureCase{"PortMissing",
                    [] {
                        auto line = MakeLine();
                        // A missing port has a sentence of its own, so the 2 does not appear in
                        // the expected text.
                        line->SetOpenResult({SerialOpenResult::Status::NotFound, 2});
                        return line;
                    },
                    true,
                    [](const std::string& port) {
                        return "Failed to open " + port + "\nPort does not exist.";
                    }},
        FailureCase{"PortTaken",
                    [] {
                        auto line = MakeLine();
                        line->SetOpenResult({SerialOpenResult::Status::InUse, 16});
                        return line;
                    },
                    true,
                    [](const std::string& port) {
                        return "Failed to open " + port + "\nPort is in use by another program.";
                    }},
        FailureCase{
            "PortRefused",
            [] {
                auto line = MakeLine();
                // The general failure has no sentence of its own, so here the code is shown: 13
                // becomes "Errorcode : 13".
                line->SetOpenResult({SerialOpenResult::Status::Failed, 13});
                return line;
            },
            true,
            [](const std::string& port) { return "Failed to open " + port + "\nErrorcode : 13"; }},
        FailureCase{"SettingsRefused",
                    [] {
                        auto line = MakeLine();
                        // The open succeeds and only the settings are refused, which gives a
                        // different first line from a failed open.
                        line->SetConfigureResult(22);
                        return line;
                    },
                    true,
                    [](const std::string& port) {
                        return "Failed configure serial port : " + port + "\nErrorcode : 22";
                    }},
        FailureCase{"EscapeNotWritten",
                    [] {
                        auto line = MakeLine();
                        // The escape is the first thing written, so the download ends before any
                        // banner.
                        line->FailWrites(5);
                        return line;
                    },
                    true, [](const std::string&) { return std::string("Error occured : 5"); }},
        FailureCase{"BannerNotRead",
                    [] {
                        auto line = MakeLine();
                        // The escape goes out, and the code of the first read is what the message
                        // shows.
                        line->FailReads(6);
                        return line;
                    },
                    true, [](const std::string&) { return std::string("Error occured : 6"); }},
        FailureCase{"LineNotQuietBeforeTheCommand",
                    [] { return MakeLine(Failure::QuietBeforeCommand, 7); }, true,
                    [](const std::string&) { return std::string("Error-3 occured."); }},
        FailureCase{"LineNotQuietAfterTheCommand",
                    [] { return MakeLine(Failure::QuietAfterCommand, 7); }, true,
                    [](const std::string&) { return std::string("Error-5 occured."); }},
        FailureCase{"FirmwareLineNotWritten", [] { return MakeLine(Failure::LineWrite, 5); }, true,
                    [](const std::string&) { return std::string("Error occured : 5"); }},
        FailureCase{"FirmwareMissing", [] { return MakeLine(); }, false,
                    [](const std::string&) {
                        // This line works throughout, so the empty resource store is the only
                        // thing that can stop the download.
                        return std::string(
                            "The firmware for this device is missing from the program.");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// However the download ends, the bus opens the port only after the pause a closed port needs.
using Time = PortLog::Clock::time_point;
// The ways in which the download gives up its port: after a reset, on the user's abort, or by
// failing to open it at all.
enum class Ending { Done, Aborted, PortTaken };
struct EndingCase {
    const char* name;
    Ending ending;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class DownloadEnding : public ControllerDownloadDlgTest,
                       public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DownloadEnding, TheBusReopensThePortOnlyAPauseAfterTheDownloadLetItGo) {
    // Only the download's open fails; the bus then gets port 3, which opens normally.
    if (GetParam().ending == Ending::PortTaken) failOpenAt_ = DOWNLOAD_PORT;
    Start();
    CControllerDownloadDlg dialog(line_->system.get(), nullptr, TIMING);
    BootloaderScript script;
    // Only this ending needs a full download. The aborted one is stopped once the first escape is
    // seen, and the taken one does not reach the bootloader.
    if (GetParam().ending == Ending::Done) {
        script.banner = "Zelcomatics Bootloader v1.0";
        script.onReset = [this] { line_->peer.Restart(); };
    }
    ScriptedBootloader bootloader(line_->peer.Line(), script);
    dialog.show();
    dialog.OnDownload();
    // No event loop runs from here on: the dialog's own timer cannot add a pause of its own.
    switch (GetParam().ending) {
        case Ending::Done:
            // Blocks until the bootloader has been reset, without handling Qt events, so the
            // dialog has not yet reacted.
            ASSERT_TRUE(bootloader.WaitForReset());
            break;
        case Ending::Aborted:
            ASSERT_TRUE(bootloader.WaitForEscapes(1));
            line_->ui.SetAnswer(MessageResult::Yes);
            dialog.reject();
            break;
        case Ending::PortTaken:
            // A failed open is logged too, so a time here means the attempt is over.
            ASSERT_TRUE(Eventually([&] { return ports_.Of(DOWNLOAD_PORT).opened != Time{}; }));
            break;
    }
    // The timer's ticks, as fast as they can come, until the dialog has closed.
    ASSERT_TRUE(Eventually([&] {
        // Called directly in place of the timer. With no delay between ticks, any pause that is
        // measured must come from the code that reopens the bus.
        dialog.OnTimer();
        return !dialog.isVisible();
    }));
    ASSERT_TRUE(line_->system->IsPortOpen());

    const PortLog::Use download = ports_.Of(DOWNLOAD_PORT);
    // The port made right after the download's, number 3, is the bus's second one.
    const PortLog::Use bus = ports_.Of(DOWNLOAD_PORT + 1);
    ASSERT_TRUE(bus.openedOk);
    ASSERT_NE(download.opened, Time{});
    // The download's last use of the port: its closing, or the open that failed.
    const Time letGo = download.openedOk ? download.closed : download.opened;
    // Guards the subtraction below: with an unset time the gap would be the clock's whole reading
    // and would pass without proving anything.
    ASSERT_NE(letGo, Time{});
    // A lower bound only, so a slow machine that makes the gap longer does not fail the test.
    EXPECT_GE(bus.opened - letGo, TIMING.reopenPause);
}

INSTANTIATE_TEST_SUITE_P(Endings, DownloadEnding,
                         ::testing::Values(EndingCase{"Done", Ending::Done},
                                           EndingCase{"Aborted", Ending::Aborted},
                                           EndingCase{"PortTaken", Ending::PortTaken}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
