/*
 * Plays a serial line in memory on a simulated clock. Write hands the frame to the responder and
 * queues the answer with its arrival time; Deliver moves whatever is due into the input, and Read
 * takes it from there. Only Read moves the clock on, so a late reply stays under way until a read
 * waits long enough for it.
 */
#include "support/FakeSerialPort.h"

#include <algorithm>

void FakeSerialPort::SetResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

void FakeSerialPort::FailWrites(int code) {
    std::lock_guard lock(mutex_);
    writeError_ = code;
}

void FakeSerialPort::FailReads(int code) {
    std::lock_guard lock(mutex_);
    readError_ = code;
}

void FakeSerialPort::InjectInput(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    input_.insert(input_.end(), bytes.begin(), bytes.end());
}

void FakeSerialPort::DelayReplies(std::chrono::milliseconds delay, int count) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) delays_.push_back(delay);
}

void FakeSerialPort::SetNoise(std::chrono::milliseconds period) {
    std::lock_guard lock(mutex_);
    noiseEvery_ = period;
    nextNoise_ = now_ + period;
}

std::size_t FakeSerialPort::Unread() const {
    std::lock_guard lock(mutex_);
    std::size_t n = input_.size();
    for (const Arrival& arrival : onTheWay_) n += arrival.bytes.size();
    return n;
}

// Takes no lock itself; callers hold mutex_.
void FakeSerialPort::Deliver() {
    // Makes up for all periods passed: with a period of 10, the next byte due at 10 and the clock
    // at 35, it adds three bytes and leaves 40 as the next time.
    for (; noiseEvery_ > Ms(0) && nextNoise_ <= now_; nextNoise_ += noiseEvery_) {
        input_.push_back(0x55);
    }
    while (!onTheWay_.empty() && onTheWay_.front().at <= now_) {
        const std::vector<std::uint8_t>& bytes = onTheWay_.front().bytes;
        input_.insert(input_.end(), bytes.begin(), bytes.end());
        onTheWay_.pop_front();
    }
}

std::vector<std::vector<std::uint8_t>> FakeSerialPort::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

int FakeSerialPort::ReadCalls() const {
    std::lock_guard lock(mutex_);
    return readCalls_;
}

SerialOpenResult FakeSerialPort::Open(const std::string& /*name*/) {
    open_ = openResult_.Ok();
    return openResult_;
}

int FakeSerialPort::Configure(int /*baud*/) { return configureResult_; }

void FakeSerialPort::Close() {
    open_ = false;
    closed_ = true;
}

int FakeSerialPort::DiscardInput() {
    std::lock_guard lock(mutex_);
    // What has arrived by now is discarded too, while replies still on their way survive and turn
    // up later.
    Deliver();
    input_.clear();
    return 0;
}

SerialIoResult FakeSerialPort::Write(const std::uint8_t* data, std::size_t size,
                                     std::chrono::milliseconds /*limit*/) {
    std::vector<std::uint8_t> frame(data, data + size);
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        // A failed write is neither recorded nor shown to the responder.
        if (writeError_ != 0) return {0, false, writeError_, false};
        written_.push_back(frame);
        // Copied so that it runs without the lock; a responder may then call back into this port.
        responder = responder_;
    }
    if (responder) {
        std::vector<std::uint8_t> reply = responder(frame);
        std::lock_guard lock(mutex_);
        // No reply uses up no delay.
        if (reply.empty()) return {size, false, 0, false};
        Ms at = now_;
        if (!delays_.empty()) {
            at += delays_.front();
            delays_.pop_front();
        }
        // If one reply is due at 50, the next one without a delay also arrives at 50, behind it.
        if (!onTheWay_.empty()) at = std::max(at, onTheWay_.back().at);
        onTheWay_.push_back({at, std::move(reply)});
        Deliver();
    }
    return {size, false, 0, false};
}

SerialIoResult FakeSerialPort::Read(std::uint8_t* data, std::size_t size,
                                    std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    ++readCalls_;
    if (readError_ != 0) return {0, false, readError_, false};
    const Ms deadline = now_ + limit;
    std::size_t n = 0;
    for (;;) {
        Deliver();
        while (n < size && !input_.empty()) {
            data[n++] = input_.front();
            input_.pop_front();
        }
        // A full buffer or a hung-up line returns at once, without moving the clock to the limit.
        if (n == size || hungUp_) return {n, false, 0, false};
        // Wait for the next arrival, if it comes before the limit.
        Ms next = deadline + Ms(1);
        if (!onTheWay_.empty()) next = onTheWay_.front().at;
        if (noiseEvery_ > Ms(0)) next = std::min(next, nextNoise_);
        if (next > deadline) break;
        now_ = next;
    }
    now_ = deadline;
    return {n, true, 0, false};
}
