// Feeds arbitrary request frames to the offline simulator. The first input byte chooses how
// much of the frame is made right, so that the handlers behind the sum and address checks are
// reached as well as the checks themselves: bit 0 seals the frame (count word and both sums),
// bit 1 addresses it to the simulator. The simulator must never throw, and a reply must be one
// whole frame with right sums, given only for a request it took.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bus/BusConstants.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "model/xover/TrellOfflineDevice.h"
#include "platform/Profile.h"
#include "support/FakeUiServices.h"

namespace {
// Offline mode over no port and without images: the simulator gets its factory image through
// the offline worker as in the program. Once polling is off and a request has been served
// after it, the worker leaves the simulator alone, and the requests below call it directly.
struct Offline {
    MemoryProfile profile;
    FakeUiServices ui;
    std::unique_ptr<CSystem> system;
    CTrellOfflineDevice* device = nullptr;

    Offline() {
        SystemServices services;
        services.profile = &profile;
        services.ui = &ui;
        services.makeOfflineDevice = [this](CSystem* owner) {
            device = new CTrellOfflineDevice(owner);
            return device;
        };
        system = std::make_unique<CSystem>(services);
        if (!system->StartOffline() || device == nullptr) std::abort();
        system->SetPolling(false);
        CSerialMessage ack(device);
        ack.Request() = MemBlock(frame::FrameBytes(0));
        frame::Write(ack.Request(), SERIAL_OFFLINE, DEVICE_TYPE_R40, CommandWord(OP_XO_ACK_ONLY),
                     {});
        system->SendAndWait(&ack);
        if (ack.GetResult() != CSerialMessage::RESULT_OK) std::abort();
    }
};

MemBlock RequestOf(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t mode = data[0];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (mode & 2) {
        bytes.resize(std::max<std::size_t>(bytes.size(), 4));
        bytes[0] = SERIAL_OFFLINE & 0xFF;
        bytes[1] = SERIAL_OFFLINE >> 8;
        bytes[2] = DEVICE_TYPE_R40 & 0xFF;
        bytes[3] = DEVICE_TYPE_R40 >> 8;
    }
    MemBlock request(std::move(bytes));
    if (mode & 1) {
        // The longest whole frame the bytes hold, at least a bare header.
        const std::size_t n = request.Size() < frame::FrameBytes(1)
                                  ? 0
                                  : std::min<std::size_t>((request.Size() - 12) / 2, 0xFFFF);
        request.Resize(frame::FrameBytes(n));
        frame::Seal(request, n);
    }
    return request;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Offline* const offline = new Offline;  // lives to the end of the run, never freed
    if (size == 0) return 0;
    CSerialMessage message(offline->device, RequestOf(data, size), MemBlock(),
                           CSerialMessage::DEFAULT_TIMEOUT_MS, true);
    offline->device->SimulateMessage(&message);
    const MemBlock& reply = message.Reply();
    if (message.GetResult() != CSerialMessage::RESULT_OK) {
        if (!reply.Empty()) std::abort();  // a refused request is not answered
    } else if (!reply.Empty()) {
        const std::size_t count = reply.Word(frame::WORD_COUNT);
        if (reply.Size() != frame::FrameBytes(count) || frame::CheckReply(reply) != frame::CHECK_OK)
            std::abort();
    }
    return 0;
}
