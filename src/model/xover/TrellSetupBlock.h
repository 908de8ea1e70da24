#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The setup block of a crossover processor: 256 words at device memory 0x400400, byte
// offsets below, integers little-endian. Two 16-bit sums guard its two halves.
namespace trell_setup {

inline constexpr std::uint32_t ADDRESS = 0x400400;
inline constexpr std::size_t WORDS = 256;
inline constexpr std::size_t CHANNELS = 12;
inline constexpr std::size_t LABEL_BYTES = 16;
inline constexpr std::size_t NAME_BYTES = 8;

inline constexpr std::size_t NOMINAL_LEVELS = 0x02;  // bits 0-1 pair A, bits 2-3 pair B
inline constexpr std::size_t DELAY_UNIT = 0x04;
inline constexpr std::size_t DELAY_TEMPERATURE = 0x05;
inline constexpr std::size_t CURRENT_PRESET = 0x06;
inline constexpr std::size_t LED_BRIGHTNESS = 0x09;
inline constexpr std::size_t AES_OUTPUTS = 0x0A;
inline constexpr std::size_t LABEL = 0x10;
inline constexpr std::size_t POLARITY = 0x20;
inline constexpr std::size_t INPUT_FLAG = 0x22;
inline constexpr std::size_t GROUND_LIFT = 0x24;
inline constexpr std::size_t FIRST_SUM = 0x26;  // of words 0 to 18
inline constexpr std::size_t GAINS = 0x102;     // inputs A-D, then outputs 1-8
inline constexpr std::size_t ROUTING = 0x11A;
inline constexpr std::size_t GAIN_BLOCK_WORD = 0x11E;
inline constexpr std::size_t MUTE = 0x120;
inline constexpr std::size_t DELAYS = 0x122;  // 12 dwords
inline constexpr std::size_t ALIGNS = 0x14A;  // 12 words; the inputs' are not read
inline constexpr std::size_t KEPT_WORD = 0x162;
inline constexpr std::size_t NAMES = 0x164;
inline constexpr std::size_t SECOND_SUM = 0x1C4;  // of the 98 words from 0x100
inline constexpr std::size_t SECOND_HALF = 0x100;

using Block = std::array<std::uint16_t, WORDS>;

// The 16 characters of the model's label; "----------------" for an unknown type.
std::string ModelLabel(std::uint16_t deviceType);

// The block a DSP download leaves in the device, sums included.
Block FactoryBlock(std::uint16_t deviceType);

// Both sums as they belong in `block`.
void StoreSums(Block& block);

// Little-endian field access by byte offset; offsets outside the block read 0.
std::uint8_t Byte(const Block& block, std::size_t offset);
void SetByte(Block& block, std::size_t offset, std::uint8_t value);
std::uint16_t Word(const Block& block, std::size_t offset);
void SetWord(Block& block, std::size_t offset, std::uint16_t value);
std::uint32_t Long(const Block& block, std::size_t offset);
void SetLong(Block& block, std::size_t offset, std::uint32_t value);

}  // namespace trell_setup
