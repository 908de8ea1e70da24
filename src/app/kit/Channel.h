#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// How a device family numbers its channels and which of them one model has. The family's
// global channel index counts its input slots first, then its output slots, whatever the
// model; a model has the first `inputs` input slots and the first `outputs` output slots.
struct ChannelCounts {
    int inputSlots = 0;
    int outputSlots = 0;
    int inputs = 0;   // of the model
    int outputs = 0;  // of the model

    constexpr int Slots() const { return inputSlots + outputSlots; }
    bool operator==(const ChannelCounts&) const = default;
};

// One channel of a device: input i or output j (from 0), and the device's global index for it.
// Made only for a slot of the family, so that a page never computes a global index by hand.
class Channel {
  public:
    enum class Side : std::uint8_t { Input, Output };

    // Empty outside the family's slots.
    static std::optional<Channel> Input(int i, const ChannelCounts& counts);
    static std::optional<Channel> Output(int j, const ChannelCounts& counts);
    static std::optional<Channel> Of(Side side, int index, const ChannelCounts& counts);
    static std::optional<Channel> FromGlobal(int global, const ChannelCounts& counts);

    Side GetSide() const { return side_; }
    bool IsInput() const { return side_ == Side::Input; }
    bool IsOutput() const { return side_ == Side::Output; }
    // i or j, from 0.
    int Index() const { return index_; }
    int Global() const { return side_ == Side::Input ? index_ : counts_.inputSlots + index_; }
    std::uint16_t GlobalWord() const { return static_cast<std::uint16_t>(Global()); }
    // Whether the model has the channel; a slot beyond it is one the pages keep hidden.
    bool InModel() const {
        return index_ < (side_ == Side::Input ? counts_.inputs : counts_.outputs);
    }
    const ChannelCounts& Counts() const { return counts_; }

    bool operator==(const Channel&) const = default;

  private:
    Channel(Side side, int index, const ChannelCounts& counts)
        : side_(side), index_(index), counts_(counts) {}

    Side side_;
    int index_;
    ChannelCounts counts_;
};

// Every slot of one side, and every slot of the family (inputs first), in global order.
std::vector<Channel> SideChannels(Channel::Side side, const ChannelCounts& counts);
std::vector<Channel> AllChannels(const ChannelCounts& counts);
