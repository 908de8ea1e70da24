/*
 * Keeps a host-side copy of the equaliser's 59-word state block and sends changes to the device.
 * ReadStateBlock fetches the block and ParseStateBlock spreads it over the fields, while
 * DefaultStateBlock builds a fresh block without touching them. A typical setter changes the
 * fields under mutex_, copies what it must send into locals, releases the lock and only then
 * builds a message for Exchange, which waits for the result. Windows are told afterwards through
 * Announce, in most setters only if the device accepted the message.
 */
#include "model/eq/EQDeviceState.h"

#include <algorithm>
#include <vector>

#include "bus/Device.h"
#include "bus/Frame.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"

namespace {
// Each display line takes 16 words, one per character: words 7 to 22 and 23 to 38. The sum is the
// last word of the block and covers words 0 to 57.
constexpr std::size_t LINE1 = 7;
constexpr std::size_t LINE2 = 23;
constexpr std::size_t SUM_WORD = 58;
constexpr std::uint16_t WORD_FLAGS0 = 0;
constexpr std::uint16_t WORD_FLAGS1 = 1;
constexpr std::uint16_t WORD_SIDECHAIN_TRIM = 2;
constexpr std::uint16_t WORD_INPUT_TRIM = 3;
constexpr std::uint16_t WORD_OUTPUT_TRIM = 4;
constexpr std::uint16_t GROUND_LIFT = 0x10;
// Inverted, unlike GROUND_LIFT: a set bit means phantom power is off.
constexpr std::uint16_t PHANTOM_OFF = 0x40;

// The low bytes of a line's words, up to the first zero: an erased or zeroed block ends its
// line there rather than carrying NULs into names and titles.
std::string LineOf(const std::uint16_t* words) {
    std::string line;
    for (std::size_t i = 0; i < CEQDeviceState::LINE_CHARS; ++i) {
        // The mask undoes the sign extension done by PutLine: a character 0xE9 is stored as 0xFFE9
        // and comes back as 0xE9.
        const auto c = static_cast<char>(words[i] & 0xFF);
        if (c == '\0') break;
        line.push_back(c);
    }
    return line;
}

// Up to 16 characters, padded with blanks to 16.
std::string Padded(const std::string& text) {
    std::string line = text.substr(0, CEQDeviceState::LINE_CHARS);
    line.resize(CEQDeviceState::LINE_CHARS, ' ');
    return line;
}

// text must hold at least 16 characters, because the loop does not stop at a terminator. The
// literals in DefaultStateBlock are padded with blanks to exactly that length.
void PutLine(CEQDeviceState::Block& block, std::size_t first, const char* text) {
    for (std::size_t i = 0; i < CEQDeviceState::LINE_CHARS; ++i) {
        // Stored sign-extended, as the device keeps its characters.
        block[first + i] = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(static_cast<signed char>(text[i])));
    }
}
}  // namespace

CEQDeviceState::CEQDeviceState(CSystem* system, CDevice* device) : CDeviceState(system, device) {}

CEQDeviceState::Block CEQDeviceState::DefaultStateBlock() {
    Block block{};
    // Read back by the getters, 0x76 gives input source 6 on both channels and microphone gain 1.
    // In the next word, 0xA5 has bits 0x40 and 0x10 clear, so phantom power is on and the ground
    // lift is off.
    block[0] = 0x76;
    block[1] = 0xA5;
    block[2] = 0xCCCC;
    block[3] = 0xC4C4;
    block[4] = 0xB4B4;
    // Preset 1, since the number is kept shifted left by one bit.
    block[5] = 2;
    block[6] = 0;
    PutLine(block, LINE1, "      Nolt      ");
    PutLine(block, LINE2, "    Corvane-M   ");
    block[43] = 432;
    block[48] = 6;
    // 21 is binary 01 01 01, so the input, output and sidechain nominal levels are all 1. The 3 in
    // word 53 sets the bypass bits of both delays.
    block[52] = 21;
    block[53] = 3;
    block[55] = 2;
    // Must come last: a word changed after this would no longer agree with the sum.
    block[SUM_WORD] = frame::WordSum(std::span<const std::uint16_t>(block.data(), SUM_WORD));
    return block;
}

// Needs at least 58 readable words, as the highest index used is 57. It only updates the fields;
// no window is notified from here.
void CEQDeviceState::ParseStateBlock(const std::uint16_t* words) {
    if (words == nullptr) return;
    std::lock_guard lock(mutex_);
    flags0_ = words[0];
    flags1_ = words[1];
    sidechainTrim_ = words[2];
    inputTrim_ = words[3];
    outputTrim_ = words[4];
    // The lowest bit is not part of the preset number and is dropped: 2 and 3 both give preset 1.
    currentPreset_ = static_cast<std::uint16_t>(words[5] >> 1);
    selectedChannel_ = words[6];
    line1_ = LineOf(words + LINE1);
    line2_ = LineOf(words + LINE2);
    // Delays are 32 bits wide with the low word first. They stay in the device's unit, twice the
    // sample count, and GetDelay halves them.
    delayA_ = words[44] | static_cast<std::uint32_t>(words[45]) << 16;
    delayB_ = words[46] | static_cast<std::uint32_t>(words[47]) << 16;
    word49_ = words[49];
    // Three two-bit levels share word 52, in the layout SetLevels packs: 39 (binary 10 01 11)
    // gives input 2, output 1 and sidechain 3.
    inputNominal_ = (words[52] >> 4) & 3;
    outputNominal_ = (words[52] >> 2) & 3;
    sidechainNominal_ = words[52] & 3;
    delayFlags_ = words[53];
    aesInput_ = words[54];
    aesRate_ = words[55];
    guest_ = words[56];
    midiChannel_ = words[57];
}

void CEQDeviceState::ReadStateBlock() {
    if (device_ == nullptr) return;
    Block block{};
    // A failed read leaves the fields as they were rather than filling them with zeros.
    if (device_->ReadMemory(ADDRESS, static_cast<int>(WORDS), block.data()) == 0)
        ParseStateBlock(block.data());
}

void CEQDeviceState::WriteDefaultStateBlock() { TryWriteDefaultStateBlock(); }

// Writes the block to the device only. The fields keep their values until a block is parsed, and
// nothing is announced. Without a device it returns false.
bool CEQDeviceState::TryWriteDefaultStateBlock() {
    if (device_ == nullptr) return false;
    const Block block = DefaultStateBlock();
    CSerialMessage message(device_);
    message.BuildMemoryWrite(device_->GetSerialNumber(), device_->GetDeviceType(), ADDRESS, block);
    return Exchange(message) == CSerialMessage::RESULT_OK;
}

// Call this without holding mutex_. The caller waits here for the bus worker, and the worker may
// itself need the lock to parse a state block, so holding it could leave both waiting. A missing
// system is reported as a timeout, which callers treat like any other failed exchange.
int CEQDeviceState::Exchange(CSerialMessage& message) {
    if (system_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    system_->SendAndWait(&message);
    return message.GetResult();
}

// The broadcast carries this object's address as its LParam, so a receiver can tell which state
// changed and query it through the getters.
void CEQDeviceState::Announce() {
    if (system_ == nullptr || device_ == nullptr) return;
    system_->Broadcast(device_->GetDeviceClass(), UWM_DEVICE_STATE_CHANGED, 0,
                       reinterpret_cast<LParam>(this));
}

void CEQDeviceState::AnnounceIf(int result) {
    if (result == CSerialMessage::RESULT_OK) Announce();
}

void CEQDeviceState::SendStateWord(std::uint16_t field, std::uint16_t value) {
    CSerialMessage message(device_);
    message.BuildStateWordWrite(field, value);
    AnnounceIf(Exchange(message));
}

// The padded, cut-to-16 form is both stored and sent, so GetDisplayLine returns the blanks too.
// The locals let the message be built after the lock is released.
void CEQDeviceState::SetDisplayLines(const std::string& line1, const std::string& line2) {
    std::string first;
    std::string second;
    {
        std::lock_guard lock(mutex_);
        line1_ = first = Padded(line1);
        line2_ = second = Padded(line2);
    }
    if (device_ == nullptr) return;
    CSerialMessage message(device_);
    message.BuildDisplayLines(device_->GetSerialNumber(), device_->GetDeviceType(), first, second);
    Exchange(message);
    // Views and windows are notified whatever the exchange returned, because the stored lines have
    // already changed.
    device_->NotifyViews(UWM_DEVICE_STATUS_CHANGED, 1, 0);
    Announce();
}

// Every n other than 1 selects the second line.
std::string CEQDeviceState::GetDisplayLine(int n) const {
    std::lock_guard lock(mutex_);
    return n == 1 ? line1_ : line2_;
}

// Sends up to four messages: one for each trim that differs from the stored value, then one for
// the packed nominal levels, which goes out on every call. A single announcement follows them all.
void CEQDeviceState::SetLevels(std::uint16_t inputTrim, std::uint32_t inputNominal,
                               std::uint16_t outputTrim, std::uint32_t outputNominal,
                               std::uint16_t sidechainTrim, std::uint32_t sidechainNominal) {
    // Pairs a state word with the field that mirrors it, so that one loop can compare, store and
    // send. The pointer is followed only while mutex_ is held.
    struct Trim {
        std::uint16_t field;
        std::uint16_t* stored;
        std::uint16_t value;
    };
    const Trim trims[] = {{WORD_SIDECHAIN_TRIM, &sidechainTrim_, sidechainTrim},
                          {WORD_INPUT_TRIM, &inputTrim_, inputTrim},
                          {WORD_OUTPUT_TRIM, &outputTrim_, outputTrim}};
    for (const Trim& trim : trims) {
        {
            // Locked anew for each trim, so the lock is free again before the exchange. The
            // continue leaves this scope and releases it as well.
            std::lock_guard lock(mutex_);
            if (*trim.stored == trim.value) continue;
            *trim.stored = trim.value;
        }
        CSerialMessage message(device_);
        message.BuildStateWordWrite(trim.field, trim.value);
        Exchange(message);
    }
    std::uint16_t levelWord = 0;
    {
        std::lock_guard lock(mutex_);
        inputNominal_ = inputNominal;
        outputNominal_ = outputNominal;
        sidechainNominal_ = sidechainNominal;
        // Levels 2, 1 and 3 give 32 + 4 + 3 = 39. Each level must be 0 to 3, since the parts are
        // added without masking and a larger output or sidechain level would carry into its
        // neighbour.
        levelWord = static_cast<std::uint16_t>((inputNominal << 4) + (outputNominal << 2) +
                                               sidechainNominal);
    }
    CSerialMessage message(device_);
    message.BuildLevelWord(levelWord);
    Exchange(message);
    Announce();
}

void CEQDeviceState::GetLevels(std::uint16_t& inputTrim, std::uint32_t& inputNominal,
                               std::uint16_t& outputTrim, std::uint32_t& outputNominal,
                               std::uint16_t& sidechainTrim,
                               std::uint32_t& sidechainNominal) const {
    std::lock_guard lock(mutex_);
    inputTrim = inputTrim_;
    inputNominal = inputNominal_;
    outputTrim = outputTrim_;
    outputNominal = outputNominal_;
    sidechainTrim = sidechainTrim_;
    sidechainNominal = sidechainNominal_;
}

// Bits 0 to 2 hold the source of channel 0 and bits 3 to 5 that of channel 1. With both channels
// selected, the value of channel 0 stands for the pair.
std::uint16_t CEQDeviceState::GetInputSource() const {
    std::lock_guard lock(mutex_);
    return selectedChannel_ == 1 ? (flags0_ >> 3) & 7 : flags0_ & 7;
}

// source must fit in three bits (0 to 7). With flags0_ at 0x76 and channel 1 selected, source 2
// gives 6 + 16 = 0x16, and restoring the gain bit makes it 0x56. For both channels, 9 * source
// puts the same number in both three-bit groups.
void CEQDeviceState::SetInputSource(std::uint16_t source) {
    std::uint16_t flags = 0;
    {
        std::lock_guard lock(mutex_);
        unsigned next = 0;
        if (selectedChannel_ == 0)
            next = (flags0_ & 0x38u) + source;
        else if (selectedChannel_ == 1)
            next = (flags0_ & 7u) + 8u * source;
        else
            next = 9u * source;
        // Bits 6 and 7 belong to the microphone gain, which shares this word and has to survive a
        // source change.
        next = (next | (flags0_ & 0xC0u)) & 0xFFu;
        // An unchanged word causes neither bus traffic nor an announcement.
        if (next == flags0_) return;
        flags0_ = flags = static_cast<std::uint16_t>(next);
    }
    SendStateWord(WORD_FLAGS0, flags);
}

// Changes the delay and bypass bit of the selected channel, or of both when neither 0 nor 1 is
// selected. The message carries both delays and the flags together, so the channel that was not
// edited is sent with its stored value.
void CEQDeviceState::SetDelay(std::uint32_t samples, bool bypassed) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t flags = 0;
    {
        std::lock_guard lock(mutex_);
        // Stored at twice the sample count: 480 samples become 960. Counts from 2^31 upwards would
        // wrap.
        const std::uint32_t stored = 2 * samples;
        const std::uint32_t oldA = delayA_;
        const std::uint32_t oldB = delayB_;
        const std::uint32_t oldFlags = delayFlags_;
        if (selectedChannel_ == 0) {
            delayA_ = stored;
            delayFlags_ = (delayFlags_ & ~1u) | (bypassed ? 1u : 0u);
        } else if (selectedChannel_ == 1) {
            delayB_ = stored;
            delayFlags_ = (delayFlags_ & ~2u) | (bypassed ? 2u : 0u);
        } else {
            if (delayA_ != stored) delayA_ = delayB_ = stored;
            delayFlags_ = (delayFlags_ & ~3u) | (bypassed ? 3u : 0u);
        }
        // Compared after the update, so one test covers all three selection cases.
        if (delayA_ == oldA && delayB_ == oldB && delayFlags_ == oldFlags) return;
        a = delayA_;
        b = delayB_;
        flags = delayFlags_;
    }
    CSerialMessage message(device_);
    message.BuildDelayWrite(a, b, static_cast<std::uint16_t>(flags));
    AnnounceIf(Exchange(message));
}

std::uint32_t CEQDeviceState::GetDelay() const {
    std::lock_guard lock(mutex_);
    return (selectedChannel_ == 1 ? delayB_ : delayA_) / 2;
}

// Bit 0 is the bypass of channel 0 and bit 1 that of channel 1. For both channels, one set bit is
// enough to report a bypass.
bool CEQDeviceState::IsDelayBypassed() const {
    std::lock_guard lock(mutex_);
    if (selectedChannel_ == 0) return (delayFlags_ & 1) != 0;
    if (selectedChannel_ == 1) return (delayFlags_ & 2) != 0;
    return (delayFlags_ & 3) != 0;
}

void CEQDeviceState::SetPhantomPower(bool on) {
    std::uint16_t flags = 0;
    {
        std::lock_guard lock(mutex_);
        const std::uint16_t wanted = on ? 0 : PHANTOM_OFF;
        if ((flags1_ & PHANTOM_OFF) == wanted) return;
        // The mask clears bit 6 first, so the addition can only set that bit and cannot carry:
        // switching off turns 0xA5 into 0xE5. The mask also drops the high byte.
        flags1_ = flags = static_cast<std::uint16_t>((flags1_ & 0xBF) + wanted);
    }
    SendStateWord(WORD_FLAGS1, flags);
}

bool CEQDeviceState::IsPhantomPower() const {
    std::lock_guard lock(mutex_);
    return (flags1_ & PHANTOM_OFF) == 0;
}

void CEQDeviceState::SetGroundLift(bool on) {
    std::uint16_t flags = 0;
    {
        std::lock_guard lock(mutex_);
        const std::uint16_t wanted = on ? GROUND_LIFT : 0;
        if ((flags1_ & GROUND_LIFT) == wanted) return;
        // Works as in SetPhantomPower but on bit 4 and without the inversion: lifting turns 0xA5
        // into 0xB5.
        flags1_ = flags = static_cast<std::uint16_t>((flags1_ & 0xEF) + wanted);
    }
    SendStateWord(WORD_FLAGS1, flags);
}

bool CEQDeviceState::GetGroundLift() const {
    std::lock_guard lock(mutex_);
    return (flags1_ & GROUND_LIFT) != 0;
}

// gain is a two-bit value, 0 to 3, kept above the input sources. Gain 3 on 0x76 gives 0xC0 + 0x36
// = 0xF6, leaving both sources alone.
void CEQDeviceState::SetMicGain(std::uint16_t gain) {
    std::uint16_t flags = 0;
    {
        std::lock_guard lock(mutex_);
        if (((flags0_ >> 6) & 3) == gain) return;
        flags0_ = flags = static_cast<std::uint16_t>(((gain & 3) << 6) + (flags0_ & 0x3F));
    }
    SendStateWord(WORD_FLAGS0, flags);
}

std::uint16_t CEQDeviceState::GetMicGain() const {
    std::lock_guard lock(mutex_);
    return (flags0_ >> 6) & 3;
}

// Flag and rate travel in one message, so this setter sends the stored rate along and
// SetAESSampleRate sends the stored flag. Neither checks for a change first; every call sends.
void CEQDeviceState::SetAESInput(bool on) {
    std::uint16_t flag = 0;
    std::uint16_t rate = 0;
    {
        std::lock_guard lock(mutex_);
        aesInput_ = flag = on ? 1 : 0;
        rate = aesRate_;
    }
    CSerialMessage message(device_);
    message.BuildAesInput(flag, rate);
    AnnounceIf(Exchange(message));
}

bool CEQDeviceState::IsAESInput() const {
    std::lock_guard lock(mutex_);
    return aesInput_ == 1;
}

void CEQDeviceState::SetAESSampleRate(std::uint16_t rate) {
    std::uint16_t flag = 0;
    {
        std::lock_guard lock(mutex_);
        aesRate_ = rate;
        flag = aesInput_;
    }
    CSerialMessage message(device_);
    message.BuildAesInput(flag, rate);
    AnnounceIf(Exchange(message));
}

std::uint16_t CEQDeviceState::GetAESSampleRate() const {
    std::lock_guard lock(mutex_);
    return aesRate_;
}

// Channel 10 is stored as 9. Channel 0 would wrap to 65535, and GetMidiChannel would wrap it back
// to 0.
void CEQDeviceState::SetMidiChannel(std::uint16_t channel) {
    const auto stored = static_cast<std::uint16_t>(channel - 1);
    {
        std::lock_guard lock(mutex_);
        midiChannel_ = stored;
    }
    CSerialMessage message(device_);
    message.BuildMidiChannel(stored);
    AnnounceIf(Exchange(message));
}

std::uint16_t CEQDeviceState::GetMidiChannel() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::uint16_t>(midiChannel_ + 1);
}

std::uint16_t CEQDeviceState::GetCurrentPreset() const {
    std::lock_guard lock(mutex_);
    return currentPreset_;
}
// Updates the host's copy only; nothing is sent or announced.
void CEQDeviceState::SetCurrentPreset(std::uint16_t preset) {
    std::lock_guard lock(mutex_);
    currentPreset_ = preset;
}
bool CEQDeviceState::IsGuest() const {
    std::lock_guard lock(mutex_);
    return guest_ != 0;
}
std::uint16_t CEQDeviceState::GetFlags0() const {
    std::lock_guard lock(mutex_);
    return flags0_;
}
std::uint16_t CEQDeviceState::GetFlags1() const {
    std::lock_guard lock(mutex_);
    return flags1_;
}
std::uint32_t CEQDeviceState::GetDelayFlags() const {
    std::lock_guard lock(mutex_);
    return delayFlags_;
}
std::uint16_t CEQDeviceState::GetWord49() const {
    std::lock_guard lock(mutex_);
    return word49_;
}
