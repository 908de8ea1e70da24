#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A scripted device on the far side of a pseudo-terminal pair. The code under test opens
// SlavePath(); a thread of the peer reads whole request frames from the master side, records
// each and then answers it with what the test's handler returns. The handler runs on that
// thread.
//
// The peer keeps a slave descriptor of its own open, so the pair stays up while the port under
// test is closed and reopened; Stop() closes the master, which the slave side sees as a hang-up.
class PtyPeer {
  public:
    // What to send back for one frame; no bytes is silence. The bytes are sent as they are:
    // stale bytes before a reply, short replies and bad sums are the test's to lay out.
    struct Reply {
        std::vector<std::uint8_t> bytes;
    };
    using Frame = std::vector<std::uint8_t>;
    using Handler = std::function<Reply(const Frame& frame)>;
    // Takes the bytes as they come, outside any frame, and returns what to send back.
    using RawHandler = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)>;

    // Throws std::runtime_error when no pseudo-terminal can be had.
    PtyPeer();
    ~PtyPeer();

    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& SlavePath() const { return slavePath_; }

    // Replaces the handler; the default one keeps silent.
    void SetHandler(Handler handler);

    // While a raw handler is set (not empty), every chunk read goes to it instead of being cut
    // into frames, for a line that does not speak the bus protocol (a bootloader). It may
    // clear itself from its own call; from another thread it returns once a call in progress
    // has ended, so that the old handler's owner may go.
    void SetRawHandler(RawHandler handler);

    // Sends `bytes` to the slave side at once, outside any frame. Throws when they cannot go.
    void Inject(const std::vector<std::uint8_t>& bytes);

    // The frames received so far, in order (a frame is recorded before it is answered).
    std::vector<Frame> Frames() const;

    // Waits until at least `count` frames have been received; false when `limit` passed first.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds limit) const;

    // Ends the thread and closes the pair. Harmless when already stopped.
    void Stop();

  private:
    void Run();
    void TakeFrames(std::vector<std::uint8_t>& pending);
    // True when a raw handler took the bytes.
    bool TakeRaw(const std::vector<std::uint8_t>& bytes);
    // Writes all bytes to the master; false on an error, after 5 s without progress or on Stop.
    bool WriteAll(const std::vector<std::uint8_t>& bytes);

    int master_ = -1;
    int slave_ = -1;
    int stopRead_ = -1;  // self-pipe: Stop writes, the thread and writers wake
    int stopWrite_ = -1;
    std::string slavePath_;

    mutable std::mutex mutex_;  // guards the handlers and frames_
    mutable std::condition_variable framesChanged_;
    Handler handler_;
    RawHandler rawHandler_;
    bool rawCall_ = false;  // the thread is in a raw handler
    std::vector<Frame> frames_;

    std::mutex writeMutex_;  // keeps a reply and an injection from interleaving
    std::thread thread_;
};
