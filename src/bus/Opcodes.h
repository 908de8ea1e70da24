/*
 * Numbers the bus commands and packs them into the command word, the opcode in the upper six bits
 * and the flags in the lower ten. Some numbers are bases to which a channel or DSP number is
 * added, and some are shared by the two families, so an opcode has a meaning only together with
 * the kind of device it goes to.
 */
#pragma once

#include <cstdint>

// Bus opcodes: the upper six bits of a frame's command word. Some numbers mean different
// commands on the equaliser (EQ) and crossover (XO) families.
inline constexpr std::uint16_t OP_IDENTIFY = 1;
inline constexpr std::uint16_t OP_LIVE_POLL = 2;
inline constexpr std::uint16_t OP_WRITE_MEMORY = 3;
inline constexpr std::uint16_t OP_DSP_DOWNLOAD_DONE = 4;
inline constexpr std::uint16_t OP_READ_MEMORY = 5;
inline constexpr std::uint16_t OP_EQ_WRITE_STATE_WORD = 7;
inline constexpr std::uint16_t OP_DISCOVER = 8;
inline constexpr std::uint16_t OP_READ_IDENTITY = 9;
// The channel is added to the opcode before it is packed: channel 2 gives opcode 12.
inline constexpr std::uint16_t OP_WRITE_SECTIONS = 10;  // 10 + DSP channel
inline constexpr std::uint16_t OP_SCATTER_WRITE = 15;
inline constexpr std::uint16_t OP_SCATTER_READ = 16;
inline constexpr std::uint16_t OP_EQ_DISPLAY_LINES = 17;
inline constexpr std::uint16_t OP_BYPASS_SECTION = 18;  // 18 + DSP channel
inline constexpr std::uint16_t OP_RECALL_PRESET = 21;
inline constexpr std::uint16_t OP_EQ_CHANNEL_MODE = 22;
// The three DSP choices take 22, 23 and 24; the next number is already OP_MUTE_MASK.
inline constexpr std::uint16_t OP_XO_BYPASS_SECTIONS = 22;  // 22 + DSP (0 in, 1 out, 2 both)
inline constexpr std::uint16_t OP_MUTE_MASK = 25;
inline constexpr std::uint16_t OP_ANNOUNCE_SELECTED = 26;
inline constexpr std::uint16_t OP_STORE_PRESET = 29;
inline constexpr std::uint16_t OP_SET_DELAY = 30;
inline constexpr std::uint16_t OP_SOLO = 31;
inline constexpr std::uint16_t OP_EQ_LEVELS = 32;
inline constexpr std::uint16_t OP_XO_GAIN_BLOCK = 32;
// Channel 3 would reach 36, where the crossover form below begins, so the number alone does not
// tell the two apart.
inline constexpr std::uint16_t OP_WRITE_SECTIONS_BYPASSED = 33;     // 33 + DSP channel
inline constexpr std::uint16_t OP_XO_WRITE_SECTIONS_BYPASSED = 36;  // 36 + DSP
inline constexpr std::uint16_t OP_EQ_ACK_CHANGE = 37;
inline constexpr std::uint16_t OP_EQ_AES_INPUT = 38;
inline constexpr std::uint16_t OP_XO_SET_DELAY = 39;
inline constexpr std::uint16_t OP_EQ_GUEST_MODE = 40;
inline constexpr std::uint16_t OP_XO_LIMITER = 40;
inline constexpr std::uint16_t OP_EQ_MIDI_CHANNEL = 41;
inline constexpr std::uint16_t OP_XO_ALIGN_DELAY = 41;
inline constexpr std::uint16_t OP_XO_AES_OUTPUTS = 42;
inline constexpr std::uint16_t OP_EQ_ANALYZER_RELEASE = 43;
inline constexpr std::uint16_t OP_XO_CHANNEL_NAME = 43;
inline constexpr std::uint16_t OP_XO_DEVICE_LABEL = 44;
inline constexpr std::uint16_t OP_XO_INPUT_CONFIG = 45;
inline constexpr std::uint16_t OP_XO_LIMITER_CHANNEL = 46;
inline constexpr std::uint16_t OP_XO_INPUT_SOURCE = 47;
inline constexpr std::uint16_t OP_XO_ACK_ONLY = 50;
inline constexpr std::uint16_t OP_XO_TEMPERATURE = 51;
inline constexpr std::uint16_t OP_XO_DELAY_DISPLAY = 52;
inline constexpr std::uint16_t OP_XO_ANNOUNCE_SELECTED = 53;
inline constexpr std::uint16_t OP_XO_UPLOAD_START = 54;
inline constexpr std::uint16_t OP_XO_UPLOAD_LINE = 55;
inline constexpr std::uint16_t OP_XO_UPLOAD_END = 56;
inline constexpr std::uint16_t OP_XO_LED_BRIGHTNESS = 58;
// DSP 2 gives 63, the largest opcode six bits can hold; 64 would wrap to opcode 0.
inline constexpr std::uint16_t OP_XO_WRITE_SECTIONS = 61;  // 61 + DSP

// Command-word flags: addressed commands carry 1, the selection broadcasts 0, discovery 0x10.
inline constexpr std::uint16_t CMD_FLAG_ADDRESSED = 1;
inline constexpr std::uint16_t CMD_FLAG_BROADCAST = 0;
inline constexpr std::uint16_t CMD_FLAG_DISCOVER = 0x10;

// Multiplying by 1024 puts the opcode above the ten flag bits: opcode 5 with the default flag
// gives 5121. The flags are added without a mask, so they must stay below 1024 or they carry into
// the opcode.
constexpr std::uint16_t CommandWord(std::uint16_t opcode,
                                    std::uint16_t flags = CMD_FLAG_ADDRESSED) {
    return static_cast<std::uint16_t>(opcode * 1024 + flags);
}
// Undoes CommandWord whatever the flags: 5121 gives 5. An added channel stays in the result, so a
// command for channel 2 of base 10 comes back as 12.
constexpr std::uint16_t OpcodeOf(std::uint16_t command) { return command >> 10; }
