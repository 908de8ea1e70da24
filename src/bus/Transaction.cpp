#include <cerrno>
#include <thread>

#include "bus/Device.h"
#include "bus/ExchangeCancelled.h"
#include "bus/Frame.h"
#include "bus/System.h"
#include "platform/CorvanixError.h"

// The protocol has no sequence numbers: a reply is known by its length and sums only. So once an
// attempt has failed, its request may still be answered late, and that answer would pass for the
// reply to whatever is written next. After a failed attempt the line is therefore drained until
// it has been quiet for one reply time, and a reply is accepted only when the line stays quiet
// for one more reply time after it; the exchange ends on a quiet line either way.

namespace {
constexpr auto RETRY_SPACING = std::chrono::milliseconds(10);
constexpr auto WRITE_LIMIT = std::chrono::milliseconds(1000);
// A line that keeps talking through this many reply times is not waited for any longer.
constexpr int MAX_DRAIN_WINDOWS = 8;

[[noreturn]] void CommError(CSerialMessage* message, int code) {
    message->SetResult(code);
    throw CorvanixError("comm error");
}

// The worker is being stopped: the exchange is abandoned, its message never served.
[[noreturn]] void Cancelled(CSerialMessage* message) {
    message->SetResult(CSerialMessage::RESULT_TIMEOUT);
    throw ExchangeCancelled();
}

// How long a processor may take to answer: one millisecond per 10 reply bytes plus the
// message's time-out. Also the quiet time that tells a finished line from one still answering.
std::chrono::milliseconds ReplyTime(const CSerialMessage* message, std::size_t replyBytes) {
    return std::chrono::milliseconds(replyBytes / 10 + message->GetTimeout());
}

std::size_t ReplyBytes(const CSerialMessage* message) {
    if (!message->Reply().Empty()) return message->Reply().Size();
    return message->IsReplyExpected() ? frame::FrameBytes(0) : 0;
}

// True when nothing comes for `quiet`; what does come is dropped.
bool QuietFor(SerialPort& port, CSerialMessage* message, std::chrono::milliseconds quiet) {
    std::uint8_t scratch[1024];
    const SerialIoResult read = port.Read(scratch, sizeof scratch, quiet);
    if (read.cancelled) Cancelled(message);
    if (read.error != 0) CommError(message, read.error);
    return read.bytes == 0;
}

// Drains until the line has been quiet for `quiet`. False when it kept talking for
// MAX_DRAIN_WINDOWS such times.
bool WaitForQuiet(SerialPort& port, CSerialMessage* message, std::chrono::milliseconds quiet) {
    for (int window = 0; window < MAX_DRAIN_WINDOWS; ++window) {
        if (QuietFor(port, message, quiet)) return true;
    }
    return false;
}

// One attempt: write the request, read the reply, check it. Returns the result code.
int Attempt(SerialPort& port, CSerialMessage* message) {
    // Bytes left over from an earlier exchange would be taken for this reply.
    if (const int code = port.DiscardInput(); code != 0) CommError(message, code);

    const MemBlock& request = message->Request();
    const SerialIoResult written = port.Write(request.Data(), request.Size(), WRITE_LIMIT);
    if (written.cancelled) Cancelled(message);
    if (written.error != 0 || written.timedOut || written.bytes != request.Size()) {
        CommError(message, written.error != 0 ? written.error : ETIMEDOUT);
    }

    MemBlock& reply = message->Reply();
    if (reply.Empty()) {
        if (!message->IsReplyExpected()) return CSerialMessage::RESULT_OK;
        reply.Reallocate(frame::FrameBytes(0));
    }
    const SerialIoResult read =
        port.Read(reply.Data(), reply.Size(), ReplyTime(message, reply.Size()));
    if (read.cancelled) Cancelled(message);
    if (read.error != 0) CommError(message, read.error);
    if (read.bytes == 0) {
        return read.timedOut ? CSerialMessage::RESULT_TIMEOUT : CSerialMessage::RESULT_NOTHING;
    }
    if (read.bytes < reply.Size()) return CSerialMessage::RESULT_SHORT;
    return frame::CheckReply(reply);
}
}  // namespace

void CSystem::Transact(SerialPort& port, CSerialMessage* message, unsigned retries,
                       const SystemServices::Pause& pause) {
    CDevice* device = message->GetDevice();
    const std::chrono::milliseconds quiet = ReplyTime(message, ReplyBytes(message));
    const unsigned attempts = retries + 1;
    unsigned made = 0;
    bool lineSuspect = false;  // an attempt failed: its answer may still be on the way
    while (made < attempts) {
        if (made > 0) {
            if (pause) {
                pause(RETRY_SPACING);
            } else {
                std::this_thread::sleep_for(RETRY_SPACING);
            }
            if (!WaitForQuiet(port, message, quiet)) {
                lineSuspect = false;  // drained as long as it is worth: give up
                break;
            }
        }
        ++made;
        int result = Attempt(port, message);
        // Bytes right after a reply show that it may have answered an earlier attempt.
        if (result == CSerialMessage::RESULT_OK && lineSuspect && !QuietFor(port, message, quiet)) {
            result = CSerialMessage::RESULT_TIMEOUT;
        }
        message->SetResult(result);
        if (result == CSerialMessage::RESULT_OK) {
            if (device) device->AddCommErrors(made - 1);
            return;
        }
        lineSuspect = true;
    }
    // Late answers to the failed attempts must not reach the next exchange.
    if (lineSuspect) WaitForQuiet(port, message, quiet);
    if (device) device->AddCommErrors(made);
}
