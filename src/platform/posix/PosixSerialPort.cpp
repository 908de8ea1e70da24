#include "platform/posix/PosixSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

bool SpeedFor(int baud, speed_t& speed) {
    struct Rate {
        int baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const Rate& rate : kRates) {
        if (rate.baud == baud) {
            speed = rate.speed;
            return true;
        }
    }
    return false;
}

SerialOpenResult OpenFailure(int error) {
    SerialOpenResult result;
    result.code = error;
    result.reason = std::strerror(error);
    // TIOCEXCL refuses anything that is not a terminal.
    if (error == ENOTTY) result.reason += " (not a serial port)";
    if (error == ENOENT || error == ENODEV || error == ENXIO) {
        result.status = SerialOpenResult::Status::NotFound;
    } else if (error == EBUSY || error == EWOULDBLOCK || error == EAGAIN) {
        // EBUSY: TIOCEXCL held by another; EWOULDBLOCK: another holds the lock.
        result.status = SerialOpenResult::Status::InUse;
    } else {
        result.status = SerialOpenResult::Status::Failed;
    }
    return result;
}

// A line without modem control (a pseudo-terminal, some adapters) refuses DTR and RTS.
bool NoModemLines(int error) {
    return error == ENOTTY || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP ||
           error == EIO;
}

Clock::time_point DeadlineAfter(std::chrono::milliseconds limit) {
    const Clock::time_point now = Clock::now();
    if (limit <= std::chrono::milliseconds::zero()) return now;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    if (limit >= left) return Clock::time_point::max();
    return now + limit;
}

// Milliseconds for poll(), rounded up so that a wait never ends before the deadline.
int PollTimeout(Clock::time_point deadline) {
    const Clock::time_point now = Clock::now();
    if (deadline <= now) return 0;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return static_cast<int>(std::min<decltype(left)>(left, INT_MAX));
}

}  // namespace

PosixSerialPort::PosixSerialPort() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    } else {
        wakeError_ = errno;
    }
}

PosixSerialPort::~PosixSerialPort() {
    Close();
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

SerialOpenResult PosixSerialPort::Open(const std::string& name) {
    Close();
    // Without the self-pipe a Read could not be cancelled.
    if (wakeRead_ < 0) return OpenFailure(wakeError_);

    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenFailure(errno);
    // The lock comes first: a second opener must fail before it touches the line's state.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno;  // TIOCEXCL fails with ENOTTY on anything but a terminal
        ::close(fd);
        return OpenFailure(error);
    }
    fd_ = fd;
    saved_ = false;
    SerialOpenResult result;
    result.status = SerialOpenResult::Status::Ok;
    return result;
}

int PosixSerialPort::Configure(int baud) {
    if (fd_ < 0) return EBADF;
    speed_t speed = B0;
    if (!SpeedFor(baud, speed)) return EINVAL;

    termios settings{};
    if (::tcgetattr(fd_, &settings) != 0) return errno;
    if (!saved_) {
        savedSettings_ = settings;
        saved_ = true;
    }
    // Raw bytes both ways: frames hold every byte value, CR, XON and the interrupt key among them.
    settings.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | INPCK | IXON | IXOFF | IXANY);
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;  // reads never block: poll() does the waiting
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) return errno;
    if (::tcsetattr(fd_, TCSANOW, &settings) != 0) return errno;

    // tcsetattr succeeds when any part of the change took; check the parts the bus depends on.
    termios applied{};
    if (::tcgetattr(fd_, &applied) != 0) return errno;
    if (::cfgetospeed(&applied) != speed || ::cfgetispeed(&applied) != speed ||
        (applied.c_cflag & (CSIZE | PARENB | CSTOPB)) != CS8) {
        return EINVAL;
    }

    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_, TIOCMBIS, &lines) != 0 && !NoModemLines(errno)) return errno;
    return 0;
}

void PosixSerialPort::Close() {
    if (fd_ < 0) return;
    // Failures here leave nothing to do: the line is given up either way.
    if (saved_) ::tcsetattr(fd_, TCSANOW, &savedSettings_);
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    saved_ = false;
}

int PosixSerialPort::DiscardInput() {
    if (fd_ < 0) return EBADF;
    // A poll first: on Linux it hands bytes still in the driver's buffers (a pseudo-terminal's
    // among them) over to the queue that FIONREAD counts.
    pollfd probe{fd_, POLLIN, 0};
    ::poll(&probe, 1, 0);

    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) return errno;
    // Only what waits now: a line that keeps sending cannot hold the caller here.
    std::uint8_t scratch[1024];
    while (waiting > 0) {
        const std::size_t piece = std::min(sizeof scratch, static_cast<std::size_t>(waiting));
        const ssize_t n = ::read(fd_, scratch, piece);
        if (n > 0) {
            waiting -= static_cast<int>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else {
            return errno;
        }
    }
    return 0;
}

SerialIoResult PosixSerialPort::Write(const std::uint8_t* data, std::size_t size,
                                      std::chrono::milliseconds limit) {
    SerialIoResult result;
    if (fd_ < 0) {
        result.error = EBADF;
        return result;
    }
    ClearWake();
    const Clock::time_point deadline = DeadlineAfter(limit);
    bool hungUp = false;
    while (result.bytes < size) {
        const ssize_t n = ::write(fd_, data + result.bytes, size - result.bytes);
        if (n > 0) {
            result.bytes += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            result.error = errno;
            return result;
        }
        if (hungUp) {
            // Reported gone, yet the write neither failed nor moved a byte.
            result.error = EIO;
            return result;
        }
        short revents = 0;
        switch (Await(POLLOUT, deadline, revents, result.error)) {
            case Wait::Ready:
                hungUp = (revents & POLLOUT) == 0;
                break;
            case Wait::TimedOut:
                result.timedOut = true;
                return result;
            case Wait::Cancelled:
                result.timedOut = true;
                result.cancelled = true;
                return result;
            case Wait::Failed:
                return result;
        }
    }
    return result;
}

SerialIoResult PosixSerialPort::Read(std::uint8_t* data, std::size_t size,
                                     std::chrono::milliseconds limit) {
    SerialIoResult result;
    if (fd_ < 0) {
        result.error = EBADF;
        return result;
    }
    ClearWake();
    const Clock::time_point deadline = DeadlineAfter(limit);
    while (result.bytes < size) {
        // Poll before every read: with VMIN = 0 a terminal's read() gives 0 both when nothing has
        // come and after a hang-up, and only poll() tells the two apart.
        short revents = 0;
        switch (Await(POLLIN, deadline, revents, result.error)) {
            case Wait::Ready:
                break;
            case Wait::TimedOut:
                result.timedOut = true;
                return result;
            case Wait::Cancelled:
                result.timedOut = true;
                result.cancelled = true;
                return result;
            case Wait::Failed:
                return result;
        }
        const ssize_t n = ::read(fd_, data + result.bytes, size - result.bytes);
        if (n > 0) {
            result.bytes += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            result.error = errno;
            return result;
        }
        if (revents & POLLHUP) return result;  // hung up: the line has nothing more to give
        if (revents & POLLERR) {
            result.error = EIO;
            return result;
        }
    }
    return result;
}

void PosixSerialPort::Cancel() {
    if (wakeWrite_ < 0) return;
    const std::uint8_t wake = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    const ssize_t n = ::write(wakeWrite_, &wake, 1);
    (void)n;
}

PosixSerialPort::Wait PosixSerialPort::Await(short events, Clock::time_point deadline,
                                             short& revents, int& error) {
    for (;;) {
        pollfd fds[2] = {{fd_, events, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, PollTimeout(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return Wait::Failed;
        }
        if (fds[0].revents & POLLNVAL) {
            error = EBADF;
            return Wait::Failed;
        }
        // The line first: a cancelled call still takes what has already arrived, and the
        // wake-up stays in the pipe until the line has nothing more.
        if (fds[0].revents != 0) {
            revents = fds[0].revents;
            return Wait::Ready;
        }
        if (fds[1].revents & POLLIN) {
            ClearWake();
            return Wait::Cancelled;
        }
        if (Clock::now() >= deadline) return Wait::TimedOut;
    }
}

void PosixSerialPort::ClearWake() {
    if (wakeRead_ < 0) return;
    std::uint8_t sink[64];
    while (::read(wakeRead_, sink, sizeof sink) > 0) {
    }
}
