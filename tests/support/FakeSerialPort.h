#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/SerialPort.h"

// An in-memory serial line: every request written goes to a responder, whose answer becomes the
// input. The line keeps a clock of its own: a read that runs short moves it on to the read's
// limit at once, taking what arrives meanwhile, so tests run at CPU speed also when a reply is
// late.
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
    // The next `count` replies arrive `delay` after their request. Like a processor, the line
    // answers in order: a reply never overtakes a late one before it.
    void DelayReplies(std::chrono::milliseconds delay, int count);
    // From now on a stray byte arrives every `period` of the line's clock, as on a line with
    // noise or a device that keeps talking.
    void SetNoise(std::chrono::milliseconds period);
    // Bytes that have arrived, or are still on their way, and that no read has taken.
    std::size_t Unread() const;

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
    using Ms = std::chrono::milliseconds;
    struct Arrival {
        Ms at;
        std::vector<std::uint8_t> bytes;
    };
    // Moves what has arrived by the line's clock into the input.
    void Deliver();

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
    std::deque<Arrival> onTheWay_;  // in order of arrival
    std::deque<Ms> delays_;
    Ms now_{0};
    Ms noiseEvery_{0};  // 0: a quiet line
    Ms nextNoise_{0};
    std::vector<std::vector<std::uint8_t>> written_;
    int readCalls_ = 0;
};
