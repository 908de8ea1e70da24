/*
 * Makes channels from a side and index or from a global index, and lists them in global order.
 * Every path ends in Of, whose range check decides whether a channel exists.
 */
#include "app/kit/Channel.h"

std::optional<Channel> Channel::Of(Side side, int index, const ChannelCounts& counts) {
    // The limit is the family's slots, not the model's channels, so a result may still have
    // InModel() false.
    const int slots = side == Side::Input ? counts.inputSlots : counts.outputSlots;
    if (index < 0 || index >= slots) return std::nullopt;
    return Channel(side, index, counts);
}

std::optional<Channel> Channel::Input(int i, const ChannelCounts& counts) {
    return Of(Side::Input, i, counts);
}

std::optional<Channel> Channel::Output(int j, const ChannelCounts& counts) {
    return Of(Side::Output, j, counts);
}

std::optional<Channel> Channel::FromGlobal(int global, const ChannelCounts& counts) {
    // With 2 input and 4 output slots, global 3 gives output 1 and global 6 gives none; a negative
    // index goes to Input, which refuses it.
    if (global < counts.inputSlots) return Input(global, counts);
    return Output(global - counts.inputSlots, counts);
}

std::vector<Channel> SideChannels(Channel::Side side, const ChannelCounts& counts) {
    std::vector<Channel> channels;
    for (int k = 0;; ++k) {
        const std::optional<Channel> channel = Channel::Of(side, k, counts);
        if (!channel) break;
        channels.push_back(*channel);
    }
    return channels;
}

std::vector<Channel> AllChannels(const ChannelCounts& counts) {
    std::vector<Channel> channels = SideChannels(Channel::Side::Input, counts);
    for (const Channel& c : SideChannels(Channel::Side::Output, counts)) channels.push_back(c);
    return channels;
}
