/*
 * Runs a simulated device on the master side of a pseudo-terminal. One thread polls the master and
 * a stop pipe, hands each chunk either to the raw handler or to a buffer from which whole frames
 * are cut, and sends back the handler's reply. Handlers are copied under mutex_ and called without
 * it, so they may replace themselves or read the recorded frames. Replies and injected bytes are
 * serialised by writeMutex_, which Stop also takes before it closes the descriptors.
 */
#include "support/PtyPeer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/FrameBuilder.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("PtyPeer: ") + what + ": " + std::strerror(errno));
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

PtyPeer::PtyPeer() : handler_([](const Frame&) { return Reply{}; }) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) Fail("openpty");
    // The destructor does not run when the constructor throws, so a failed step closes both ends
    // here. errno is saved first because close may change it, and Fail reports it.
    const auto check = [this](bool ok, const char* what) {
        if (ok) return;
        const int error = errno;
        CloseFd(master_);
        CloseFd(slave_);
        errno = error;
        Fail(what);
    };
    char name[128];
    check(::ptsname_r(master_, name, sizeof name) == 0, "ptsname_r");
    slavePath_ = name;
    // The master's own line discipline starts raw. Its termios calls would act on the slave (on
    // Linux they do) and so set up the very line the port under test must set up itself.
    check(::fcntl(master_, F_SETFL, O_NONBLOCK) == 0, "fcntl");
    check(::fcntl(master_, F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(slave_, F_SETFD, FD_CLOEXEC) == 0,
          "fcntl");
    int pipe[2];
    check(::pipe2(pipe, O_NONBLOCK | O_CLOEXEC) == 0, "pipe2");
    stopRead_ = pipe[0];
    stopWrite_ = pipe[1];
    thread_ = std::thread([this] { Run(); });
}

PtyPeer::~PtyPeer() { Stop(); }

void PtyPeer::SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void PtyPeer::SetRawHandler(RawHandler handler) {
    std::unique_lock lock(mutex_);
    // The peer's own thread must not wait here: rawCall_ is cleared only after its handler
    // returns, so a handler replacing itself would block forever.
    if (std::this_thread::get_id() != thread_.get_id()) {
        framesChanged_.wait(lock, [this] { return !rawCall_; });
    }
    rawHandler_ = std::move(handler);
}

void PtyPeer::Inject(const std::vector<std::uint8_t>& bytes) {
    if (!WriteAll(bytes)) throw std::runtime_error("PtyPeer: injected bytes could not be sent");
}

std::vector<PtyPeer::Frame> PtyPeer::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

bool PtyPeer::WaitForFrames(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return framesChanged_.wait_for(lock, limit, [&] { return frames_.size() >= count; });
}

void PtyPeer::Stop() {
    if (thread_.joinable()) {
        const std::uint8_t stop = 1;
        // The byte is never read, so the pipe stays readable and wakes both Run and a writer
        // blocked in WriteAll. It goes out before writeMutex_ is taken, because that writer holds
        // the lock.
        const ssize_t n = ::write(stopWrite_, &stop, 1);
        (void)n;
        thread_.join();
    }
    std::lock_guard lock(writeMutex_);
    CloseFd(master_);
    CloseFd(slave_);
    CloseFd(stopRead_);
    CloseFd(stopWrite_);
}

void PtyPeer::Run() {
    std::vector<std::uint8_t> pending;
    std::uint8_t buffer[4096];
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0 || (fds[0].revents & POLLNVAL) != 0) return;
        if (fds[0].revents == 0) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            if (TakeRaw({buffer, buffer + n})) continue;
            pending.insert(pending.end(), buffer, buffer + n);
            TakeFrames(pending);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            return;  // every slave descriptor closed: nothing more can come
        }
    }
}

bool PtyPeer::TakeRaw(const std::vector<std::uint8_t>& bytes) {
    RawHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = rawHandler_;
        // Set under the same lock that copies the handler, so SetRawHandler on another thread
        // either replaces it before the call or waits for the call to end.
        rawCall_ = static_cast<bool>(handler);
    }
    if (!handler) return false;
    std::vector<std::uint8_t> reply;
    try {
        reply = handler(bytes);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "PtyPeer raw handler threw: " << e.what();
    }
    {
        std::lock_guard lock(mutex_);
        rawCall_ = false;
    }
    framesChanged_.notify_all();
    // The reply is a local copy and needs nothing from the handler's owner, so it can be sent
    // after the waiters are released.
    if (!reply.empty() && !WriteAll(reply)) ADD_FAILURE() << "PtyPeer could not send its reply";
    return true;
}

void PtyPeer::TakeFrames(std::vector<std::uint8_t>& pending) {
    // One read can bring part of a frame or several, so the loop cuts off whole ones and leaves
    // the rest for the next read. Ten bytes is the shortest frame, and the count sits in bytes 6
    // and 7: 2 and 0 there mean 16 bytes in all.
    while (pending.size() >= 10) {
        const auto count = static_cast<std::uint16_t>(pending[6] | (pending[7] << 8));
        const std::size_t length = FrameBuilder::FrameLength(count);
        if (pending.size() < length) return;
        Frame frame(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));

        // Recorded before it is answered: whoever has the reply must find the frame here.
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
            frames_.push_back(frame);
        }
        framesChanged_.notify_all();
        Reply reply;
        try {
            reply = handler(frame);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "PtyPeer handler threw: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "PtyPeer handler threw";
        }
        if (!reply.bytes.empty() && !WriteAll(reply.bytes)) {
            ADD_FAILURE() << "PtyPeer could not send its reply";
        }
    }
}

bool PtyPeer::WriteAll(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(writeMutex_);
    // Stop sets the descriptor to -1, so a later write fails here.
    if (master_ < 0) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        // The slave side's input is full: wait for the port to read, or for Stop.
        pollfd fds[2] = {{master_, POLLOUT, 0}, {stopRead_, POLLIN, 0}};
        // The five seconds start anew with each wait, so a slow but steady reader does not time
        // out.
        if (::poll(fds, 2, 5000) <= 0 || fds[1].revents != 0 || (fds[0].revents & POLLOUT) == 0) {
            return false;
        }
    }
    return true;
}
