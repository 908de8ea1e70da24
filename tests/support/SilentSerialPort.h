#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/SerialPort.h"

// A line where nobody answers: requests go out, and a read waits its whole limit in real time
// unless Cancel ends it. As on the product's port, a Cancel made while no read is in progress is
// lost. What happened on the line is kept in a SilentLine that outlives the port, since the
// device manager deletes its port when it closes it.
class SilentLine {
  public:
    int ReadsStarted() const {
        std::lock_guard lock(mutex_);
        return readsStarted_;
    }
    int Cancels() const {
        std::lock_guard lock(mutex_);
        return cancels_;
    }
    // Waits until a read with a limit of at least `length` is in progress; false when `limit`
    // passed first.
    bool WaitForReadOfAtLeast(std::chrono::milliseconds length,
                              std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return reading_ && readLimit_ >= length; });
    }

  private:
    friend class SilentSerialPort;

    SerialIoResult Read(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        ++readsStarted_;
        reading_ = true;
        readLimit_ = limit;
        cancelled_ = false;
        changed_.notify_all();
        changed_.wait_for(lock, limit, [this] { return cancelled_; });
        reading_ = false;
        SerialIoResult result;
        result.timedOut = true;
        result.cancelled = cancelled_;
        return result;
    }
    void Cancel() {
        std::lock_guard lock(mutex_);
        ++cancels_;
        if (!reading_) return;
        cancelled_ = true;
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool reading_ = false;
    std::chrono::milliseconds readLimit_{0};
    bool cancelled_ = false;
    int readsStarted_ = 0;
    int cancels_ = 0;
};

class SilentSerialPort : public SerialPort {
  public:
    explicit SilentSerialPort(SilentLine& line) : line_(line) {}

    SerialOpenResult Open(const std::string&) override {
        open_ = true;
        return {SerialOpenResult::Status::Ok, 0};
    }
    int Configure(int) override { return 0; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int DiscardInput() override { return 0; }
    SerialIoResult Write(const std::uint8_t*, std::size_t size,
                         std::chrono::milliseconds) override {
        SerialIoResult result;
        result.bytes = size;
        return result;
    }
    SerialIoResult Read(std::uint8_t*, std::size_t, std::chrono::milliseconds limit) override {
        return line_.Read(limit);
    }
    void Cancel() override { line_.Cancel(); }

  private:
    SilentLine& line_;
    bool open_ = false;
};
