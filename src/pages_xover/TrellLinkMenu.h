#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "app/kit/TrellFamily.h"
#include "platform/qt/PopupMenu.h"

class CTrellDevice;

// How a strip block finds the channel it follows: one function's group, the lower master of
// a shelving pair, or the lowest master of the eight parametric bands.
struct LinkBlock {
    enum class Rule { Single, Pair, Bands };
    Rule rule = Rule::Single;
    int function = 0;
    int second = 0;  // the pair's other function
};

// The lowest set bit of a link mask; 0 when none is set.
int LowestLinkBit(std::uint8_t mask);

// The master (side index 0-7) that the block of channel `own` follows, from the masks of the
// block's functions on that channel. For the bands the master is never above `own`.
int LinkMaster(int own, const LinkBlock& block, const std::function<std::uint8_t(int)>& maskOf);

// What one function's link menu needs to know of a side of the device (inputs or outputs).
struct LinkGroups {
    int count = 0;  // channels of the side that the model has
    // Per channel of the side: its group for the function and for the whole channel, and
    // whether the owner locks forbid the function there.
    std::array<std::uint8_t, TRELL_SLOTS.outputSlots> masks{};
    std::array<std::uint8_t, TRELL_SLOTS.outputSlots> whole{};
    std::array<bool, TRELL_SLOTS.outputSlots> locked{};
    bool linkingLocked = false;
};

// Reads the groups of function `function` on the inputs (or the outputs) of the device.
LinkGroups ReadLinkGroups(const CTrellDevice& device, bool inputs, int function);

// One item per group of the side, the ungrouped channels as single names: item j (id
// firstId + j) lists the names of the channels of j's group joined by "-". An item is greyed
// when j's function is locked, when its group holds `own`, or when `own`'s is locked.
MenuEntries FillLinkMenu(const LinkGroups& groups, int own, int firstId, bool inputs);

struct LinkMenu {
    MenuEntry entry;      // the popup, or the greyed item that stands in for it
    bool linked = false;  // whether Unlink has something to undo
};

// The link popup of a block (titled `title`) or, with `wholeChannel`, of the whole channel.
// "Linking locked" stands in while the device forbids linking; a block of a channel linked as
// a whole shows "Channel linked" instead of its own popup.
LinkMenu BuildLinkMenu(const LinkGroups& groups, int own, int firstId, const QString& title,
                       bool wholeChannel, bool inputs);

// The name of input k ("A" to "D") or of output k ("1" to "8").
QString SideChannelName(bool inputs, int k);
