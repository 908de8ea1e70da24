#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The channel-link table of a crossover processor as an image of its device memory: one mask
// byte per channel and linkable function; bit k stands for channel k of the same side (input
// k, or output k + 1). The lowest channel of a group is its master.
//
// Channels are global: 0-3 inputs, 4-11 outputs. The table is used on the GUI thread only.
class CTrellLinkTable {
  public:
    static constexpr std::size_t WORDS = 107;
    static constexpr int INPUTS = 4;
    static constexpr int OUTPUTS = 8;
    static constexpr int CHANNELS = INPUTS + OUTPUTS;

    CTrellLinkTable() { Reset(); }

    // Every channel alone in each of its groups.
    void Reset();
    void Load(std::span<const std::uint16_t> words);
    // The image with its sum (words 0 to 105) recomputed.
    std::array<std::uint16_t, WORDS> Words();

    // The group mask of a channel's function; 0 for a function the side cannot link and for a
    // channel outside 0-11. Whatever the device holds, the mask keeps to the side's channels
    // and always contains the channel itself.
    std::uint8_t GetMask(int channel, int id) const;
    // Stores the byte shared by the function (bands 1-8 share one, so do 13/14 and 23/24);
    // ignored where GetMask gives 0.
    void SetMask(int channel, int id, std::uint8_t mask);

    static bool IsInput(int channel) { return channel < INPUTS; }
    static bool IsChannel(int channel) { return channel >= 0 && channel < CHANNELS; }
    static bool SameSide(int a, int b) { return IsInput(a) == IsInput(b); }
    // The bit of a channel within its side's masks.
    static std::uint8_t OwnBit(int channel);
    // The global channels of a mask on the side of `channel`, ascending.
    static std::vector<int> Members(int channel, std::uint8_t mask);
    // The functions that a whole-channel link (id 28) covers, 28 itself last.
    static std::span<const int> ChannelFunctions(int channel);

  private:
    static constexpr std::size_t INPUT_RECORD_BYTES = 15;
    static constexpr std::size_t OUTPUT_RECORD_BYTES = 19;
    static constexpr std::size_t OUTPUT_RECORDS = INPUTS * INPUT_RECORD_BYTES;

    // Byte of the image that holds the mask, or -1.
    static int ByteOf(int channel, int id);
    static std::uint8_t SideBits(int channel) { return IsInput(channel) ? 0x0F : 0xFF; }

    std::array<std::uint8_t, 2 * WORDS> bytes_{};
};
