#include "support/FakeSerialPort.h"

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
    input_.clear();
    return 0;
}

SerialIoResult FakeSerialPort::Write(const std::uint8_t* data, std::size_t size,
                                     std::chrono::milliseconds /*limit*/) {
    std::vector<std::uint8_t> frame(data, data + size);
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        if (writeError_ != 0) return {0, false, writeError_};
        written_.push_back(frame);
        responder = responder_;
    }
    if (responder) {
        const std::vector<std::uint8_t> reply = responder(frame);
        std::lock_guard lock(mutex_);
        input_.insert(input_.end(), reply.begin(), reply.end());
    }
    return {size, false, 0};
}

SerialIoResult FakeSerialPort::Read(std::uint8_t* data, std::size_t size,
                                    std::chrono::milliseconds /*limit*/) {
    std::lock_guard lock(mutex_);
    ++readCalls_;
    if (readError_ != 0) return {0, false, readError_};
    std::size_t n = 0;
    while (n < size && !input_.empty()) {
        data[n++] = input_.front();
        input_.pop_front();
    }
    return {n, n < size && !hungUp_, 0};
}
