/*
 * Keeps two byte images of owner data and answers whether a control is locked by looking into
 * them. Words are unpacked into bytes on loading and packed again, with a fresh sum, when they are
 * asked for. Lock questions come in two numberings: lock items go through a table that says which
 * byte or bit to test for the device, an input or an output, while function ids go through two
 * switches. Both read the same record bytes, so a moved offset must be changed in each. Setting
 * lock records or the global byte leaves the stored sum as it is until the words are next
 * requested.
 */
#include "model/xover/TrellOwnerLocks.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "bus/Frame.h"

namespace {

constexpr int INPUTS = 4;
constexpr int OUTPUTS = 8;

// How one side answers a lock item.
struct LockTest {
    // Locked is the default, so a side without a test for an item reads as locked.
    enum Kind : std::uint8_t { Locked, Byte, Bit, AllBands };
    Kind kind = Locked;
    std::uint8_t offset = 0;  // byte of the record
    std::uint8_t mask = 0;    // Bit: the bit; on the global side the byte's bit
};

// IsFunctionLocked picks one of the three tests by channel: -1 takes global, 0-3 input and 4-11
// output.
struct LockItem {
    LockTest global;
    LockTest input;
    LockTest output;
};

constexpr LockTest L{};
constexpr LockTest B(std::uint8_t offset) { return {LockTest::Byte, offset, 0}; }
constexpr LockTest Bit(std::uint8_t offset, std::uint8_t mask) {
    return {LockTest::Bit, offset, mask};
}
// The offset 0 is a filler: global tests use just the mask, against the byte that GetGlobalLocks
// returns.
constexpr LockTest G(std::uint8_t mask) { return Bit(0, mask); }
constexpr LockTest BANDS{LockTest::AllBands, 0, 0};

// By item number (LOCK_*); item 22 has no lock of its own.
constexpr std::array<LockItem, 25> LOCK_ITEMS{{
    {G(0x01), L, L},          // device label
    {G(0x02), L, L},          // input/output setup
    {G(0x08), L, L},          // equaliser Q
    {G(0x10), L, L},          // LED brightness
    {G(0x04), L, L},          // ground lift
    {L, B(0), B(12)},         // channel name
    {L, B(1), B(11)},         // channel button
    {L, B(4), L},             // graphic equaliser
    {L, B(3), Bit(0, 0x02)},  // delay
    {L, B(9), B(7)},          // gain
    {L, BANDS, BANDS},        // parametric
    {L, B(7), B(3)},          // bass
    {L, B(8), B(4)},          // treble
    {L, L, B(1)},             // high-pass
    {L, L, B(2)},             // low-pass
    {L, L, B(9)},             // limiter
    {L, B(11), L},            // routing
    {L, B(10), B(10)},        // mute
    {L, L, B(8)},             // polarity
    {L, B(2), L},             // input selector
    {G(0x20), L, L},          // linking
    {L, L, Bit(0, 0x01)},     // align
    {L, L, L},                // (none)
    {L, L, B(6)},             // DAC/AES output mode
    {G(0x40), L, L},          // limiter overload
}};

// Input record: band mask word at bytes 5-6; output record: band mask byte 5.
constexpr std::size_t INPUT_BANDS = 5;
constexpr std::size_t OUTPUT_BANDS = 5;
// The input mask is a 16-bit word and is compared whole, so its upper byte has to be zero for all
// bands to count as locked.
constexpr std::uint16_t INPUT_ALL_BANDS = 0x00FF;
constexpr std::uint8_t OUTPUT_ALL_BANDS = 0xFF;

// What a whole channel (id 28) is locked by.
constexpr std::array<int, 5> INPUT_CHANNEL_IDS{21, 0, 1, 13, 17};
// Each id listed must have a case in its side's switch, since an unknown id reads as locked and
// would lock the whole channel. Id 28 itself must stay out, or the recursion would not end.
constexpr std::array<int, 9> OUTPUT_CHANNEL_IDS{21, 26, 11, 12, 1, 23, 17, 27, 16};
constexpr int WHOLE_CHANNEL = 28;

template <std::size_t N>
void LoadWords(std::array<std::uint8_t, N>& bytes, std::span<const std::uint16_t> words) {
    // Surplus words are ignored, and a short span leaves the remaining bytes as they were.
    const std::size_t count = std::min(words.size(), N / 2);
    for (std::size_t i = 0; i < count; ++i) {
        // Low byte first: the word 0x1234 is stored as 0x34, 0x12.
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
}

template <std::size_t N>
std::array<std::uint16_t, N / 2> ToWords(std::array<std::uint8_t, N>& bytes) {
    constexpr std::size_t words = N / 2;
    // The sum covers everything except the last two bytes, which hold the sum itself. It is
    // written back into the caller's array, which is why BlockAWords and BlockBWords are not
    // const.
    const std::uint16_t sum = frame::WordSum(std::span<const std::uint8_t>(bytes).first(N - 2));
    bytes[N - 2] = static_cast<std::uint8_t>(sum & 0xFF);
    bytes[N - 1] = static_cast<std::uint8_t>(sum >> 8);
    std::array<std::uint16_t, words> out{};
    for (std::size_t i = 0; i < words; ++i) {
        out[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return out;
}

void PutText(std::uint8_t* field, const std::string& text, std::size_t size) {
    // Clearing first removes the tail of a longer earlier text. A text that fills the field gets
    // no terminating zero, so readers need to limit the length themselves, as Text does.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size));
}

}  // namespace

CTrellOwnerLocks::CTrellOwnerLocks() = default;

void CTrellOwnerLocks::LoadBlockA(std::span<const std::uint16_t> words) {
    LoadWords(blockA_, words);
}

void CTrellOwnerLocks::LoadBlockB(std::span<const std::uint16_t> words) {
    LoadWords(blockB_, words);
}

std::array<std::uint16_t, CTrellOwnerLocks::BLOCK_A_WORDS> CTrellOwnerLocks::BlockAWords() {
    return ToWords(blockA_);
}

std::array<std::uint16_t, CTrellOwnerLocks::BLOCK_B_WORDS> CTrellOwnerLocks::BlockBWords() {
    return ToWords(blockB_);
}

// Zeroed records leave every tested control open, yet items without a test for the asked side
// still read as locked.
void CTrellOwnerLocks::Clear() {
    blockA_.fill(0);
    blockB_.fill(0);
}

std::string CTrellOwnerLocks::Text(int block, std::size_t aOffset, std::size_t bOffset) const {
    const std::uint8_t* field =
        block == PRESET_OWNER ? blockA_.data() + aOffset : blockB_.data() + bOffset;
    const char* chars = reinterpret_cast<const char*>(field);
    // strnlen stops at the first zero byte or after eight characters, so a full field does not run
    // on into the next one.
    return std::string(chars, strnlen(chars, OWNER_TEXT_BYTES));
}

std::string CTrellOwnerLocks::GetOwnerName(int block) const { return Text(block, A_NAME, B_NAME); }

bool CTrellOwnerLocks::IsOwnerPassword(int block, const std::string& typed) const {
    // The comparison is exact, and the stored text has at most eight characters, so a longer typed
    // one does not match.
    return Text(block, A_PASSWORD, B_PASSWORD) == typed;
}

void CTrellOwnerLocks::SetOwnerTexts(int block, const std::string& name,
                                     const std::string& password) {
    if (block == PRESET_OWNER) {
        PutText(blockA_.data() + A_NAME, name, OWNER_TEXT_BYTES);
        PutText(blockA_.data() + A_PASSWORD, password, OWNER_TEXT_BYTES);
        // Called for its side effect on the last two bytes; the returned words are dropped.
        BlockAWords();  // recomputes the sum
    } else {
        PutText(blockB_.data() + B_NAME, name, OWNER_TEXT_BYTES);
        PutText(blockB_.data() + B_PASSWORD, password, OWNER_TEXT_BYTES);
        BlockBWords();  // recomputes the sum
    }
}

CTrellOwnerLocks::InputRecord CTrellOwnerLocks::GetInputLocks(int input) const {
    InputRecord record{};
    if (input < 0 || input >= INPUTS) return record;
    const std::size_t at = INPUT_RECORD_BYTES * static_cast<std::size_t>(input);
    std::copy_n(blockA_.begin() + static_cast<long>(at), record.size(), record.begin());
    return record;
}

void CTrellOwnerLocks::SetInputLocks(int input, const InputRecord& record) {
    if (input < 0 || input >= INPUTS) return;
    const std::size_t at = INPUT_RECORD_BYTES * static_cast<std::size_t>(input);
    std::copy(record.begin(), record.end(), blockA_.begin() + static_cast<long>(at));
}

CTrellOwnerLocks::OutputRecord CTrellOwnerLocks::GetOutputLocks(int output) const {
    OutputRecord record{};
    if (output < 0 || output >= OUTPUTS) return record;
    // The output records follow the four input records of 12 bytes. Output 7 starts at 48 + 13 * 7
    // = 139 and ends at 151, just before the global byte at 152.
    const std::size_t at = OUTPUT_RECORDS + OUTPUT_RECORD_BYTES * static_cast<std::size_t>(output);
    std::copy_n(blockA_.begin() + static_cast<long>(at), record.size(), record.begin());
    return record;
}

void CTrellOwnerLocks::SetOutputLocks(int output, const OutputRecord& record) {
    if (output < 0 || output >= OUTPUTS) return;
    const std::size_t at = OUTPUT_RECORDS + OUTPUT_RECORD_BYTES * static_cast<std::size_t>(output);
    std::copy(record.begin(), record.end(), blockA_.begin() + static_cast<long>(at));
}

// Neither this nor OutputByte checks its arguments; the public methods test the channel before
// they get here.
std::uint8_t CTrellOwnerLocks::InputByte(int input, std::size_t offset) const {
    return blockA_[INPUT_RECORD_BYTES * static_cast<std::size_t>(input) + offset];
}

std::uint8_t CTrellOwnerLocks::OutputByte(int output, std::size_t offset) const {
    return blockA_[OUTPUT_RECORDS + OUTPUT_RECORD_BYTES * static_cast<std::size_t>(output) +
                   offset];
}

std::uint16_t CTrellOwnerLocks::InputBandMask(int input) const {
    return static_cast<std::uint16_t>(InputByte(input, INPUT_BANDS) |
                                      InputByte(input, INPUT_BANDS + 1) << 8);
}

int CTrellOwnerLocks::IsFunctionLocked(int item, int channel) const {
    if (item < 0 || static_cast<std::size_t>(item) >= LOCK_ITEMS.size()) return 1;
    if (channel < -1 || channel >= INPUTS + OUTPUTS) return 1;
    const LockItem& entry = LOCK_ITEMS[static_cast<std::size_t>(item)];
    // This has to come before the input test, which -1 would also pass and then index in front of
    // the records. The result is the masked bit, not 1: item 2 gives 8 when its bit is set.
    if (channel == -1) {
        return entry.global.kind == LockTest::Bit ? GetGlobalLocks() & entry.global.mask : 1;
    }
    const bool input = channel < INPUTS;
    // Delay (item 8) on channel 5 means output 1 and bit 0x02 of its byte 0, which is block byte
    // 48 + 13 = 61.
    const LockTest& test = input ? entry.input : entry.output;
    const int index = input ? channel : channel - INPUTS;
    const auto byte = [&](std::size_t offset) {
        return input ? InputByte(index, offset) : OutputByte(index, offset);
    };
    switch (test.kind) {
        case LockTest::Byte:
            return byte(test.offset) != 0 ? 1 : 0;
        case LockTest::Bit:
            return (byte(test.offset) & test.mask) != 0 ? 1 : 0;
        // The parametric item as a whole is locked just when all eight bands are; IsBandLocked
        // answers for a single one.
        case LockTest::AllBands:
            return input ? (InputBandMask(index) == INPUT_ALL_BANDS ? 1 : 0)
                         : (OutputByte(index, OUTPUT_BANDS) == OUTPUT_ALL_BANDS ? 1 : 0);
        case LockTest::Locked:
            break;
    }
    return 1;
}

bool CTrellOwnerLocks::IsBandLocked(int channel, int band) const {
    // Tested first, so a negative channel is unlocked even with a band out of range.
    if (channel < 0) return false;
    if (channel >= INPUTS + OUTPUTS || band < 0 || band > 7) return true;
    // Bit n belongs to band n: a mask of 0x24 locks bands 2 and 5.
    if (channel < INPUTS) return (InputBandMask(channel) >> band) & 1u;
    return (OutputByte(channel - INPUTS, OUTPUT_BANDS) >> band) & 1u;
}

// Takes DSP function ids, not LOCK_* items: delay is id 21 here but item 8 there.
bool CTrellOwnerLocks::IsFunctionIdLocked(int id, int channel) const {
    if (channel < 0 || channel >= INPUTS + OUTPUTS) return true;
    return channel < INPUTS ? InputFunctionIdLocked(id, channel)
                            : OutputFunctionIdLocked(id, channel - INPUTS);
}

bool CTrellOwnerLocks::InputFunctionIdLocked(int id, int input) const {
    // Band ids start at 1 and mask bits at 0, so id 3 tests bit 2.
    if (id >= 1 && id <= 8) return (InputBandMask(input) >> (id - 1)) & 1u;
    switch (id) {
        case 21:
            return InputByte(input, 3) != 0;
        case 0:
            return InputByte(input, 4) != 0;
        case 13:
            return InputByte(input, 7) != 0;
        case 14:
            return InputByte(input, 8) != 0;
        case 17:
            return InputByte(input, 9) != 0;
        case WHOLE_CHANNEL:
            // One locked part is enough to lock the channel; each part goes through this same
            // method once more.
            return std::any_of(INPUT_CHANNEL_IDS.begin(), INPUT_CHANNEL_IDS.end(),
                               [&](int part) { return InputFunctionIdLocked(part, input); });
        default:
            return true;
    }
}

bool CTrellOwnerLocks::OutputFunctionIdLocked(int id, int output) const {
    if (id >= 1 && id <= 8) return (OutputByte(output, OUTPUT_BANDS) >> (id - 1)) & 1u;
    switch (id) {
        case 11:
            return OutputByte(output, 1) != 0;
        case 12:
            return OutputByte(output, 2) != 0;
        // Two ids share one lock byte here, as do 14 and 24 below.
        case 13:
        case 23:
            return OutputByte(output, 3) != 0;
        case 14:
        case 24:
            return OutputByte(output, 4) != 0;
        case 16:
            return OutputByte(output, 9) != 0;
        case 17:
            return OutputByte(output, 7) != 0;
        case 21:
            return (OutputByte(output, 0) & 0x02) != 0;
        case 26:
            return (OutputByte(output, 0) & 0x01) != 0;
        case 27:
            return OutputByte(output, 8) != 0;
        case WHOLE_CHANNEL:
            return std::any_of(OUTPUT_CHANNEL_IDS.begin(), OUTPUT_CHANNEL_IDS.end(),
                               [&](int part) { return OutputFunctionIdLocked(part, output); });
        default:
            return true;
    }
}
