/*
 * Exercises the serial port on real pseudo-terminals: opening, line settings, reads, writes,
 * cancelling and hang-up. PtyPeer or a bare openpty pair plays the far side, while Observer looks
 * at the terminal's settings and input queue through a descriptor of its own. An observer has to
 * be opened before the port, which then claims the line for itself. Limits of many seconds are
 * there to end a stuck test, while those of 200 ms or less are expected to run out, so the two
 * should not be swapped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/PosixSerialPort.h"
#include "support/FrameBuilder.h"
#include "support/PtyPeer.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using Status = SerialOpenResult::Status;

// Bytes that a terminal left cooked would eat or change: NUL, interrupt, LF, CR, XON, XOFF, DEL.
const Bytes kAwkwardBytes = {0x00, 0x03, 0x0A, 0x0D, 0x11, 0x13, 0x7F, 0xFF};

// Cancels until `pending` is done: a Cancel that comes before the call has started is dropped.
template <class T>
bool CancelUntilDone(SerialPort& port, std::future<T>& pending) {
    const Clock::time_point giveUp = Clock::now() + 30s;
    while (Clock::now() < giveUp) {
        port.Cancel();
        // The short wait gives the call time to notice the cancel before the next one is sent. If
        // this gives up after 30 s, a future from std::async still blocks in its destructor until
        // the call ends by its own limit.
        if (pending.wait_for(20ms) == std::future_status::ready) return true;
    }
    return false;
}

// Cuts the buffer to the byte count the port reports, so a comparison covers exactly what was
// received: 3 bytes of 10 asked for leave a vector of 3.
SerialIoResult ReadInto(SerialPort& port, Bytes& into, std::size_t size,
                        std::chrono::milliseconds limit) {
    into.assign(size, 0);
    const SerialIoResult result = port.Read(into.data(), size, limit);
    into.resize(result.bytes);
    return result;
}

// A descriptor of our own on a terminal, to look at its settings from outside the port.
class Observer {
  public:
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process, and
    // O_NONBLOCK keeps the open from waiting for a carrier.
    explicit Observer(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Observer() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    termios Settings() const {
        termios settings{};
        EXPECT_EQ(::tcgetattr(fd_, &settings), 0);
        return settings;
    }
    // Waits until at least `count` bytes wait in the terminal's input; false when `limit` passed
    // first. The queue is the terminal's, shared by every descriptor on it.
    bool WaitForInput(int count, std::chrono::milliseconds limit) const {
        // The queue is looked at before the clock on each round, so even a limit of zero gets one
        // look, and bytes that arrive during the last poll still count.
        const Clock::time_point giveUp = Clock::now() + limit;
        for (;;) {
            pollfd probe{fd_, POLLIN, 0};
            ::poll(&probe, 1, 10);  // also hands bytes in the driver's buffers to the queue
            int waiting = 0;
            if (::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting >= count) return true;
            if (Clock::now() >= giveUp) return false;
        }
    }

  private:
    int fd_;
};

TEST(PosixSerialPortOpen, ReportsWhyAPathCannotBeOpened) {
    struct Case {
        const char* path;
        Status status;
        int code;
    };
    // The root directory fails in open itself, since a directory cannot be opened for writing. The
    // null device gets past open and fails only when treated as a terminal.
    const Case cases[] = {
        {"/dev/corvanix-no-such-port", Status::NotFound, ENOENT},
        {"/dev/null", Status::Failed, ENOTTY},  // opens, but is no terminal
        {"/", Status::Failed, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PosixSerialPort port;
        const SerialOpenResult result = port.Open(c.path);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.code, c.code);
        // rfind from position 0 is a prefix test: the reason must begin with the system's text for
        // the code and may go on with words of its own.
        EXPECT_EQ(result.reason.rfind(std::strerror(c.code), 0), 0u) << result.reason;
        EXPECT_FALSE(port.IsOpen());
    }
    // A path that opens but is no terminal says so in plain words.
    PosixSerialPort port;
    EXPECT_NE(port.Open("/dev/null").reason.find("not a serial port"), std::string::npos);
}

TEST(PosixSerialPortOpen, APortHeldByAnotherIsInUseUntilItIsClosed) {
    PtyPeer peer;
    PosixSerialPort first;
    PosixSerialPort second;
    ASSERT_TRUE(first.Open(peer.SlavePath()).Ok());

    const SerialOpenResult refused = second.Open(peer.SlavePath());
    EXPECT_EQ(refused.status, Status::InUse);
    // EBUSY from TIOCEXCL, or EWOULDBLOCK from the lock for root, whom TIOCEXCL lets through.
    EXPECT_TRUE(refused.code == EBUSY || refused.code == EWOULDBLOCK) << refused.code;
    EXPECT_FALSE(second.IsOpen());

    // Closing has to give up both the exclusive mode and the lock, or the second port would still
    // be refused.
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.Open(peer.SlavePath()).Ok());
}

TEST(PosixSerialPortSettings, ConfigureSetsTheBusLineAndCloseRestoresTheSettingsFoundFirst) {
    PtyPeer peer;
    const Observer observer(peer.SlavePath());  // opened before the port takes the line
    ASSERT_TRUE(observer.Ok());
    termios before = observer.Settings();
    // The starting settings must differ from those of the bus, otherwise the comparisons after
    // Close would pass even if nothing had been restored.
    ASSERT_NE(before.c_lflag & ICANON, 0u) << "a fresh pseudo-terminal starts cooked";
    ASSERT_NE(::cfgetospeed(&before), B115200);

    PosixSerialPort port;
    ASSERT_TRUE(port.Open(peer.SlavePath()).Ok());
    ASSERT_EQ(port.Configure(115200), 0);
    termios bus = observer.Settings();
    EXPECT_EQ(::cfgetospeed(&bus), B115200);
    EXPECT_EQ(::cfgetispeed(&bus), B115200);
    // Masking the size, parity, stop and flow-control bits and finding CS8 alone means 8 data
    // bits, no parity, one stop bit and no RTS/CTS.
    EXPECT_EQ(bus.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(bus.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // With any of these set, the terminal would swallow XON and XOFF, swap CR and LF or strip the
    // eighth bit, and binary frames would arrive changed.
    EXPECT_EQ(bus.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(bus.c_oflag & OPOST, 0u);
    EXPECT_EQ(bus.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // VMIN and VTIME both 0 make a read return at once with whatever is there, so the time limits
    // are kept by the port and not by the terminal driver.
    EXPECT_EQ(bus.c_cc[VMIN], 0);
    EXPECT_EQ(bus.c_cc[VTIME], 0);

    // A second Configure (the bootloader's rate) keeps the settings saved by the first.
    ASSERT_EQ(port.Configure(57600), 0);
    termios bootloader = observer.Settings();
    EXPECT_EQ(::cfgetospeed(&bootloader), B57600);

    // Had the second Configure saved the settings it found, this would bring back the raw line at
    // 115200 instead of the cooked one from before the first.
    port.Close();
    termios after = observer.Settings();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
    EXPECT_EQ(::cfgetispeed(&after), ::cfgetispeed(&before));
}

TEST(PosixSerialPortSettings, ConfigureTakesTheBusRatesAndRefusesUnknownOnes) {
    struct Case {
        int baud;
        int error;
        speed_t speed;  // when accepted
    };
    // B0 only fills the field of the refused rate; it is not compared, because that case checks
    // against the settings found before.
    const Case cases[] = {{115200, 0, B115200}, {57600, 0, B57600}, {12345, EINVAL, B0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        // A new pseudo-terminal for each rate, so that the settings of one case cannot pass for
        // the result of the next.
        PtyPeer peer;
        const Observer observer(peer.SlavePath());
        ASSERT_TRUE(observer.Ok());
        termios before = observer.Settings();
        PosixSerialPort port;
        ASSERT_TRUE(port.Open(peer.SlavePath()).Ok());

        EXPECT_EQ(port.Configure(c.baud), c.error);
        termios now = observer.Settings();
        if (c.error == 0) {
            EXPECT_EQ(::cfgetospeed(&now), c.speed);
        } else {
            // Refused before anything was touched.
            EXPECT_EQ(::cfgetospeed(&now), ::cfgetospeed(&before));
            EXPECT_EQ(now.c_lflag, before.c_lflag);
        }
    }
}

TEST(PosixSerialPortClosed, OperationsOnAClosedPortFailAtOnce) {
    PosixSerialPort port;
    std::uint8_t byte = 0;
    EXPECT_EQ(port.Configure(115200), EBADF);
    EXPECT_EQ(port.DiscardInput(), EBADF);
    // The error must come back in place of a timeout, which is why timedOut has to be false; a
    // port that waited would hold the test for the full 60 s.
    const SerialIoResult read = port.Read(&byte, 1, 60s);
    EXPECT_EQ(read.error, EBADF);
    EXPECT_FALSE(read.timedOut);
    const SerialIoResult written = port.Write(&byte, 1, 60s);
    EXPECT_EQ(written.error, EBADF);
    EXPECT_EQ(written.bytes, 0u);
    // Close must be harmless on a port that was not opened, and when repeated.
    port.Close();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

// An open port at the bus rate with the scripted device on the other side.
class PosixSerialPortIo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.Ok());
        ASSERT_TRUE(port_.Open(peer_.SlavePath()).Ok());
        ASSERT_EQ(port_.Configure(115200), 0);
    }

    // The order of these members matters: the peer supplies the path for the observer, and
    // destruction runs backwards, so the port closes while the peer still exists.
    PtyPeer peer_;
    const Observer observer_{peer_.SlavePath()};  // opened before the port takes the line
    PosixSerialPort port_;
};

TEST_F(PosixSerialPortIo, ReadTakesExactlyTheBytesAskedFor) {
    peer_.Inject(kAwkwardBytes);
    Bytes first;
    // Takes 5 of the 8 bytes waiting. The other three, 0x13, 0x7F and 0xFF, must stay queued for
    // the second read and not be lost with the first.
    const SerialIoResult r1 = ReadInto(port_, first, 5, 30s);
    EXPECT_EQ(r1.bytes, 5u);
    EXPECT_FALSE(r1.timedOut);
    EXPECT_EQ(r1.error, 0);
    EXPECT_EQ(first, Bytes(kAwkwardBytes.begin(), kAwkwardBytes.begin() + 5));

    Bytes rest;
    const SerialIoResult r2 = ReadInto(port_, rest, 3, 30s);
    EXPECT_FALSE(r2.timedOut);
    EXPECT_EQ(rest, Bytes(kAwkwardBytes.begin() + 5, kAwkwardBytes.end()));
}

TEST_F(PosixSerialPortIo, ReadWithNothingSentTimesOutAtItsLimit) {
    Bytes got;
    const Clock::time_point start = Clock::now();
    const SerialIoResult result = ReadInto(port_, got, 4, 200ms);
    const auto elapsed = Clock::now() - start;
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_EQ(result.error, 0);
    // The lower bound sits a little under the 200 ms limit to allow for coarse timing. There is no
    // upper bound, since a busy machine may wake the read late.
    EXPECT_GE(elapsed, 160ms);
}

TEST_F(PosixSerialPortIo, ReadOfAShortReplyReturnsWhatCame) {
    peer_.Inject({1, 2, 3});
    // Makes sure the bytes have arrived first, so that the short limit below measures the wait for
    // the missing seven and not the delivery of these three.
    ASSERT_TRUE(observer_.WaitForInput(3, 30s));
    Bytes got;
    const SerialIoResult result = ReadInto(port_, got, 10, 200ms);
    // A partial read reports a timeout with error 0 and still hands over its bytes, so a caller
    // has to look at the count as well as the flag.
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(got, (Bytes{1, 2, 3}));
}

TEST_F(PosixSerialPortIo, DiscardInputDropsStaleBytesAndKeepsWhatComesAfter) {
    peer_.Inject(Bytes(3000, 0xAA));  // more than one piece of the drain
    // Only bytes that have arrived are stale; on a busy machine the pair may still carry them.
    ASSERT_TRUE(observer_.WaitForInput(3000, 30s));
    EXPECT_EQ(port_.DiscardInput(), 0);
    // Sent only after the discard has returned, so these bytes cannot be taken for stale ones.
    peer_.Inject({1, 2, 3, 4});

    Bytes got;
    const SerialIoResult fresh = ReadInto(port_, got, 4, 30s);
    EXPECT_FALSE(fresh.timedOut);
    EXPECT_EQ(got, (Bytes{1, 2, 3, 4}));
    // Reading once more shows that nothing is left behind the four fresh bytes.
    const SerialIoResult nothing = ReadInto(port_, got, 1, 50ms);
    EXPECT_TRUE(nothing.timedOut);
    EXPECT_EQ(nothing.bytes, 0u);
}

TEST_F(PosixSerialPortIo, CancelEndsAReadInProgressWithTheBytesSoFar) {
    peer_.Inject({7, 8});
    // The buffer is local to the task and is returned with the result, so the two threads share
    // only the port.
    auto pending = std::async(std::launch::async, [this] {
        Bytes got;
        const SerialIoResult result = ReadInto(port_, got, 10, 30s);
        return std::make_pair(result, got);
    });
    ASSERT_TRUE(CancelUntilDone(port_, pending));
    const auto [result, got] = pending.get();
    // A cancelled call sets timedOut as well as cancelled, so code that must tell the two apart
    // has to check cancelled.
    EXPECT_TRUE(result.timedOut);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(got, (Bytes{7, 8}));
}

TEST_F(PosixSerialPortIo, ACancelWithNothingInProgressDoesNotSpoilTheNextRead) {
    // A cancel must not be remembered: if it were, the read below would end early with cancelled
    // set.
    port_.Cancel();
    peer_.Inject({5, 6});
    Bytes got;
    const SerialIoResult result = ReadInto(port_, got, 2, 30s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(got, (Bytes{5, 6}));
}

TEST_F(PosixSerialPortIo, WriteReachesThePeerByteForByteAndItsReplyComesBack) {
    // Taken low byte first, the four payload words are the same eight bytes as kAwkwardBytes, so
    // the write direction is tried with each byte a cooked terminal might alter.
    const Bytes request = FrameBuilder::Frame(0x1234, 2, 0x0C01, {0x0300, 0x0D0A, 0x1311, 0xFF7F});
    const Bytes reply = FrameBuilder::Frame(0x0A0D, 0x1113, 0x0C01, {0x037F, 0x00FF});
    // By value: the handler stays installed on the peer's thread after this body has ended.
    peer_.SetHandler([reply](const PtyPeer::Frame&) { return PtyPeer::Reply{reply}; });

    const SerialIoResult written = port_.Write(request.data(), request.size(), 30s);
    EXPECT_EQ(written.bytes, request.size());
    EXPECT_FALSE(written.timedOut);
    EXPECT_EQ(written.error, 0);
    ASSERT_TRUE(peer_.WaitForFrames(1, 5s));
    EXPECT_EQ(peer_.Frames(), std::vector<Bytes>{request});

    Bytes got;
    const SerialIoResult read = ReadInto(port_, got, reply.size(), 30s);
    EXPECT_FALSE(read.timedOut);
    EXPECT_EQ(got, reply);
}

TEST_F(PosixSerialPortIo, AHangUpEndsAReadAtOnceAndFailsAWrite) {
    peer_.Stop();
    auto pending = std::async(std::launch::async, [this] {
        Bytes got;
        // The limit is far longer than the 60 s the test waits, so finishing in time shows that
        // the hang-up ended the read and not the limit.
        return ReadInto(port_, got, 4, 300s);
    });
    ASSERT_EQ(pending.wait_for(60s), std::future_status::ready) << "the read waited for its limit";
    const SerialIoResult read = pending.get();
    EXPECT_FALSE(read.timedOut);
    EXPECT_EQ(read.bytes, 0u);

    const std::uint8_t byte = 0x55;
    const SerialIoResult written = port_.Write(&byte, 1, 1s);
    EXPECT_EQ(written.bytes, 0u);
    EXPECT_NE(written.error, 0);
}

// A port whose far side never reads, so that the line fills up.
class PosixSerialPortFullLine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        char name[128];
        // The port opens a terminal by path, so the slave's name is looked up from the master.
        ASSERT_EQ(::ptsname_r(master_, name, sizeof name), 0);
        ASSERT_TRUE(port_.Open(name).Ok());
        ASSERT_EQ(port_.Configure(115200), 0);
    }
    void TearDown() override {
        // The port closes before the pair does, so it can still put the terminal's settings back.
        // The handles start at -1 because TearDown also runs after a SetUp that failed halfway.
        port_.Close();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }

    int master_ = -1;
    int slave_ = -1;
    PosixSerialPort port_;
    // 1 << 20 is 1,048,576 bytes, far more than a pseudo-terminal buffers, so with no one reading
    // the master a write gets stuck partway.
    const Bytes big_ = Bytes(1 << 20, 0x55);
};

TEST_F(PosixSerialPortFullLine, WriteStopsAtItsLimit) {
    const SerialIoResult result = port_.Write(big_.data(), big_.size(), 100ms);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.error, 0);
    // Some bytes went out before the line filled, and the count must say so: a timed-out write
    // reports how far it got.
    EXPECT_GT(result.bytes, 0u);
    EXPECT_LT(result.bytes, big_.size());
}

TEST_F(PosixSerialPortFullLine, CancelEndsAWriteInProgress) {
    auto pending = std::async(std::launch::async,
                              [this] { return port_.Write(big_.data(), big_.size(), 30s); });
    ASSERT_TRUE(CancelUntilDone(port_, pending));
    const SerialIoResult result = pending.get();
    EXPECT_TRUE(result.timedOut);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, 0);
    // Only the upper bound is checked, as the amount written before the cancel lands depends on
    // timing.
    EXPECT_LT(result.bytes, big_.size());
}

}  // namespace
