/*
 * Checks, without a window or a device, the two decisions behind a link menu: which channel a
 * block follows and what the menu offers. LinkMaster is run against a table of masks in which bit
 * k stands for channel k. The menu tests start with each channel alone, link some by giving the
 * members the same mask, and compare ids, texts and enabled states. FillLinkMenu makes the list of
 * channels; BuildLinkMenu offers it as a popup or, when a lock or a whole-channel link rules that
 * out, puts one grey item in its place.
 */
#include <gtest/gtest.h>

#include <map>

#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellLinkMenu.h"
#include "support/ParamName.h"

namespace {

using Rule = LinkBlock::Rule;

struct MasterCase {
    const char* what;
    int own;
    LinkBlock block;
    std::map<int, std::uint8_t> masks;  // by function id; absent ones hold only `own`
    int master;
};
void PrintTo(const MasterCase& c, std::ostream* os) { *os << c.what; }

class LinkMasterTest : public ::testing::TestWithParam<MasterCase> {};

TEST_P(LinkMasterTest, FindsTheChannelTheBlockFollows) {
    const MasterCase& c = GetParam();
    // An id left out of the table answers with the channel's own bit alone, so a case lists only
    // the masks that matter; own = 2 gives 0b0100.
    const auto maskOf = [&c](int id) {
        const auto it = c.masks.find(id);
        return it != c.masks.end() ? it->second : static_cast<std::uint8_t>(1u << c.own);
    };
    EXPECT_EQ(LinkMaster(c.own, c.block, maskOf), c.master) << c.what;
}

// For shelving on channel 3, bass 0b1100 has its lowest bit at 2 and treble 0b1010 at 1, and the
// lower, 1, wins. In the first bands case ids 5 and 7 give 2 and 1 while the other bands fall back
// to 3. With 0b1000 in all bands of channel 1, the masks point to 3, which is higher, so the block
// stays with 1.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LinkMasterTest,
    ::testing::Values(MasterCase{"alone", 2, {Rule::Single, xo::FUNC_DELAY, 0}, {}, 2},
                      MasterCase{"delay of C linked with A",
                                 2,
                                 {Rule::Single, xo::FUNC_DELAY, 0},
                                 {{xo::FUNC_DELAY, 0b0101}},
                                 0},
                      MasterCase{"master of a group is its lowest",
                                 3,
                                 {Rule::Single, xo::FUNC_GAIN, 0},
                                 {{xo::FUNC_GAIN, 0b1010}},
                                 1},
                      MasterCase{"an empty mask gives the first",
                                 2,
                                 {Rule::Single, xo::FUNC_GAIN, 0},
                                 {{xo::FUNC_GAIN, 0}},
                                 0},
                      MasterCase{"shelving takes the lower of its pair",
                                 3,
                                 {Rule::Pair, xo::FUNC_BASS, xo::FUNC_TREBLE},
                                 {{xo::FUNC_BASS, 0b1100}, {xo::FUNC_TREBLE, 0b1010}},
                                 1},
                      MasterCase{"bands: the lowest master of any band",
                                 3,
                                 {Rule::Bands, xo::FUNC_PARAMETRIC, 0},
                                 {{5, 0b1100}, {7, 0b1010}},
                                 1},
                      // The masks of a device always hold the channel itself; even a band mask
                      // without it never makes the block follow a higher channel.
                      MasterCase{"bands: never above the channel itself",
                                 1,
                                 {Rule::Bands, xo::FUNC_PARAMETRIC, 0},
                                 {{1, 0b1000},
                                  {2, 0b1000},
                                  {3, 0b1000},
                                  {4, 0b1000},
                                  {5, 0b1000},
                                  {6, 0b1000},
                                  {7, 0b1000},
                                  {8, 0b1000}},
                                 1},
                      MasterCase{"output 3 linked with output 1",
                                 2,
                                 {Rule::Single, xo::FUNC_DELAY, 0},
                                 {{xo::FUNC_DELAY, 0b00000101}},
                                 0},
                      MasterCase{"output 8 in a group from output 5",
                                 7,
                                 {Rule::Single, xo::FUNC_LIMITER, 0},
                                 {{xo::FUNC_LIMITER, 0b11010000}},
                                 4}),
    NameByWhat());

LinkGroups Alone(int count) {
    LinkGroups groups;
    groups.count = count;
    // All eight places are filled whatever the count, so a test can show that places past the
    // count are not listed.
    for (int k = 0; k < 8; ++k) {
        groups.masks[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1u << k);
        groups.whole[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1u << k);
    }
    return groups;
}

// Holds the parts of a menu entry that the tests compare. The defaulted == lets whole lists be
// checked at once, and PrintTo makes a mismatch readable.
struct ItemView {
    int id;
    QString text;
    bool enabled;
    bool operator==(const ItemView&) const = default;
};

std::vector<ItemView> View(const MenuEntries& items) {
    std::vector<ItemView> view;
    for (const MenuEntry& e : items) view.push_back({e.id, e.text, e.enabled});
    return view;
}

void PrintTo(const ItemView& v, std::ostream* os) {
    *os << v.id << " \"" << v.text.toStdString() << "\" " << (v.enabled ? "on" : "grey");
}

TEST(FillLinkMenu, ListsEachGroupOnceAndGreysWhatCannotBeJoined) {
    LinkGroups groups = Alone(4);
    // Both members need the same mask. The group gets one entry under its lowest channel's id,
    // 15100 + 0, so 15102 for C is absent, while D keeps 15100 + 3. B is grey because it is the
    // channel asking.
    groups.masks[0] = groups.masks[2] = 0b0101;  // A and C linked
    EXPECT_EQ(
        View(FillLinkMenu(groups, 1, xo::ID_LINK_FIRST, true)),
        (std::vector<ItemView>{{15100, "A-C", true}, {15101, "B", false}, {15103, "D", true}}));
    // Seen from C, its own group is greyed.
    EXPECT_EQ(
        View(FillLinkMenu(groups, 2, xo::ID_LINK_FIRST, true)),
        (std::vector<ItemView>{{15100, "A-C", false}, {15101, "B", true}, {15103, "D", true}}));
}

TEST(FillLinkMenu, ATwoInputModelListsOnlyAAndB) {
    // Places 2 to 7 hold masks too; the count of 2 is what ends the list.
    LinkGroups groups = Alone(2);
    EXPECT_EQ(View(FillLinkMenu(groups, 0, xo::ID_LINK_FIRST, true)),
              (std::vector<ItemView>{{15100, "A", false}, {15101, "B", true}}));
}

TEST(FillLinkMenu, LocksGreyTheLockedChannelOrEverything) {
    LinkGroups groups = Alone(8);
    // 0b00010011 is channels 0, 1 and 4, shown as 1-2-5 because the last argument, false, asks for
    // numbers instead of letters. Ids 15101 and 15104 drop out, as those channels are inside the
    // group.
    groups.masks[0] = groups.masks[1] = groups.masks[4] = 0b00010011;
    groups.locked[5] = true;
    const std::vector<ItemView> fromOutput3 =
        View(FillLinkMenu(groups, 2, xo::ID_LINK_FIRST, false));
    EXPECT_EQ(fromOutput3, (std::vector<ItemView>{{15100, "1-2-5", true},
                                                  {15102, "3", false},
                                                  {15103, "4", true},
                                                  {15105, "6", false},
                                                  {15106, "7", true},
                                                  {15107, "8", true}}));
    // A locked channel cannot join anything.
    for (const ItemView& item : View(FillLinkMenu(groups, 5, xo::ID_LINK_FIRST, false))) {
        EXPECT_FALSE(item.enabled) << item.text.toStdString();
    }
}

TEST(BuildLinkMenu, OffersThePopupAndSaysWhetherUnlinkHasWork) {
    LinkGroups groups = Alone(4);
    LinkMenu alone = BuildLinkMenu(groups, 1, xo::ID_LINK_FIRST, "Rel Link with", false, true);
    EXPECT_EQ(alone.entry.kind, MenuEntry::Kind::Popup);
    EXPECT_EQ(alone.entry.text, "Rel Link with");
    EXPECT_EQ(alone.entry.entries.size(), 4u);
    EXPECT_FALSE(alone.linked);

    // A second bit in the channel's mask is what gives Unlink something to do.
    groups.masks[0] = groups.masks[1] = 0b0011;
    EXPECT_TRUE(BuildLinkMenu(groups, 1, xo::ID_LINK_FIRST, "Rel Link with", false, true).linked);
}

TEST(BuildLinkMenu, AWholeChannelLinkReplacesTheBlockPopups) {
    LinkGroups groups = Alone(4);
    groups.whole[0] = groups.whole[3] = 0b1001;
    groups.masks[0] = groups.masks[3] = 0b1001;  // the channel link links every block too
    const LinkMenu block =
        BuildLinkMenu(groups, 3, xo::ID_LINK_FIRST, "Abs Link with", false, true);
    EXPECT_EQ(block.entry.kind, MenuEntry::Kind::Item);
    EXPECT_EQ(block.entry.text, "Channel linked");
    EXPECT_FALSE(block.entry.enabled);
    // False although the block's mask has two bits, so Unlink is not offered for a single block of
    // a linked channel.
    EXPECT_FALSE(block.linked);
    // B is not part of it and keeps its popup.
    EXPECT_EQ(BuildLinkMenu(groups, 1, xo::ID_LINK_FIRST, "Abs Link with", false, true).entry.kind,
              MenuEntry::Kind::Popup);
    // The whole-channel menu itself always has its popup, and Unlink undoes the channel link.
    groups.masks = groups.whole;
    const LinkMenu channel =
        BuildLinkMenu(groups, 3, xo::ID_LINK_FIRST, "Link channel with", true, true);
    EXPECT_EQ(channel.entry.kind, MenuEntry::Kind::Popup);
    EXPECT_TRUE(channel.linked);
}

TEST(BuildLinkMenu, LinkingLockedStandsInForEverything) {
    LinkGroups groups = Alone(4);
    groups.linkingLocked = true;
    // A group exists here, so linked being false below is due to the lock and not to a lack of
    // links.
    groups.masks[0] = groups.masks[1] = 0b0011;
    // The lock takes precedence in both kinds of menu, even the channel menu that otherwise keeps
    // its popup.
    for (const bool whole : {false, true}) {
        const LinkMenu menu =
            BuildLinkMenu(groups, 1, xo::ID_LINK_FIRST, "Rel Link with", whole, true);
        EXPECT_EQ(menu.entry.text, "Linking locked");
        EXPECT_FALSE(menu.entry.enabled);
        EXPECT_FALSE(menu.linked);
    }
}

}  // namespace
