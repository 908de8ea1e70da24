/*
 * Answers request frames from a byte image of device memory. Construction fills that image with
 * queued default writes, which come back through SimulateMessage like requests from the host.
 * SimulateMessage checks a frame's size, sums and address, hands the payload to Dispatch, and
 * turns the resulting Outcome into a reply frame, silence or a timeout. Handlers test their ranges
 * with InImage before they use the byte and word accessors, which check nothing themselves. The
 * answer words travel in reply_, so requests must be served one at a time.
 */
#include "model/xover/TrellOfflineDevice.h"

#include <algorithm>

#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/System.h"
#include "model/xover/TrellFirmware.h"
#include "model/xover/TrellSetupBlock.h"

namespace {
constexpr std::uint32_t IDENTITY_ADDRESS = 0x402000;
// Word 42 lies at 0x402000 + 84 = 0x402054, the word whose bit 0 SetAesOutputs tests before it
// changes the outputs.
constexpr std::size_t IDENTITY_AES_WORD = 42;
constexpr std::uint16_t CONTROLLER_ID = 1;
constexpr std::uint16_t FIRMWARE_VERSION = 0x0311;
constexpr std::uint16_t FLAG_BITS = 0x3FF;
constexpr std::size_t LIVE_METERS = 24;
constexpr std::size_t LIVE_WORDS = 32;
constexpr std::uint16_t METER_FLOOR = 0xF380;  // -3200/32 dB: every meter at the bottom

// Polling back on however the default image ends.
class PollingOnAtExit {
  public:
    explicit PollingOnAtExit(CSystem* system) : system_(system) {}
    ~PollingOnAtExit() {
        if (system_) system_->SetPolling(true);
    }
    // A destroyed copy would switch polling back on while the writes are still being queued.
    PollingOnAtExit(const PollingOnAtExit&) = delete;
    PollingOnAtExit& operator=(const PollingOnAtExit&) = delete;

  private:
    CSystem* system_;
};

// Requests send the high word first: 0x0040 and 0x2000 give 0x402000.
std::uint32_t AddressOf(std::uint16_t high, std::uint16_t low) {
    return static_cast<std::uint32_t>(high) << 16 | low;
}
}  // namespace

CTrellOfflineDevice::CTrellOfflineDevice(CSystem* system, std::uint16_t serial, std::uint16_t type)
    : CTrellDevice(system, serial, type), image_(IMAGE_BYTES, 0) {
    // Names the class because a virtual call in a constructor does not reach a derived override.
    // image_ already has its full size here, which the writes need.
    CTrellOfflineDevice::DownloadDSPFirmware();
}

CTrellOfflineDevice::~CTrellOfflineDevice() = default;

void CTrellOfflineDevice::ResetIdentity() {
    std::array<std::uint16_t, IDENTITY_WORDS> identity{};
    identity[0] = serial_;
    identity[1] = type_;
    identity[2] = CONTROLLER_ID;
    identity[3] = FIRMWARE_VERSION;
    identity[IDENTITY_AES_WORD] = 1;  // the AES output option
    // Like every other write, through the worker that serves this device.
    if (system_) {
        WriteMemory(IDENTITY_ADDRESS, static_cast<int>(identity.size()), identity.data());
    } else {
        SetWords(IDENTITY_ADDRESS, identity);
    }
}

void CTrellOfflineDevice::DownloadDSPFirmware() {
    // Polling goes off before the first write, and the guard turns it on again even when a write
    // throws. It does not restore an earlier state: polling that was off beforehand is on
    // afterwards.
    if (system_) system_->SetPolling(false);
    PollingOnAtExit resume(system_);
    ResetIdentity();
    // The simulator runs no audio: it does without programs the program lacks.
    WriteFactoryImage(trell_firmware::ProgramsOf(system_), nullptr);
    // The done marker goes last, so that it is not requested before the data it stands for.
    const std::array<std::uint16_t, 1> done{trell_firmware::MARKER_DONE};
    WriteMemory(trell_firmware::MARKER_DONE_ADDRESS, 1, done.data());
}

void CTrellOfflineDevice::Attach(const std::uint16_t* /*reply*/,
                                 const std::uint16_t* /*stateImage*/,
                                 const std::uint16_t* /*identity*/, std::uint16_t status,
                                 std::uint16_t slot) {
    const std::uint16_t own[2] = {serial_, type_};
    const std::vector<std::uint16_t> state = ImageWords(trell_setup::ADDRESS, trell_setup::WORDS);
    const std::vector<std::uint16_t> identity = ImageWords(IDENTITY_ADDRESS, IDENTITY_WORDS);
    CTrellDevice::Attach(own, state.data(), identity.data(), status, slot);
    // Set after the base call so that this value stands. Word 0 is the low half: the reset words
    // 0xF800 and 0 give 0x0000F800.
    status_ = static_cast<std::uint32_t>(statusWords_[0]) |
              static_cast<std::uint32_t>(statusWords_[1]) << 16;
}

std::vector<std::uint16_t> CTrellOfflineDevice::ImageWords(std::uint32_t address,
                                                           std::size_t count) const {
    // The count is limited first, to 0x40000 words, so that 2 * count cannot overflow in the range
    // test.
    if (count > IMAGE_BYTES / 2 || !InImage(address, 2 * count)) return {};
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = Word(address + 2 * static_cast<std::uint32_t>(i));
    return words;
}

std::array<std::uint16_t, CTrellOfflineDevice::LIMITER_WORDS> CTrellOfflineDevice::GetLimiterValues(
    int output) const {
    if (output < 0 || output >= LIMITER_OUTPUTS) return {};
    return limiters_[static_cast<std::size_t>(output)];
}

// Image access.

bool CTrellOfflineDevice::InImage(std::uint32_t address, std::size_t bytes) const {
    // Below the base the unsigned subtraction would wrap to a huge offset.
    if (address < IMAGE_BASE) return false;
    const std::size_t offset = address - IMAGE_BASE;
    // Comparing with the space left avoids a sum that could overflow. At 0x47FFFE two bytes fit,
    // since offset 0x7FFFE leaves 2, but four do not. Zero bytes at the very end, 0x480000, also
    // pass.
    return offset <= IMAGE_BYTES && bytes <= IMAGE_BYTES - offset;
}

std::uint8_t CTrellOfflineDevice::Byte(std::uint32_t address) const {
    return image_[address - IMAGE_BASE];
}

void CTrellOfflineDevice::SetByte(std::uint32_t address, std::uint8_t value) {
    image_[address - IMAGE_BASE] = value;
}

std::uint16_t CTrellOfflineDevice::Word(std::uint32_t address) const {
    return static_cast<std::uint16_t>(Byte(address) | Byte(address + 1) << 8);
}

void CTrellOfflineDevice::SetWord(std::uint32_t address, std::uint16_t value) {
    SetByte(address, static_cast<std::uint8_t>(value & 0xFF));
    SetByte(address + 1, static_cast<std::uint8_t>(value >> 8));
}

// The low word goes to the lower address, the reverse of the order in requests: 0x00020001 is
// stored as 0x0001, then 0x0002.
void CTrellOfflineDevice::SetLong(std::uint32_t address, std::uint32_t value) {
    SetWord(address, static_cast<std::uint16_t>(value & 0xFFFF));
    SetWord(address + 2, static_cast<std::uint16_t>(value >> 16));
}

void CTrellOfflineDevice::SetWords(std::uint32_t address, Payload words) {
    for (std::uint16_t w : words) {
        SetWord(address, w);
        address += 2;
    }
}

void CTrellOfflineDevice::CopyWords(std::uint32_t to, std::uint32_t from, std::size_t count) {
    std::copy_n(image_.begin() + (from - IMAGE_BASE), 2 * count,
                image_.begin() + (to - IMAGE_BASE));
}

std::uint16_t CTrellOfflineDevice::SumWords(std::uint32_t address, std::size_t count) const {
    return frame::WordSum(std::span(image_).subspan(address - IMAGE_BASE, 2 * count));
}

// Sums words 0 to 18, so the check word at 19 is not part of its own sum. Call it after a change
// to those words, or the stored sum no longer matches.
void CTrellOfflineDevice::StoreSetupSum() {
    SetWord(trell_setup::ADDRESS + trell_setup::FIRST_SUM, SumWords(trell_setup::ADDRESS, 19));
}

// The second half has a sum of its own, so a handler that changes both halves, such as
// SetGainBlock, must call both functions.
void CTrellOfflineDevice::StoreUpperSum() {
    constexpr std::uint32_t upper = trell_setup::ADDRESS + trell_setup::SECOND_HALF;
    SetWord(trell_setup::ADDRESS + trell_setup::SECOND_SUM, SumWords(upper, 98));
}

// Requests.

void CTrellOfflineDevice::SimulateMessage(CSerialMessage* message) {
    // Success is assumed until fail overrides it. A rejected request ends as a timeout, as if no
    // device had answered, and gets no error reply.
    message->SetResult(CSerialMessage::RESULT_OK);
    const auto fail = [message] { message->SetResult(CSerialMessage::RESULT_TIMEOUT); };
    const MemBlock& request = message->Request();
    const std::size_t bytes = request.Size();
    if (bytes < frame::FrameBytes(0)) return fail();
    const std::uint16_t serial = request.Word(frame::WORD_SERIAL);
    const std::uint16_t type = request.Word(frame::WORD_TYPE);
    const std::uint16_t command = request.Word(frame::WORD_COMMAND);
    const std::uint16_t count = request.Word(frame::WORD_COUNT);
    if (frame::WordSum(request, 0, frame::WORD_HEADER_SUM) !=
        request.Word(frame::WORD_HEADER_SUM)) {
        return fail();
    }
    // Type and serial number are matched separately, each with its own wildcard, so a request can
    // address one type whatever its serial number.
    if ((type != type_ && type != DEVICE_TYPE_ANY) ||
        (serial != serial_ && serial != SERIAL_BROADCAST)) {
        return fail();
    }
    // A bare header must not announce a payload it does not carry.
    if (bytes == frame::FrameBytes(0) ? count != 0 : bytes != frame::FrameBytes(count)) {
        return fail();
    }
    // The size test above ties count to the bytes present, so reading the payload and its sum
    // stays inside the request.
    std::vector<std::uint16_t> payload(bytes == frame::FrameBytes(0) ? 0 : count);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = request.Word(frame::FIRST_PAYLOAD_WORD + i);
    }
    if (!payload.empty() &&
        frame::WordSum(payload) != request.Word(frame::FIRST_PAYLOAD_WORD + payload.size())) {
        return fail();
    }

    Outcome outcome = Outcome::Fail;
    reply_.clear();
    try {
        outcome = Dispatch(OpcodeOf(command), payload);
    } catch (...) {
        // A request the simulator cannot serve is an invalid one; the worker carries on.
        outcome = Outcome::Fail;
    }
    if (outcome == Outcome::Fail) return fail();
    // The handler has run by now: a command with its low ten bits clear still changes the image
    // but gets no reply frame, and the result stays OK.
    if (outcome == Outcome::Silent || (command & FLAG_BITS) == 0) return;

    // The reply carries the device's own serial number and type, not those of the request, so the
    // sender of a broadcast sees who answered. The command word goes back unchanged.
    MemBlock reply(frame::FrameBytes(reply_.size()));
    frame::Write(reply, serial_, type_, command, reply_);
    message->Reply() = std::move(reply);
}

CTrellOfflineDevice::Outcome CTrellOfflineDevice::Answer(std::vector<std::uint16_t> words) {
    // The count word of the reply holds its length.
    if (words.size() > 0xFFFF) return Outcome::Fail;
    reply_ = std::move(words);
    return Outcome::Reply;
}

CTrellOfflineDevice::Outcome CTrellOfflineDevice::Dispatch(std::uint16_t opcode, Payload p) {
    switch (opcode) {
        case OP_IDENTIFY:
            return Answer({statusWords_.begin(), statusWords_.end()});
        case OP_LIVE_POLL: {
            // The 24 meter words come first; the remaining 8 stay 0.
            std::vector<std::uint16_t> live(LIVE_WORDS, 0);
            std::fill_n(live.begin(), LIVE_METERS, METER_FLOOR);
            return Answer(std::move(live));
        }
        case OP_WRITE_MEMORY:
            return WriteMemoryBlock(p);
        case OP_DSP_DOWNLOAD_DONE:
        case OP_XO_ACK_ONLY:
            return Ack();
        case OP_READ_MEMORY:
            return ReadMemoryBlock(p);
        case OP_READ_IDENTITY:
            return Answer(ImageWords(IDENTITY_ADDRESS, IDENTITY_WORDS));
        // Three neighbouring opcodes choose the images: subtracting the first gives 0 for input, 1
        // for output and 2 for both, so 11 writes the output image. The other groups of three work
        // alike.
        case 10:
        case 11:
        case 12:
            return WriteCoefficients(opcode - 10, p);
        case 33:
        case 34:
        case 35:
            return WriteCoefficients(opcode - 33, p);
        case OP_SCATTER_WRITE:
            return ScatterWrite(p);
        case OP_SCATTER_READ:
            return ScatterRead(p);
        case 18:
        case 19:
        case 20:
            return BypassSection(opcode - 18, p);
        case OP_RECALL_PRESET:
            return RecallPresetImage(p);
        case 22:
        case 23:
        case 24:
            return BypassSections(opcode - 22, p);
        case OP_MUTE_MASK:
            return SetMuteWord(p);
        case OP_STORE_PRESET:
            return StorePresetImage(p);
        case OP_SET_DELAY:
            return SetChannelDelay(p);
        case OP_XO_GAIN_BLOCK:
            return SetGainBlock(p);
        // A bypassed write stores its values like an active one: the host reads them back.
        case 36:
        case 37:
        case 38:
            return WriteSections(opcode - 36, p);
        case OP_XO_SET_DELAY:
            return SetDelays(p);
        case OP_XO_LIMITER:
            return SetLimiters(p);
        case OP_XO_ALIGN_DELAY:
            return SetAlignDelays(p);
        case OP_XO_AES_OUTPUTS:
            return SetAesOutputs(p);
        case OP_XO_CHANNEL_NAME:
            return SetChannelName(p);
        case OP_XO_DEVICE_LABEL:
            return SetDeviceLabel(p);
        case OP_XO_INPUT_CONFIG:
            return SetInputConfig(p);
        case OP_XO_LIMITER_CHANNEL:
            return SetLimiter(p);
        case OP_XO_INPUT_SOURCE:
            return SetInputSource(p);
        case OP_XO_TEMPERATURE:
            return Answer({0});
        case OP_XO_DELAY_DISPLAY:
            return SetDelayDisplay(p);
        case OP_XO_ANNOUNCE_SELECTED:
            // Keeps the top four bits, so 0x1005 becomes 0x1000; the next identify reply shows the
            // change.
            statusWords_[4] &= 0xF000;  // the select request
            return Ack();
        case OP_XO_LED_BRIGHTNESS:
            return SetLedBrightness(p);
        case 61:
        case 62:
        case 63:
            return WriteSections(opcode - 61, p);
        case 48:
        case 49:
        case 54:
        case 55:
        case 56:
        case 57:
        case 59:
        case 60:
            return Outcome::Silent;
        default:
            return Outcome::Fail;  // 0, 6-8, 13, 14, 17, 26-28, 31
    }
}

// Memory.

CTrellOfflineDevice::Outcome CTrellOfflineDevice::WriteMemoryBlock(Payload p) {
    // The size test makes p[2] readable, and the equality then ties the announced length to the
    // data. Address high, address low, count 2 and two data words make 5.
    if (p.size() < 3 || p.size() != 3u + p[2]) return Outcome::Fail;
    const std::uint32_t address = AddressOf(p[0], p[1]);
    if (!InImage(address, 2u * p[2])) return Outcome::Fail;
    SetWords(address, p.subspan(3));
    return Ack();
}

CTrellOfflineDevice::Outcome CTrellOfflineDevice::ReadMemoryBlock(Payload p) {
    if (p.size() < 3) return Outcome::Fail;
    const std::uint32_t address = AddressOf(p[0], p[1]);
    if (!InImage(address, 2u * p[2])) return Outcome::Fail;
    return Answer(ImageWords(address, p[2]));
}

// Payload: block count n, then n heads of address high, address low and length, then the data of
// the blocks in order. For two blocks of 2 and 1 words the data starts at word 7 and the payload
// has 10 words.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::ScatterWrite(Payload p) {
    if (p.empty()) return Outcome::Fail;
    const std::size_t blocks = p[0];
    if (p.size() < 1 + 3 * blocks) return Outcome::Fail;
    std::size_t data = 1 + 3 * blocks;
    // Every block is checked before the first is written.
    for (std::size_t b = 0; b < blocks; ++b) {
        const Payload head = p.subspan(1 + 3 * b, 3);
        if (!InImage(AddressOf(head[0], head[1]), 2u * head[2])) return Outcome::Fail;
        data += head[2];
    }
    // With the total exact, the subspans of the writing loop cannot run past the payload.
    if (data != p.size()) return Outcome::Fail;
    data = 1 + 3 * blocks;
    for (std::size_t b = 0; b < blocks; ++b) {
        const Payload head = p.subspan(1 + 3 * b, 3);
        SetWords(AddressOf(head[0], head[1]), p.subspan(data, head[2]));
        data += head[2];
    }
    return Ack();
}

CTrellOfflineDevice::Outcome CTrellOfflineDevice::ScatterRead(Payload p) {
    if (p.empty() || p.size() != 1 + 3u * p[0]) return Outcome::Fail;
    std::vector<std::uint16_t> words;
    for (std::size_t b = 0; b < p[0]; ++b) {
        const Payload head = p.subspan(1 + 3 * b, 3);
        const std::uint32_t address = AddressOf(head[0], head[1]);
        if (!InImage(address, 2u * head[2])) return Outcome::Fail;
        const std::vector<std::uint16_t> block = ImageWords(address, head[2]);
        words.insert(words.end(), block.begin(), block.end());
        // Tested after each block, so that many long blocks over the same addresses do not pile up
        // in memory before Answer refuses the total.
        if (words.size() > 0xFFFF) return Outcome::Fail;
    }
    return Answer(std::move(words));
}
