// Plays arbitrary bytes as the processors on the far side of the line: the transaction and
// everything that reads a reply (discovery, the registration reads, status and live polls,
// the configuration load of the active device) must take whatever comes, never crash, hang or
// read out of bounds.
//
// Input: byte 0 gives how many frames the start-up (discovery, registration, status polls)
// is answered for; then one record per frame written, in the order the program writes them:
//   ctrl, n, [fields as ctrl says]
//   ctrl bit 7: no answer (nothing else of the record is read)
//   bit 6: n is the length the host expects (the count of a memory read, the status or
//          live-poll words, 0 otherwise); the given n is ignored
//   bit 0: serial, type and command word from the input (6 bytes), else the request's
//   bit 1: the n payload words from the input, else zeros
//   bit 2: both sums from the input (4 bytes), else right
//   bit 3: cut: the reply loses (next byte) mod (its length) bytes at its end
//   bit 4: stray bytes after the reply: (next byte) mod 32 bytes from the input
//   bit 5: late: the reply comes only after the next frame is written, before its answer
// The line fails outright once the records end (or after kMaxFrames), so that every run ends
// quickly: the bus worker stops and releases whatever waits for it.
// Polling stops where the start-up's frames end, so the configuration load meets the records
// in a fixed order; the load resumes polling when it is done, as in the program, and from
// there on polls and the selection broadcasts interleave as the threads run.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "model/xover/TrellDeviceFactory.h"
#include "platform/Event.h"
#include "platform/Profile.h"
#include "platform/SerialPort.h"
#include "support/FakeUiServices.h"

namespace {

constexpr std::size_t kMaxFrames = 96;
constexpr std::uint16_t kSyncSerial = 0xFFFE;  // the fuzzer's own marker frame
// Far beyond any run of kMaxFrames exchanges; reaching it is a hang.
constexpr auto kHangLimit = std::chrono::seconds(20);

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t Word() {
        const std::uint8_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The far side of the line. Writes come from the bus worker only; the fuzz thread waits on
// `startupDone`.
class ScriptedLine : public SerialPort {
  public:
    ScriptedLine(Input& input, std::size_t startupFrames, std::function<void()> endStartup)
        : input_(input), startupFrames_(startupFrames), endStartup_(std::move(endStartup)) {}

    Event startupDone;

    SerialOpenResult Open(const std::string&) override {
        open_ = true;
        return {SerialOpenResult::Status::Ok, 0};
    }
    int Configure(int) override { return 0; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int DiscardInput() override {
        std::lock_guard lock(mutex_);
        line_.clear();
        return 0;
    }
    void Cancel() override {}

    SerialIoResult Write(const std::uint8_t* data, std::size_t size,
                         std::chrono::milliseconds) override {
        std::lock_guard lock(mutex_);
        MemBlock request(std::vector<std::uint8_t>(data, data + size));
        if (request.Word(frame::WORD_SERIAL) == kSyncSerial) {
            Answer(request, {});  // taken at once, no record spent
            return {size, false, 0};
        }
        if (input_.AtEnd() || frames_ >= kMaxFrames) return {0, false, EIO};
        ++frames_;
        std::vector<std::uint8_t> late = std::move(late_);
        late_.clear();
        line_.insert(line_.end(), late.begin(), late.end());
        Play(request);
        if (frames_ == startupFrames_) {
            endStartup_();
            startupDone.Set();
        }
        return {size, false, 0};
    }

    SerialIoResult Read(std::uint8_t* data, std::size_t size, std::chrono::milliseconds) override {
        std::lock_guard lock(mutex_);
        const std::size_t n = std::min(size, line_.size());
        std::copy_n(line_.begin(), n, data);
        line_.erase(line_.begin(), line_.begin() + static_cast<long>(n));
        return {n, n < size, 0};  // what is not there by now never comes
    }

  private:
    // A sealed reply of n zero payload words to the request's own address.
    void Answer(const MemBlock& request, std::vector<std::uint16_t> payload) {
        MemBlock reply(frame::FrameBytes(payload.size()));
        frame::Write(reply, request.Word(frame::WORD_SERIAL), request.Word(frame::WORD_TYPE),
                     request.Word(frame::WORD_COMMAND), payload);
        line_.insert(line_.end(), reply.Bytes().begin(), reply.Bytes().end());
    }

    static std::size_t ExpectedWords(const MemBlock& request) {
        switch (OpcodeOf(request.Word(frame::WORD_COMMAND))) {
            case OP_READ_MEMORY:
                return request.Word(frame::FIRST_PAYLOAD_WORD + 2);
            case OP_IDENTIFY:
                return 5;
            case OP_LIVE_POLL:
                return 32;
            default:
                return 0;
        }
    }

    void Play(const MemBlock& request) {
        const std::uint8_t ctrl = input_.Byte();
        if (ctrl & 0x80) return;
        std::size_t n = input_.Byte();
        if (ctrl & 0x40) n = ExpectedWords(request);

        std::array<std::uint16_t, 3> head{request.Word(frame::WORD_SERIAL),
                                          request.Word(frame::WORD_TYPE),
                                          request.Word(frame::WORD_COMMAND)};
        if (ctrl & 0x01) {
            for (std::uint16_t& w : head) w = input_.Word();
        }
        std::vector<std::uint16_t> payload(n, 0);
        if (ctrl & 0x02) {
            for (std::uint16_t& w : payload) w = input_.Word();
        }
        MemBlock reply(frame::FrameBytes(n));
        frame::Write(reply, head[0], head[1], head[2], payload);
        if (ctrl & 0x04) {
            reply.SetWord(frame::WORD_HEADER_SUM, input_.Word());
            const std::uint16_t payloadSum = input_.Word();
            if (n > 0) reply.SetWord(frame::FIRST_PAYLOAD_WORD + n, payloadSum);
        }
        std::vector<std::uint8_t> bytes = reply.Bytes();
        if (ctrl & 0x08) bytes.resize(bytes.size() - input_.Byte() % bytes.size());
        if (ctrl & 0x10) {
            const std::size_t stray = input_.Byte() % 32;
            for (std::size_t i = 0; i < stray; ++i) bytes.push_back(input_.Byte());
        }
        if (ctrl & 0x20) {
            late_.insert(late_.end(), bytes.begin(), bytes.end());
        } else {
            line_.insert(line_.end(), bytes.begin(), bytes.end());
        }
    }

    Input& input_;
    const std::size_t startupFrames_;
    std::function<void()> endStartup_;
    std::mutex mutex_;
    std::deque<std::uint8_t> line_;
    std::vector<std::uint8_t> late_;
    std::size_t frames_ = 0;
    bool open_ = false;
};

// Until the worker has stopped on the failed line or has no active device to poll live.
void WaitUntilDone(const CSystem& system) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (system.IsRunning() && system.IsLivePolling() &&
           system.GetActiveDevice(nullptr) != DEVICE_INDEX_NONE) {
        if (std::chrono::steady_clock::now() > deadline) std::abort();  // a hang
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Input input(data + 1, size - 1);
    const std::size_t startupFrames = data[0] % 48 + 1;

    MemoryProfile profile;
    FakeUiServices ui;
    CSystem* system = nullptr;
    ScriptedLine* line = nullptr;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    services.makeDevice = &MakeTrellDevice;
    // The line answers at once, so the bus's own pauses (the spacing of retries, the settling
    // time before polling resumes, the idle worker's wait for work) would only slow every run.
    services.pause = [](std::chrono::milliseconds) {};
    services.idleWait = std::chrono::milliseconds(0);
    services.makePort = [&] {
        // Polling stops where the start-up's frames end, inside the worker's own turn, so
        // the frames that follow do not depend on when this thread goes on.
        auto port = std::make_unique<ScriptedLine>(input, startupFrames,
                                                   [&] { system->SetPolling(false); });
        line = port.get();
        return port;
    };
    auto owner = std::make_unique<CSystem>(services);
    system = owner.get();
    system->SetScanDuration(std::chrono::milliseconds(0));
    if (!system->OpenPort("/dev/ttyFUZZ") || line == nullptr) std::abort();

    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (system->IsRunning() && !line->startupDone.WaitFor(std::chrono::milliseconds(5))) {
        if (std::chrono::steady_clock::now() > deadline) std::abort();
    }
    if (system->IsRunning()) {
        // Served at the end of the worker's turn: the start-up's last frames are behind us.
        MemBlock request(frame::FrameBytes(0));
        frame::Write(request, kSyncSerial, 0, CommandWord(OP_XO_ACK_ONLY), {});
        CSerialMessage sync(nullptr, std::move(request), MemBlock(),
                            CSerialMessage::DEFAULT_TIMEOUT_MS, true);
        system->SendAndWait(&sync);
        // The first device found becomes active: its configuration is loaded, then it is
        // polled live until the line fails.
        for (int i = 0; i < MAX_DEVICES; ++i) {
            if (system->GetSlot(i)->IsPresent()) {
                system->SetActiveDevice(static_cast<std::uint16_t>(i), CHANNEL_KEEP, false);
                break;
            }
        }
    }
    WaitUntilDone(*system);
    system->ClosePort();
    owner.reset();
    return 0;
}
