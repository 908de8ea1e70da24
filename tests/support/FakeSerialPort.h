#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/SerialPort.h"

// An in-memory serial line: every request written goes to a responder, whose answer becomes the
// input. Reads never wait: what is missing is a time-out at once, so tests run at CPU speed.
class FakeSerialPort : public SerialPort {
  public:
    using Responder = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)>;

    void SetResponder(Responder responder);
    void SetOpenResult(SerialOpenResult result) { openResult_ = result; }
    void SetConfigureResult(int code) { configureResult_ = code; }
    // Writes (or reads) from now on fail outright with this error number.
    void FailWrites(int code);
    void FailReads(int code);
    // Bytes waiting in the input before the next request, as a late reply would leave them.
    void InjectInput(const std::vector<std::uint8_t>& bytes);
    // A read that runs out of input ends as on a hung-up line, not as a time-out.
    void SetHungUp(bool hungUp) { hungUp_ = hungUp; }

    std::vector<std::vector<std::uint8_t>> Written() const;
    int ReadCalls() const;
    bool WasClosed() const { return closed_; }

    SerialOpenResult Open(const std::string& name) override;
    int Configure(int baud) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    int DiscardInput() override;
    SerialIoResult Write(const std::uint8_t* data, std::size_t size,
                         std::chrono::milliseconds limit) override;
    SerialIoResult Read(std::uint8_t* data, std::size_t size,
                        std::chrono::milliseconds limit) override;
    void Cancel() override {}

  private:
    mutable std::mutex mutex_;
    Responder responder_;
    SerialOpenResult openResult_{SerialOpenResult::Status::Ok, 0};
    int configureResult_ = 0;
    int writeError_ = 0;
    int readError_ = 0;
    bool open_ = false;
    bool closed_ = false;
    bool hungUp_ = false;
    std::deque<std::uint8_t> input_;
    std::vector<std::vector<std::uint8_t>> written_;
    int readCalls_ = 0;
};
