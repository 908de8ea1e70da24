/*
 * Holds the settings of a crossover that belong to the whole device and carries each change to it.
 * ParseStateBlock fills the fields from the setup block. A setter that sends stores its value,
 * copies what the frame needs while it holds the mutex, and sends after releasing it. SendOwn
 * builds frames from an opcode and payload, other frames come from the message's Build calls, and
 * both kinds pass through Send. Gains, routing and polarity share one frame, so a change to one
 * sends them all. The mute mask is atomic and needs no mutex.
 */
#include "model/xover/TrellDeviceState.h"

#include <algorithm>
#include <vector>

#include "bus/BusConstants.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellLinkTable.h"
#include "platform/CorvanixError.h"

namespace ts = trell_setup;

namespace {
// These ids select the link groups that ShiftGain and SetPolarity follow. They must equal the ids
// given to LinkFunction, or a change would spread along another function's group.
constexpr int ID_GAIN = 17;
constexpr int ID_POLARITY = 27;
constexpr std::size_t AES_OPTION_WORD = 42;

template <std::size_t N>
void StoreText(std::array<char, N>& field, const std::string& text) {
    // Zeroing first leaves no tail of a longer old text. Text beyond N characters is cut, and a
    // text that fills the field has no terminator, so read it with TextOf and not as a C string.
    field.fill(0);
    std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

// Trailing zero bytes dropped.
template <std::size_t N>
std::string TextOf(const std::array<char, N>& field) {
    // Counting back from the end keeps zero bytes inside the text and also handles a full field.
    std::size_t length = N;
    while (length > 0 && field[length - 1] == 0) --length;
    return std::string(field.data(), length);
}

// Two characters to a word, the first in the low byte.
template <std::size_t N>
void AppendText(std::vector<std::uint16_t>& payload, const std::array<char, N>& field) {
    // "AB" becomes 0x4241. The casts to uint8_t keep a character above 0x7F from spreading its
    // sign into the other byte. N must be even, because field[i + 1] is read in each round.
    for (std::size_t i = 0; i < N; i += 2) {
        payload.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(field[i]) |
                                                     static_cast<std::uint8_t>(field[i + 1]) << 8));
    }
}

// Takes an int so that a sum outside the 16-bit range is limited before it is narrowed.
std::int16_t ClampGain(int gain) {
    return static_cast<std::int16_t>(std::clamp(gain, static_cast<int>(CTrellDeviceState::GAIN_MIN),
                                                static_cast<int>(CTrellDeviceState::GAIN_MAX)));
}
}  // namespace

CTrellDeviceState::CTrellDeviceState(CSystem* system, CTrellDevice* device)
    : CDeviceState(system, device), trell_(device) {}

// Guards the array indexes and bit shifts: a number outside 0 to 11 throws and is not clamped.
void CTrellDeviceState::CheckChannel(int channel) {
    if (channel < 0 || channel >= CHANNELS) throw CorvanixError("Invalid channel number");
}

// words must hold at least ts::WORDS words; null leaves the state untouched. The fields change
// under one lock, so a getter never sees half of a text. The mute mask alone is stored atomically.
void CTrellDeviceState::ParseStateBlock(const std::uint16_t* words) {
    if (words == nullptr) return;
    ts::Block block{};
    std::copy_n(words, ts::WORDS, block.begin());
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < ts::LABEL_BYTES; ++i) {
        label_[i] = static_cast<char>(ts::Byte(block, ts::LABEL + i));
    }
    routing_ = ts::Long(block, ts::ROUTING);
    gainBlockWord_ = ts::Word(block, ts::GAIN_BLOCK_WORD);
    // The offsets count bytes: channel 3 has its gain at GAINS + 6 and its delay at DELAYS + 12.
    // The signed casts restore negative values, so 0xFFF6 is a gain of -10, or -1.0 dB.
    for (std::size_t ch = 0; ch < CHANNELS; ++ch) {
        gains_[ch] = static_cast<std::int16_t>(ts::Word(block, ts::GAINS + 2 * ch));
        for (std::size_t i = 0; i < ts::NAME_BYTES; ++i) {
            names_[ch][i] = static_cast<char>(ts::Byte(block, ts::NAMES + ts::NAME_BYTES * ch + i));
        }
        delays_[ch] = static_cast<std::int32_t>(ts::Long(block, ts::DELAYS + 4 * ch));
        // Channels 0 to 3 get 0 whatever the block holds. The offset still counts from channel 0,
        // so channel 4 reads at ALIGNS + 8.
        aligns_[ch] = ch < 4 ? 0 : ts::Word(block, ts::ALIGNS + 2 * ch);
    }
    keptWord_ = ts::Word(block, ts::KEPT_WORD);
    delayUnit_ = ts::Byte(block, ts::DELAY_UNIT);
    delayTemperature_ = ts::Byte(block, ts::DELAY_TEMPERATURE);
    muteMask_.store(ts::Word(block, ts::MUTE) & MUTE_BITS);
    // Two levels of two bits share this byte: 0x06 gives level A 2 and level B 1. SetInputConfig
    // packs them the same way.
    const std::uint8_t levels = ts::Byte(block, ts::NOMINAL_LEVELS);
    levelA_ = levels & 3;
    levelB_ = (levels >> 2) & 3;
    groundLift_ = ts::Word(block, ts::GROUND_LIFT) != 0;
    inputFlag_ = ts::Word(block, ts::INPUT_FLAG) != 0;
    polarity_ = ts::Word(block, ts::POLARITY);
    currentPreset_ = ts::Byte(block, ts::CURRENT_PRESET);
    ledBrightness_ = ts::Byte(block, ts::LED_BRIGHTNESS);
    aesOutputs_ = ts::Byte(block, ts::AES_OUTPUTS);
}

// The block is read aside, so a failed read leaves every field as it was.
void CTrellDeviceState::ReadStateBlock() {
    ts::Block block{};
    if (device_->ReadMemory(ts::ADDRESS, static_cast<int>(ts::WORDS), block.data()) == 0) {
        ParseStateBlock(block.data());
    }
}

void CTrellDeviceState::WriteDefaultStateBlock() { TryWriteDefaultStateBlock(); }

// Only the label and the names change in memory, and they do so before the write. The other fields
// keep their values until a block is parsed again.
bool CTrellDeviceState::TryWriteDefaultStateBlock() {
    const ts::Block block = ts::FactoryBlock(device_->GetDeviceType());
    {
        std::lock_guard lock(mutex_);
        StoreText(label_, ts::ModelLabel(device_->GetDeviceType()));
        for (auto& name : names_) StoreText(name, "Label   ");
    }
    return device_->WriteMemory(ts::ADDRESS, static_cast<int>(ts::WORDS), block.data()) == 0;
}

int CTrellDeviceState::Send(CSerialMessage& message, bool announce) {
    // Without a system the caller gets a timeout, so it needs no separate case for a message that
    // could not be sent.
    if (system_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    system_->SendAndWait(&message);
    const int result = message.GetResult();
    if (result == CSerialMessage::RESULT_OK && announce) {
        // The pointer is converted to CDeviceState* before it becomes an LParam, because the
        // receiver can only cast back to the type that went in.
        system_->Broadcast(device_->GetDeviceClass(), UWM_DEVICE_STATE_CHANGED, 0,
                           reinterpret_cast<LParam>(static_cast<CDeviceState*>(this)));
    }
    return result;
}

// Builds the frame with the device's serial number and type. The reply buffer has room for an
// acknowledgement only, so this does not suit commands that return data.
int CTrellDeviceState::SendOwn(std::uint16_t opcode, std::span<const std::uint16_t> payload,
                               bool announce) {
    MemBlock request(frame::FrameBytes(payload.size()));
    frame::Write(request, device_->GetSerialNumber(), device_->GetDeviceType(), CommandWord(opcode),
                 payload);
    CSerialMessage message(device_, std::move(request), MemBlock(ACK_BYTES),
                           CSerialMessage::DEFAULT_TIMEOUT_MS, true);
    return Send(message, announce);
}

// The payload is positional: twelve gains, routing high word, routing low word, gain-block word
// and polarity, 16 words in all. Routing 0x88442211 goes out as 0x8844, 0x2211, and a gain of -10
// as 0xFFF6.
int CTrellDeviceState::SendGainBlock() {
    std::vector<std::uint16_t> payload;
    {
        std::lock_guard lock(mutex_);
        for (std::int16_t gain : gains_) payload.push_back(static_cast<std::uint16_t>(gain));
        payload.push_back(static_cast<std::uint16_t>(routing_ >> 16));
        payload.push_back(static_cast<std::uint16_t>(routing_ & 0xFFFF));
        payload.push_back(gainBlockWord_);
        payload.push_back(polarity_);
    }
    return SendOwn(OP_XO_GAIN_BLOCK, payload, true);
}

void CTrellDeviceState::SetRouting(std::uint32_t routing) {
    {
        std::lock_guard lock(mutex_);
        routing_ = routing;
    }
    SendGainBlock();
}

// Adding the channel's own bit lets a channel with an empty mask still count as a group of one;
// otherwise SetPolarity would find no member to change.
std::uint16_t CTrellDeviceState::GroupMask(int channel, int id) const {
    return static_cast<std::uint16_t>(trell_->GetLinkMask(channel, id) |
                                      CTrellLinkTable::OwnBit(channel));
}

int CTrellDeviceState::ShiftGain(int channel, int gain) {
    CheckChannel(channel);
    const auto members =
        CTrellLinkTable::Members(channel, static_cast<std::uint8_t>(GroupMask(channel, ID_GAIN)));
    {
        std::lock_guard lock(mutex_);
        // The difference is taken before the loop, which overwrites the channel's own gain. Moving
        // a channel from -100 to -80 gives 20: a member at -50 goes to -30, one at 140 stops at
        // 150. Moving back by 20 leaves that one at 130, so a clamp changes the spacing for good.
        const int difference = gain - gains_[static_cast<std::size_t>(channel)];
        for (int member : members) {
            auto& stored = gains_[static_cast<std::size_t>(member)];
            stored = ClampGain(stored + difference);
        }
        gains_[static_cast<std::size_t>(channel)] = ClampGain(gain);
    }
    return SendGainBlock();
}

int CTrellDeviceState::SetPolarity(int channel, bool inverted) {
    CheckChannel(channel);
    const auto members = CTrellLinkTable::Members(
        channel, static_cast<std::uint8_t>(GroupMask(channel, ID_POLARITY)));
    {
        std::lock_guard lock(mutex_);
        // Each member gets the requested state and is not toggled, so a group with mixed polarity
        // ends up alike.
        for (int member : members) {
            const auto bit = static_cast<std::uint16_t>(1u << member);
            polarity_ = inverted ? static_cast<std::uint16_t>(polarity_ | bit)
                                 : static_cast<std::uint16_t>(polarity_ & ~bit);
        }
    }
    return SendGainBlock();
}

// Mutes follow no link group. The atomic bit operations change this channel's bit in one step, so
// a change made to other bits by another thread is not overwritten.
void CTrellDeviceState::SetMute(int channel, bool muted) {
    CheckChannel(channel);
    const auto bit = static_cast<std::uint16_t>(1u << channel);
    if (muted) {
        muteMask_.fetch_or(bit);
    } else {
        muteMask_.fetch_and(static_cast<std::uint16_t>(~bit));
    }
    SendMuteMask();
}

void CTrellDeviceState::SetMuteMask(std::uint16_t mask) {
    // Bits above the twelve channels are dropped: 0xF003 is stored as 0x0003.
    muteMask_.store(mask & MUTE_BITS);
    SendMuteMask();
}

int CTrellDeviceState::SendMuteMask() {
    CSerialMessage message(device_);
    // The mask is loaded when the frame is built, so the frame also carries changes that other
    // threads have made by then.
    message.BuildMuteMask(muteMask_.load());
    return Send(message, true);
}

bool CTrellDeviceState::IsMuted(int channel) const {
    CheckChannel(channel);
    return (muteMask_.load() >> channel) & 1u;
}

void CTrellDeviceState::SetChannelName(int channel, const std::string& text) {
    CheckChannel(channel);
    // The channel number leads the payload and the text follows. The words come from the stored
    // field, so the device gets the same cut and padded text that GetChannelName reads.
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(channel)};
    {
        std::lock_guard lock(mutex_);
        auto& name = names_[static_cast<std::size_t>(channel)];
        StoreText(name, text);
        AppendText(payload, name);
    }
    SendOwn(OP_XO_CHANNEL_NAME, payload, true);
}

std::string CTrellDeviceState::GetChannelName(int channel) const {
    CheckChannel(channel);
    std::lock_guard lock(mutex_);
    return TextOf(names_[static_cast<std::size_t>(channel)]);
}

void CTrellDeviceState::SetDeviceLabel(const std::string& text) {
    std::vector<std::uint16_t> payload;
    {
        std::lock_guard lock(mutex_);
        StoreText(label_, text);
        AppendText(payload, label_);
    }
    // An accepted label also sends the views a status notice, with the status as it stands, on top
    // of the state change that Send announces.
    if (SendOwn(OP_XO_DEVICE_LABEL, payload, true) == CSerialMessage::RESULT_OK) {
        device_->NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0,
                             static_cast<LParam>(device_->GetStatus()));
    }
}

std::string CTrellDeviceState::GetDeviceLabel() const {
    std::lock_guard lock(mutex_);
    return TextOf(label_);
}

void CTrellDeviceState::SetDelayUnit(std::uint32_t unit) {
    {
        std::lock_guard lock(mutex_);
        delayUnit_ = unit;
    }
    SendDelayDisplay();
}

void CTrellDeviceState::SetDelayTemperature(std::int16_t tenthsCelsius) {
    {
        std::lock_guard lock(mutex_);
        delayTemperature_ = tenthsCelsius;
    }
    SendDelayDisplay();
}

// Unit and temperature share one frame, so both setters end here and each sends the other's stored
// value too. Only the low 16 bits of the unit are sent.
int CTrellDeviceState::SendDelayDisplay() {
    std::array<std::uint16_t, 2> payload{};
    {
        std::lock_guard lock(mutex_);
        payload = {static_cast<std::uint16_t>(delayUnit_),
                   static_cast<std::uint16_t>(delayTemperature_)};
    }
    return SendOwn(OP_XO_DELAY_DISPLAY, payload, true);
}

std::uint32_t CTrellDeviceState::GetDelayUnit() const {
    std::lock_guard lock(mutex_);
    return delayUnit_;
}

std::int16_t CTrellDeviceState::GetDelayTemperature() const {
    std::lock_guard lock(mutex_);
    return delayTemperature_;
}

void CTrellDeviceState::SetAesOutputMask(std::uint8_t mask) {
    const bool hasAes = device_->Identity()[AES_OPTION_WORD] != 0;
    // Without the option the frame still goes out, carrying 0, so the device and the stored mask
    // agree.
    const std::uint8_t stored = hasAes ? mask : 0;
    {
        std::lock_guard lock(mutex_);
        aesOutputs_ = stored;
    }
    CSerialMessage message(device_);
    message.BuildAesOutputs(stored);
    Send(message, false);
}

std::uint8_t CTrellDeviceState::GetAesOutputMask() const {
    std::lock_guard lock(mutex_);
    return aesOutputs_;
}

void CTrellDeviceState::SetInputConfig(int levelA, int levelB, bool groundLift, bool inputFlag) {
    std::array<std::uint16_t, 3> payload{};
    {
        std::lock_guard lock(mutex_);
        // Levels are masked and not clamped, so 5 becomes 1.
        levelA_ = levelA & 3;
        levelB_ = levelB & 3;
        groundLift_ = groundLift;
        inputFlag_ = inputFlag;
        // The payload order differs from the parameters: levels, input flag, ground lift. Level A
        // 2 with level B 1 packs to 1 * 4 + 2 = 6.
        payload = {static_cast<std::uint16_t>(levelB_ * 4 + levelA_),
                   static_cast<std::uint16_t>(inputFlag_ ? 1 : 0),
                   static_cast<std::uint16_t>(groundLift_ ? 1 : 0)};
    }
    SendOwn(OP_XO_INPUT_CONFIG, payload, true);
}

// The frame carries the whole input configuration, so the other values are read back and sent
// unchanged. The lock must be released before SetInputConfig, which takes the same mutex and would
// otherwise deadlock.
void CTrellDeviceState::SetGroundLift(bool on) {
    int levelA = 0;
    int levelB = 0;
    bool inputFlag = false;
    {
        std::lock_guard lock(mutex_);
        levelA = levelA_;
        levelB = levelB_;
        inputFlag = inputFlag_;
    }
    SetInputConfig(levelA, levelB, on, inputFlag);
}

bool CTrellDeviceState::GetGroundLift() const {
    std::lock_guard lock(mutex_);
    return groundLift_;
}

int CTrellDeviceState::GetInputLevelA() const {
    std::lock_guard lock(mutex_);
    return levelA_;
}

int CTrellDeviceState::GetInputLevelB() const {
    std::lock_guard lock(mutex_);
    return levelB_;
}

bool CTrellDeviceState::GetInputFlag() const {
    std::lock_guard lock(mutex_);
    return inputFlag_;
}

void CTrellDeviceState::SetLedBrightness(std::uint8_t level) {
    {
        std::lock_guard lock(mutex_);
        ledBrightness_ = level;
    }
    CSerialMessage message(device_);
    message.BuildLedBrightness(level);
    // The brightness is sent without an announcement, so other views are not told of the change.
    Send(message, false);
}

std::uint8_t CTrellDeviceState::GetLedBrightness() const {
    std::lock_guard lock(mutex_);
    return ledBrightness_;
}

double CTrellDeviceState::GetTemperature() {
    if (system_ == nullptr || !system_->IsStatusPolling()) {
        throw CorvanixError("no monitoring now");
    }
    CSerialMessage message(device_);
    message.BuildTemperatureQuery();
    if (Send(message, false) != CSerialMessage::RESULT_OK) return 0.0;
    // The reply counts half degrees as a signed word: 47 is 23.5 and 0xFFFE is -1.0. Without the
    // cast a temperature below zero would read as a huge one.
    return static_cast<std::int16_t>(message.ReplyPayloadWord(0)) * 0.5;
}

// These getters lock for one value at a time, so two calls in a row can return values from before
// and after a change.
std::uint32_t CTrellDeviceState::GetRouting() const {
    std::lock_guard lock(mutex_);
    return routing_;
}

std::uint16_t CTrellDeviceState::GetGainBlockWord() const {
    std::lock_guard lock(mutex_);
    return gainBlockWord_;
}

std::int16_t CTrellDeviceState::GetGain(int channel) const {
    CheckChannel(channel);
    std::lock_guard lock(mutex_);
    return gains_[static_cast<std::size_t>(channel)];
}

std::uint16_t CTrellDeviceState::GetPolarityMask() const {
    std::lock_guard lock(mutex_);
    return polarity_;
}

bool CTrellDeviceState::IsInverted(int channel) const {
    CheckChannel(channel);
    std::lock_guard lock(mutex_);
    return (polarity_ >> channel) & 1u;
}

std::int32_t CTrellDeviceState::GetDelay(int channel) const {
    CheckChannel(channel);
    std::lock_guard lock(mutex_);
    return delays_[static_cast<std::size_t>(channel)];
}

// Stores the value as given, with no range check and no link group; only the channel number is
// checked.
void CTrellDeviceState::StoreDelay(int channel, std::int32_t samples) {
    CheckChannel(channel);
    std::lock_guard lock(mutex_);
    delays_[static_cast<std::size_t>(channel)] = samples;
}

std::uint16_t CTrellDeviceState::GetAlignDelay(int channel) const {
    CheckChannel(channel);
    std::lock_guard lock(mutex_);
    return aligns_[static_cast<std::size_t>(channel)];
}

// A value stored for channels 0 to 3 lasts until the next ParseStateBlock, which sets them to 0.
void CTrellDeviceState::StoreAlignDelay(int channel, std::uint16_t samples) {
    CheckChannel(channel);
    std::lock_guard lock(mutex_);
    aligns_[static_cast<std::size_t>(channel)] = samples;
}

std::uint16_t CTrellDeviceState::GetKeptWord() const {
    std::lock_guard lock(mutex_);
    return keptWord_;
}

std::uint16_t CTrellDeviceState::GetCurrentPreset() const {
    std::lock_guard lock(mutex_);
    return currentPreset_;
}

// Sends nothing and checks no range. TryStorePreset calls it with a number that has already passed
// CheckPreset.
void CTrellDeviceState::SetCurrentPreset(std::uint16_t preset) {
    std::lock_guard lock(mutex_);
    currentPreset_ = preset;
}
