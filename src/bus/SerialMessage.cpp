/*
 * Turns each kind of bus command into a complete request frame and settles what the exchange
 * should wait for. A builder gathers its arguments into 16-bit payload words and hands them to
 * BuildFrame, directly when the caller names the target or through BuildOwn when the message's
 * device is the target; the preset entry builders also edit that device's directory image first.
 * BuildFrame then sizes both blocks, writes the request and stores reply expectation and time-out.
 * Addresses travel high word first, 32-bit values and floats low word first. The target is fixed
 * at build time, so the device must be set before a builder runs.
 */
#include "bus/SerialMessage.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/Preset.h"
#include "bus/PresetDirectory.h"
#include "platform/CorvanixError.h"

namespace {

// Used for memory addresses, whose high word goes first: 0x00012345 becomes 0x0001, then 0x2345.
constexpr std::uint16_t AddressHigh(std::uint32_t address) {
    return static_cast<std::uint16_t>(address >> 16);
}
constexpr std::uint16_t AddressLow(std::uint32_t address) {
    return static_cast<std::uint16_t>(address & 0xFFFF);
}
// Used for 32-bit data, whose low word goes first: 0x00012345 becomes 0x2345, then 0x0001, the
// reverse of an address.
constexpr std::uint16_t Low(std::uint32_t value) {
    return static_cast<std::uint16_t>(value & 0xFFFF);
}
constexpr std::uint16_t High(std::uint32_t value) {
    return static_cast<std::uint16_t>(value >> 16);
}

// Keeps the bit pattern instead of converting the number: 1.0f gives 0x3F800000, not 1.
std::uint32_t FloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The payload words of a memory access: address high, address low, count, then the data.
std::vector<std::uint16_t> MemoryPayload(std::uint32_t address, std::uint16_t n,
                                         std::span<const std::uint16_t> words = {}) {
    // The count stands apart from the data, because a read names how many words it wants but
    // carries none. Reading 8 words at 0x00012345 gives the payload 1, 0x2345, 8.
    std::vector<std::uint16_t> payload{AddressHigh(address), AddressLow(address), n};
    payload.insert(payload.end(), words.begin(), words.end());
    return payload;
}

}  // namespace

CSerialMessage::CSerialMessage(CDevice* device) : device_(device) {}

// The result keeps its initial RESULT_TIMEOUT until SetResult is called, so a message that was
// never served reads as timed out.
CSerialMessage::CSerialMessage(CDevice* device, MemBlock request, MemBlock reply,
                               unsigned timeoutMs, bool replyExpected)
    : device_(device),
      request_(std::move(request)),
      reply_(std::move(reply)),
      replyExpected_(replyExpected),
      timeoutMs_(timeoutMs) {}

void CSerialMessage::Prepare(std::size_t requestBytes, std::size_t replyBytes) {
    request_.Reallocate(requestBytes);
    reply_.Reallocate(replyBytes);
}

// Without a device the broadcast serial stands in, and OwnType likewise falls back to
// DEVICE_TYPE_ANY, so BuildOwn can lay out a frame for a message that has no device.
std::uint16_t CSerialMessage::OwnSerial() const {
    return device_ ? device_->GetSerialNumber() : SERIAL_BROADCAST;
}

std::uint16_t CSerialMessage::OwnType() const {
    return device_ ? device_->GetDeviceType() : DEVICE_TYPE_ANY;
}

// The index is not checked here; it must lie within the reply size that the builder asked for.
std::uint16_t CSerialMessage::ReplyPayloadWord(std::size_t i) const {
    return reply_.Word(frame::FIRST_PAYLOAD_WORD + i);
}

void CSerialMessage::BuildFrame(std::uint16_t serial, std::uint16_t type, std::uint16_t command,
                                std::span<const std::uint16_t> payload, std::size_t replyBytes,
                                bool replyExpected, unsigned timeoutMs) {
    // The request block must have its final size before the frame is written into it. A reply size
    // of 0 leaves the message without a reply block. The result and the completion event are not
    // touched, so a message that is built again still carries its last result.
    Prepare(frame::FrameBytes(payload.size()), replyBytes);
    frame::Write(request_, serial, type, command, payload);
    replyExpected_ = replyExpected;
    timeoutMs_ = timeoutMs;
}

void CSerialMessage::BuildOwn(std::uint16_t opcode, std::span<const std::uint16_t> payload,
                              std::size_t replyBytes, bool replyExpected, unsigned timeoutMs) {
    BuildFrame(OwnSerial(), OwnType(), CommandWord(opcode), payload, replyBytes, replyExpected,
               timeoutMs);
}

void CSerialMessage::BuildMemoryWrite(std::uint16_t serial, std::uint16_t type,
                                      std::uint32_t address, std::span<const std::uint16_t> words) {
    // The count field has 16 bits, so one write can describe at most 65535 words.
    const auto payload = MemoryPayload(address, static_cast<std::uint16_t>(words.size()), words);
    BuildFrame(serial, type, CommandWord(OP_WRITE_MEMORY), payload, ACK_BYTES, true);
}

void CSerialMessage::BuildMemoryWriteSelf(std::uint32_t address,
                                          std::span<const std::uint16_t> words) {
    BuildMemoryWrite(OwnSerial(), OwnType(), address, words);
}

void CSerialMessage::BuildMemoryRead(std::uint16_t serial, std::uint16_t type,
                                     std::uint32_t address, std::uint16_t n) {
    const auto payload = MemoryPayload(address, n);
    // The reply is a whole frame carrying the n words read, so ReplyPayloadWord(0) to
    // ReplyPayloadWord(n - 1) give the memory content.
    BuildFrame(serial, type, CommandWord(OP_READ_MEMORY), payload, frame::FrameBytes(n), true);
}

void CSerialMessage::BuildMemoryReadSelf(std::uint32_t address, std::uint16_t n) {
    BuildMemoryRead(OwnSerial(), OwnType(), address, n);
}

void CSerialMessage::BuildCoefficientWrite(int channel, std::uint16_t index,
                                           std::span<const float> values, bool bypassed) {
    // The third word counts 16-bit words, not floats: five coefficients give 10. It is followed by
    // the values, each as two words, so 1.0f is sent as 0x0000, 0x3F80.
    std::vector<std::uint16_t> payload{1, index, static_cast<std::uint16_t>(2 * values.size())};
    for (float v : values) {
        const std::uint32_t bits = FloatBits(v);
        payload.push_back(Low(bits));
        payload.push_back(High(bits));
    }
    // The channel is not in the payload; it is added to the base opcode, so channel 2 uses the
    // base plus 2. The bypassed variant has its own base and the same payload.
    const auto opcode = static_cast<std::uint16_t>(
        (bypassed ? OP_WRITE_SECTIONS_BYPASSED : OP_WRITE_SECTIONS) + channel);
    BuildOwn(opcode, payload, ACK_BYTES);
}

void CSerialMessage::BuildSectionBypass(int channel, std::uint16_t section, std::uint16_t flag) {
    const std::array<std::uint16_t, 2> payload{section, flag};
    BuildOwn(static_cast<std::uint16_t>(OP_BYPASS_SECTION + channel), payload, ACK_BYTES);
}

void CSerialMessage::BuildDisplayLines(std::uint16_t serial, std::uint16_t type,
                                       const std::string& line1, const std::string& line2) {
    // Zero-filled first, so a line shorter than 16 characters is padded with zero bytes. Longer
    // lines are cut at 16, and the second line starts at byte 16, which is payload word 8,
    // whatever the length of the first. "AB" at the start of a line becomes 0x4142.
    std::array<std::uint8_t, 32> chars{};
    std::memcpy(chars.data(), line1.data(), std::min<std::size_t>(line1.size(), 16));
    std::memcpy(chars.data() + 16, line2.data(), std::min<std::size_t>(line2.size(), 16));
    std::array<std::uint16_t, 16> payload{};
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // The earlier character of each pair goes into the word's high byte.
        payload[i] = static_cast<std::uint16_t>(chars[2 * i] << 8 | chars[2 * i + 1]);
    }
    BuildFrame(serial, type, CommandWord(OP_EQ_DISPLAY_LINES), payload, ACK_BYTES, true);
}

void CSerialMessage::BuildChannelMode(std::uint16_t serial, std::uint16_t type, std::uint16_t mode,
                                      std::uint16_t second) {
    const std::array<std::uint16_t, 2> payload{mode, second};
    BuildFrame(serial, type, CommandWord(OP_EQ_CHANNEL_MODE), payload, ACK_BYTES, true);
}

void CSerialMessage::BuildPresetStore(std::uint16_t serial, std::uint16_t type,
                                      std::uint16_t preset) {
    const std::array<std::uint16_t, 1> payload{preset};
    BuildFrame(serial, type, CommandWord(OP_STORE_PRESET), payload, ACK_BYTES, true);
}

void CSerialMessage::BuildAcknowledgeChange(std::uint16_t preset) {
    const std::array<std::uint16_t, 1> payload{preset};
    BuildOwn(OP_EQ_ACK_CHANGE, payload, ACK_BYTES, true, 300);
}

void CSerialMessage::BuildTemperatureQuery() { BuildOwn(OP_XO_TEMPERATURE, {}, 14); }

void CSerialMessage::BuildPresetRecall(std::uint16_t serial, std::uint16_t type,
                                       std::uint16_t preset) {
    const std::array<std::uint16_t, 1> payload{preset};
    BuildFrame(serial, type, CommandWord(OP_RECALL_PRESET), payload, ACK_BYTES, true, 300);
}

// Shares its opcode with BuildPresetRecall; only the second payload word tells the two requests
// apart.
void CSerialMessage::BuildPresetRecallMute(std::uint16_t serial, std::uint16_t type,
                                           std::uint16_t preset, std::uint16_t mute) {
    const std::array<std::uint16_t, 2> payload{preset, mute};
    BuildFrame(serial, type, CommandWord(OP_RECALL_PRESET), payload, ACK_BYTES, true, 300);
}

void CSerialMessage::BuildStateWordWrite(std::uint16_t field, std::uint16_t value) {
    // The value goes before the field, the reverse of the parameter order.
    const std::array<std::uint16_t, 2> payload{value, field};
    BuildOwn(OP_EQ_WRITE_STATE_WORD, payload, ACK_BYTES);
}

void CSerialMessage::BuildDelayWrite(std::uint32_t delayA, std::uint32_t delayB,
                                     std::uint16_t flags) {
    const std::array<std::uint16_t, 5> payload{Low(delayA), High(delayA), Low(delayB), High(delayB),
                                               flags};
    BuildOwn(OP_SET_DELAY, payload, ACK_BYTES);
}

void CSerialMessage::CheckPresetIndex(int index) const {
    // The null test comes first because the count is asked of the device. With 64 presets, indexes
    // 0 to 63 pass. The entry builders call this before they touch the directory image, so a bad
    // index throws with the image unchanged.
    if (device_ == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= device_->GetPresetCount()) {
        throw CorvanixError("invalid preset index");
    }
}

// Updates the device's directory image in memory, then sends just the changed pieces of it in one
// scatter write. The image is changed as soon as the message is built, whether or not the message
// is ever sent or answered.
void CSerialMessage::BuildPresetEntryWrite(int index, bool used) {
    namespace pd = preset_directory;
    CheckPresetIndex(index);
    MemBlock& image = device_->DirectoryImage();
    const std::size_t count = device_->GetPresetCount();
    const auto i = static_cast<std::size_t>(index);
    const std::size_t record = pd::RecordOffset(i);

    // The used flags are two 32-bit maps at the start of the image. Index 35 lies in the second
    // one, at byte 4, as bit 3. The other bits are kept, since the whole map is written back.
    const std::size_t bitmapOffset = i < 32 ? 0 : 4;
    const std::uint32_t bit = 1u << (i % 32);
    std::uint32_t bitmap = pd::ReadLong(image, bitmapOffset);
    pd::WriteLong(image, bitmapOffset, used ? (bitmap | bit) : (bitmap & ~bit));

    // Without a preset object the name and time stamp already in the image stay and are sent
    // again.
    if (const CPreset* preset = device_->GetPresetEntry(index)) {
        std::uint8_t* name = image.Data() + record;
        // Cleared first so that a shorter new name leaves no tail of the old one. A name that
        // fills all NAME_BYTES has no terminating zero.
        std::memset(name, 0, pd::NAME_BYTES);
        const std::string& text = preset->GetName();
        std::memcpy(name, text.data(), std::min(text.size(), pd::NAME_BYTES));
        pd::WriteLong(image, record + pd::NAME_BYTES, preset->GetTimeStamp());
    }
    // Byte 22 of the record is its word 11, the last of the twelve words sent below.
    image.SetWord((record + 22) / 2, 0x0101);
    // Stored after the last edit of the image and before its words are copied into the payload, so
    // the frame carries the check word that belongs to the new content.
    pd::StoreCheckWord(image, count);

    const std::uint32_t base =
        device_->GetDeviceClass() == DEVICE_CLASS_XO ? pd::XO_BASE_ADDRESS : pd::EQ_BASE_ADDRESS;
    const std::uint32_t recordAddress = base + static_cast<std::uint32_t>(record);
    const std::uint32_t checkAddress = base + static_cast<std::uint32_t>(pd::RecordOffset(count));
    // The head gives the number of blocks, then address high, address low and word count for each:
    // the flag maps with 4 words, the record with 12 and the check word with 1. The data must
    // follow in the same order and with the same counts, 17 words in all.
    std::vector<std::uint16_t> payload{3,  AddressHigh(base),          AddressLow(base),
                                       4,  AddressHigh(recordAddress), AddressLow(recordAddress),
                                       12, AddressHigh(checkAddress),  AddressLow(checkAddress),
                                       1};
    for (std::size_t w = 0; w < 4; ++w) payload.push_back(image.Word(w));
    // Offsets count bytes while the image is read by words, hence the half: a record at byte 32
    // starts at word 16.
    for (std::size_t w = 0; w < 12; ++w) payload.push_back(image.Word(record / 2 + w));
    payload.push_back(image.Word(pd::CheckWordIndex(count)));
    BuildOwn(OP_SCATTER_WRITE, payload, ACK_BYTES);
}

// Sends the record as it stands in the image, so the caller must have filled it in beforehand.
// Flag maps, name and time stamp are not touched here; only the check word is renewed. The scatter
// write therefore has two blocks, 12 words and 1 word, and uses the XO base address whatever the
// device class.
void CSerialMessage::BuildTrellPresetEntryWrite(int index) {
    namespace pd = preset_directory;
    CheckPresetIndex(index);
    MemBlock& image = device_->DirectoryImage();
    const std::size_t count = device_->GetPresetCount();
    const std::size_t record = pd::RecordOffset(static_cast<std::size_t>(index));
    pd::StoreCheckWord(image, count);

    const std::uint32_t recordAddress = pd::XO_BASE_ADDRESS + static_cast<std::uint32_t>(record);
    const std::uint32_t checkAddress =
        pd::XO_BASE_ADDRESS + static_cast<std::uint32_t>(pd::RecordOffset(count));
    std::vector<std::uint16_t> payload{2,  AddressHigh(recordAddress), AddressLow(recordAddress),
                                       12, AddressHigh(checkAddress),  AddressLow(checkAddress),
                                       1};
    for (std::size_t w = 0; w < 12; ++w) payload.push_back(image.Word(record / 2 + w));
    payload.push_back(image.Word(pd::CheckWordIndex(count)));
    BuildOwn(OP_SCATTER_WRITE, payload, ACK_BYTES);
}

// The frame is addressed to the broadcast serial, and the selected device's own serial travels as
// payload. No reply is expected, so the exchange has no reply block.
void CSerialMessage::BuildDeviceSelectBroadcast(std::uint16_t serial, std::uint16_t type) {
    const std::array<std::uint16_t, 1> payload{serial};
    BuildFrame(SERIAL_BROADCAST, type, CommandWord(OP_ANNOUNCE_SELECTED, CMD_FLAG_BROADCAST),
               payload, 0, false);
}

void CSerialMessage::BuildChannelSelectBroadcast(std::uint16_t serial, std::uint16_t word,
                                                 std::uint16_t channel) {
    const std::array<std::uint16_t, 3> payload{word, serial, channel};
    BuildFrame(SERIAL_BROADCAST, DEVICE_TYPE_R40,
               CommandWord(OP_XO_ANNOUNCE_SELECTED, CMD_FLAG_BROADCAST), payload, 0, false);
}

void CSerialMessage::BuildMuteMask(std::uint16_t mask) {
    const std::array<std::uint16_t, 1> payload{mask};
    BuildOwn(OP_MUTE_MASK, payload, 0);
}

void CSerialMessage::BuildAnalyzerRelease(float value) {
    const std::uint32_t bits = FloatBits(value);
    // The words are ordered as in BuildCoefficientWrite, with 445 in the index place and a count
    // of 2 for the single float.
    const std::array<std::uint16_t, 5> payload{1, 445, 2, Low(bits), High(bits)};
    BuildOwn(OP_EQ_ANALYZER_RELEASE, payload, ACK_BYTES);
}

void CSerialMessage::BuildAesInput(std::uint16_t flag, std::uint16_t rate) {
    const std::array<std::uint16_t, 2> payload{flag, rate};
    BuildOwn(OP_EQ_AES_INPUT, payload, 0);
}

void CSerialMessage::BuildIdentify(std::uint16_t serial, std::uint16_t type) {
    // The reply size follows the type passed in, because the target need not be the message's
    // device. BuildStatusPoll sends the same opcode but chooses between the same two sizes by its
    // device's class.
    BuildFrame(serial, type, CommandWord(OP_IDENTIFY), {}, IsCrossoverType(type) ? 22 : 16, true);
}

void CSerialMessage::BuildStatusPoll() {
    const bool crossover = device_ && device_->GetDeviceClass() == DEVICE_CLASS_XO;
    BuildOwn(OP_IDENTIFY, {}, crossover ? 22 : 16);
}

void CSerialMessage::BuildLivePoll() {
    // A message without a device gets the size for the other classes, here 172 bytes.
    const bool crossover = device_ && device_->GetDeviceClass() == DEVICE_CLASS_XO;
    BuildOwn(OP_LIVE_POLL, {}, crossover ? 76 : 172);
}

void CSerialMessage::BuildSolo(std::uint16_t serial, std::uint16_t type, bool on) {
    const std::array<std::uint16_t, 1> payload{static_cast<std::uint16_t>(on ? 1 : 0)};
    // Only a serial below SERIAL_BROADCAST names a single device that can acknowledge; for the
    // rest, the frame goes out with no reply expected.
    const bool addressed = serial < SERIAL_BROADCAST;
    BuildFrame(serial, type, CommandWord(OP_SOLO), payload, addressed ? ACK_BYTES : 0, addressed);
}

void CSerialMessage::BuildLevelWord(std::uint16_t value) {
    const std::array<std::uint16_t, 1> payload{value};
    BuildOwn(OP_EQ_LEVELS, payload, 0);
}

void CSerialMessage::BuildGuestMode(std::uint16_t serial, std::uint16_t type, bool on) {
    const std::array<std::uint16_t, 1> payload{static_cast<std::uint16_t>(on ? 1 : 0)};
    BuildFrame(serial, type, CommandWord(OP_EQ_GUEST_MODE), payload, ACK_BYTES, true);
}

void CSerialMessage::BuildMidiChannel(std::uint16_t channel) {
    const std::array<std::uint16_t, 1> payload{channel};
    BuildOwn(OP_EQ_MIDI_CHANNEL, payload, ACK_BYTES);
}

void CSerialMessage::BuildAesOutputs(std::uint16_t mask) {
    const std::array<std::uint16_t, 1> payload{mask};
    BuildOwn(OP_XO_AES_OUTPUTS, payload, ACK_BYTES);
}

void CSerialMessage::BuildUploadStart() { BuildOwn(OP_XO_UPLOAD_START, {}, 78, true, 800); }

void CSerialMessage::BuildUploadLine(std::size_t byteCount, std::span<const std::uint8_t> buffer) {
    // Keeps the loop inside the buffer; the count word sent is the limited one.
    byteCount = std::min(byteCount, buffer.size());
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(byteCount)};
    for (std::size_t i = 0; i < byteCount; i += 2) {
        const std::uint8_t first = buffer[i];
        const std::uint8_t second = i + 1 < buffer.size() ? buffer[i + 1] : 0;
        // The earlier byte goes into the low half, the opposite of BuildDisplayLines: 0x41, 0x42
        // becomes 0x4241. The leading word counts bytes, so a line of 3 bytes sends 3 followed by
        // two data words.
        payload.push_back(static_cast<std::uint16_t>(first | second << 8));
    }
    BuildOwn(OP_XO_UPLOAD_LINE, payload, 14, true, 2500);
}

void CSerialMessage::BuildUploadEnd() { BuildOwn(OP_XO_UPLOAD_END, {}, 0); }

// Turns the reply expectation off explicitly, since BuildOwn expects a reply by default even when
// the reply size is 0.
void CSerialMessage::BuildDownloadDone() { BuildOwn(OP_DSP_DOWNLOAD_DONE, {}, 0, false); }

void CSerialMessage::BuildLedBrightness(std::uint16_t level) {
    const std::array<std::uint16_t, 1> payload{level};
    BuildOwn(OP_XO_LED_BRIGHTNESS, payload, ACK_BYTES);
}
