#include <cerrno>
#include <thread>

#include "bus/Device.h"
#include "bus/Frame.h"
#include "bus/System.h"
#include "platform/CorvanixError.h"

namespace {
constexpr auto RETRY_SPACING = std::chrono::milliseconds(10);
constexpr auto WRITE_LIMIT = std::chrono::milliseconds(1000);

[[noreturn]] void CommError(CSerialMessage* message, int code) {
    message->SetResult(code);
    throw CorvanixError("comm error");
}

// One attempt: write the request, read the reply, check it. Returns the result code.
int Attempt(SerialPort& port, CSerialMessage* message) {
    // Bytes left over from an earlier exchange would be taken for this reply.
    if (const int code = port.DiscardInput(); code != 0) CommError(message, code);

    const MemBlock& request = message->Request();
    const SerialIoResult written = port.Write(request.Data(), request.Size(), WRITE_LIMIT);
    if (written.error != 0 || written.timedOut || written.bytes != request.Size()) {
        CommError(message, written.error != 0 ? written.error : ETIMEDOUT);
    }

    MemBlock& reply = message->Reply();
    if (reply.Empty()) {
        if (!message->IsReplyExpected()) return CSerialMessage::RESULT_OK;
        reply.Reallocate(frame::FrameBytes(0));
    }
    const auto limit = std::chrono::milliseconds(reply.Size() / 10 + message->GetTimeout());
    const SerialIoResult read = port.Read(reply.Data(), reply.Size(), limit);
    if (read.error != 0) CommError(message, read.error);
    if (read.bytes == 0) {
        return read.timedOut ? CSerialMessage::RESULT_TIMEOUT : CSerialMessage::RESULT_NOTHING;
    }
    if (read.bytes < reply.Size()) return CSerialMessage::RESULT_SHORT;
    return frame::CheckReply(reply);
}
}  // namespace

void CSystem::Transact(SerialPort& port, CSerialMessage* message, unsigned retries) {
    CDevice* device = message->GetDevice();
    const unsigned attempts = retries + 1;
    for (unsigned attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1) std::this_thread::sleep_for(RETRY_SPACING);
        const int result = Attempt(port, message);
        message->SetResult(result);
        if (result == CSerialMessage::RESULT_OK) {
            if (device) device->AddCommErrors(attempt - 1);
            return;
        }
    }
    if (device) device->AddCommErrors(attempts);
}
