#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Owner lock items of a crossover processor, as the pages ask for them.
inline constexpr int LOCK_DEVICE_LABEL = 0;
inline constexpr int LOCK_INPUT_OUTPUT = 1;
inline constexpr int LOCK_EQ_Q = 2;
inline constexpr int LOCK_LED_BRIGHTNESS = 3;
inline constexpr int LOCK_GROUNDLIFT = 4;
inline constexpr int LOCK_CHANNEL_NAME = 5;
inline constexpr int LOCK_CHANNEL_BUTTON = 6;
inline constexpr int LOCK_EQ = 7;
inline constexpr int LOCK_DELAY = 8;
inline constexpr int LOCK_GAIN = 9;
inline constexpr int LOCK_PARAMETRIC = 10;
inline constexpr int LOCK_BASS = 11;
inline constexpr int LOCK_TREBLE = 12;
inline constexpr int LOCK_HIGH_PASS = 13;
inline constexpr int LOCK_LOW_PASS = 14;
inline constexpr int LOCK_LIMITER = 15;
inline constexpr int LOCK_ROUTING = 16;
inline constexpr int LOCK_MUTE = 17;
inline constexpr int LOCK_POLARITY = 18;
inline constexpr int LOCK_INPUT_SELECTOR = 19;
inline constexpr int LOCK_LINKING = 20;
inline constexpr int LOCK_ALIGN = 21;
inline constexpr int LOCK_OUTPUT_MODE = 23;
inline constexpr int LOCK_LIM_OV = 24;

// The two owner blocks of a crossover processor as images of device memory: block A (the
// preset owner: lock tables, name, password, sum) and block B (the device owner: name,
// password, sum). Only the lock questions and the owner texts are interpreted here; writing
// the blocks is the device's business.
//
// A set byte in a lock record means locked. Passwords are compared, never handed out.
class CTrellOwnerLocks {
  public:
    static constexpr std::size_t BLOCK_A_WORDS = 86;
    static constexpr std::size_t BLOCK_B_WORDS = 9;
    static constexpr std::size_t INPUT_RECORD_BYTES = 12;
    static constexpr std::size_t OUTPUT_RECORD_BYTES = 13;
    static constexpr std::size_t OWNER_TEXT_BYTES = 8;
    // Which block an owner operation works on.
    static constexpr int PRESET_OWNER = 0;  // block A; any other value is block B

    using InputRecord = std::array<std::uint8_t, INPUT_RECORD_BYTES>;
    using OutputRecord = std::array<std::uint8_t, OUTPUT_RECORD_BYTES>;

    CTrellOwnerLocks();

    // Device images; loading takes the words as they are, Words... recompute the sum first.
    void LoadBlockA(std::span<const std::uint16_t> words);
    void LoadBlockB(std::span<const std::uint16_t> words);
    std::array<std::uint16_t, BLOCK_A_WORDS> BlockAWords();
    std::array<std::uint16_t, BLOCK_B_WORDS> BlockBWords();
    void Clear();

    std::string GetOwnerName(int block) const;
    bool IsOwnerPassword(int block, const std::string& typed) const;
    // At most 8 characters of each, zero bytes after a shorter text; the block's sum follows.
    void SetOwnerTexts(int block, const std::string& name, const std::string& password);

    // Records outside 0-3 (inputs) or 0-7 (outputs) read as all zero and are not stored.
    InputRecord GetInputLocks(int input) const;
    void SetInputLocks(int input, const InputRecord& record);
    OutputRecord GetOutputLocks(int output) const;
    void SetOutputLocks(int output, const OutputRecord& record);
    std::uint8_t GetGlobalLocks() const { return blockA_[GLOBAL_BYTE]; }
    void SetGlobalLocks(std::uint8_t locks) { blockA_[GLOBAL_BYTE] = locks; }

    // Channel -1 asks the global byte (non-zero = locked), 0-3 an input, 4-11 an output (0 or
    // 1). Items or channels outside the tables read as locked.
    int IsFunctionLocked(int item, int channel) const;
    // A negative channel is unlocked; a band outside 0-7 or a channel above 11 is locked.
    bool IsBandLocked(int channel, int band) const;
    // By function id; ids a side does not have are locked.
    bool IsFunctionIdLocked(int id, int channel) const;

  private:
    static constexpr std::size_t OUTPUT_RECORDS = 48;
    static constexpr std::size_t GLOBAL_BYTE = 152;
    static constexpr std::size_t A_NAME = 154;
    static constexpr std::size_t A_PASSWORD = 162;
    static constexpr std::size_t B_NAME = 0;
    static constexpr std::size_t B_PASSWORD = 8;

    std::uint8_t InputByte(int input, std::size_t offset) const;
    std::uint8_t OutputByte(int output, std::size_t offset) const;
    std::uint16_t InputBandMask(int input) const;
    bool InputFunctionIdLocked(int id, int input) const;
    bool OutputFunctionIdLocked(int id, int output) const;
    std::string Text(int block, std::size_t aOffset, std::size_t bOffset) const;

    std::array<std::uint8_t, 2 * BLOCK_A_WORDS> blockA_{};
    std::array<std::uint8_t, 2 * BLOCK_B_WORDS> blockB_{};
};
