#include "pages_xover/TrellLinkMenu.h"

#include <QStringList>
#include <algorithm>

#include "app/kit/TrellFamily.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"

namespace {
constexpr int INPUTS = TRELL_SLOTS.inputSlots;
constexpr int OUTPUTS = TRELL_SLOTS.outputSlots;

std::uint8_t Bit(int k) { return static_cast<std::uint8_t>(1u << k); }
}  // namespace

int LowestLinkBit(std::uint8_t mask) {
    for (int k = 0; k < OUTPUTS; ++k) {
        if ((mask & Bit(k)) != 0) return k;
    }
    // An empty mask gives the same 0 as a mask with bit 0 set, so the result alone cannot show
    // that a link exists.
    return 0;
}

int LinkMaster(int own, const LinkBlock& block, const std::function<std::uint8_t(int)>& maskOf) {
    switch (block.rule) {
        case LinkBlock::Rule::Single:
            return LowestLinkBit(maskOf(block.function));
        case LinkBlock::Rule::Pair:
            return std::min(LowestLinkBit(maskOf(block.function)),
                            LowestLinkBit(maskOf(block.second)));
        case LinkBlock::Rule::Bands: {
            // Starting from `own` keeps the result at or below it. For own 5 and band masks 0x20
            // and 0x24 the lowest bits are 5 and 2, so the master becomes 2.
            int master = own;
            for (int band = 0; band < xo::PARAMETRIC_BANDS; ++band) {
                const int low = LowestLinkBit(maskOf(xo::FUNC_PARAMETRIC + band));
                if (low <= master) master = low;
            }
            return master;
        }
    }
    return own;
}

LinkGroups ReadLinkGroups(const CTrellDevice& device, bool inputs, int function) {
    LinkGroups groups;
    groups.linkingLocked = device.IsFunctionLocked(LOCK_LINKING, -1) != 0;
    const ChannelCounts counts = DeviceFamily<CTrellDevice>::CountsOf(device);
    groups.count = std::min(inputs ? counts.inputs : counts.outputs,
                            inputs ? counts.inputSlots : counts.outputSlots);
    // Every input slot; of the outputs those of the model.
    for (const Channel& c :
         SideChannels(inputs ? Channel::Side::Input : Channel::Side::Output, counts)) {
        if (!inputs && !c.InModel()) continue;
        const auto i = static_cast<std::size_t>(c.Index());
        groups.masks[i] = device.GetLinkMask(c.Global(), function);
        groups.whole[i] = device.GetLinkMask(c.Global(), xo::FUNC_CHANNEL);
        groups.locked[i] = device.IsFunctionIdLocked(function, c.Global());
    }
    return groups;
}

MenuEntries FillLinkMenu(const LinkGroups& groups, int own, int firstId, bool inputs) {
    MenuEntries items;
    const bool ownLocked =
        own >= 0 && own < OUTPUTS && groups.locked[static_cast<std::size_t>(own)];
    // Collects the channels already named by an item. Masks 0x05, 0x02, 0x05 on the inputs give
    // "A-C" with id firstId and "B" with firstId + 1; channel 2 is skipped, so ids can have gaps.
    std::uint8_t listed = 0;
    for (int j = 0; j < groups.count && j < OUTPUTS; ++j) {
        if ((listed & Bit(j)) != 0) continue;
        const std::uint8_t mask = groups.masks[static_cast<std::size_t>(j)];
        QStringList members;
        for (int k = 0; k < groups.count && k < OUTPUTS; ++k) {
            if ((mask & Bit(k)) != 0) members << SideChannelName(inputs, k);
        }
        listed = static_cast<std::uint8_t>(listed | mask | Bit(j));
        const bool enabled =
            !groups.locked[static_cast<std::size_t>(j)] && (mask & Bit(own)) == 0 && !ownLocked;
        items.push_back(MenuEntry::Item(firstId + j, members.join('-'), enabled));
    }
    return items;
}

LinkMenu BuildLinkMenu(const LinkGroups& groups, int own, int firstId, const QString& title,
                       bool wholeChannel, bool inputs) {
    if (groups.linkingLocked)
        return {MenuEntry::Item(0, QStringLiteral("Linking locked"), false), false};
    // `own` indexes the arrays unchecked from here on, so it must be a valid side index.
    const auto i = static_cast<std::size_t>(own);
    const bool alone = groups.masks[i] == Bit(own);
    // A mask holding just the channel's own bit means unlinked. For own 2 that is 0x04, while 0x06
    // means linked with channel 1.
    if (!wholeChannel && groups.whole[i] != Bit(own)) {
        return {MenuEntry::Item(0, QStringLiteral("Channel linked"), false), false};
    }
    return {MenuEntry::Popup(title, FillLinkMenu(groups, own, firstId, inputs)), !alone};
}

QString SideChannelName(bool inputs, int k) {
    if (inputs) return k >= 0 && k < INPUTS ? TRELL_INPUT_LETTERS[static_cast<std::size_t>(k)] : "";
    return k >= 0 && k < OUTPUTS ? TRELL_OUTPUT_NUMBERS[static_cast<std::size_t>(k)] : "";
}
