/*
 * Checks the rules behind the property sheets with plain numbers, without a device or a window.
 * They cover which channels a sheet has pages for, which page a selected channel turns it to,
 * which slopes a filter type permits, and which controls a lock leaves enabled. The functions are
 * called with their full input each time, so the tests need no set-up or order.
 */
#include <gtest/gtest.h>

#include "pages_xover/TrellSheetLogic.h"

namespace {

using Kind = TrellSheetKind;

TEST(SheetLogic, PagesOfEachSheetForTwoInputsAndFourOutputs) {
    EXPECT_EQ(SheetChannels(Kind::InputEQ, 2, 4), (std::vector<int>{0, 1}));
    EXPECT_EQ(SheetChannels(Kind::PassFilters, 2, 4), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(SheetChannels(Kind::Parametric, 2, 4), (std::vector<int>{0, 1, 4, 5, 6, 7}));
    EXPECT_EQ(SheetChannels(Kind::Shelving, 2, 4), (std::vector<int>{0, 1, 4, 5, 6, 7}));
    EXPECT_EQ(SheetChannels(Kind::Parametric, 4, 8).size(), 12u);
}

TEST(SheetLogic, SelectedChannelTurnsEachSheetToItsPage) {
    // An empty page means that the sheet stays where it is, which differs from 0, the turn to the
    // first page.
    struct Case {
        Kind kind;
        int selected;
        std::optional<int> page;
    };
    // Two inputs, four outputs.
    const Case cases[] = {
        {Kind::Parametric, 0, 0},
        {Kind::Parametric, 1, 1},
        {Kind::Parametric, 3, 0},  // absent input
        {Kind::Parametric, 4, 2},
        {Kind::Parametric, 5, 3},
        {Kind::Parametric, 7, 5},
        {Kind::Parametric, 8, 0},  // absent output
        {Kind::Shelving, 5, 3},
        {Kind::Shelving, 2, 0},
        {Kind::InputEQ, 1, 1},
        {Kind::InputEQ, 2, 0},
        {Kind::InputEQ, 5, std::nullopt},  // an output leaves the input sheet alone
        {Kind::PassFilters, 0, std::nullopt},
        {Kind::PassFilters, 3, std::nullopt},
        {Kind::PassFilters, 4, 0},
        {Kind::PassFilters, 7, 3},
        {Kind::PassFilters, 9, 0},  // beyond the outputs
    };
    // On a sheet with both sides an output's page is channel - 4 + inputs: 5 gives 3 with two
    // inputs. On the pass-filter sheet it is channel - 4, so 7 gives 3.
    for (const Case& c : cases) {
        EXPECT_EQ(SheetPageFor(c.kind, 2, 4, c.selected), c.page)
            << static_cast<int>(c.kind) << " channel " << c.selected;
    }
    // With four inputs there is no gap before the outputs, so page and channel are the same
    // number.
    EXPECT_EQ(SheetPageFor(Kind::Parametric, 4, 8, 11), 11);
    EXPECT_EQ(SheetPageFor(Kind::Parametric, 4, 8, 3), 3);
}

TEST(SheetLogic, SlopeRulesOverEightOrders) {
    // Slope index s is order s + 1: 6 (s + 1) dB per octave.
    struct Case {
        int type;
        std::array<int, PASS_SLOPES> allowed;
        std::array<bool, PASS_SLOPES> enabled;
    };
    // A slope the type lacks moves up to the next one it has. Bessel has no index 0 and gives 1;
    // Linkwitz-Riley has only the odd indexes, so 2 gives 3, from 18 to 24 dB.
    const Case cases[] = {
        {PASS_BUTTERWORTH, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {PASS_BESSEL, {1, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 1, 1, 1, 1, 1, 1}},
        {PASS_LINKWITZ_RILEY, {1, 1, 3, 3, 5, 5, 7, 7}, {0, 1, 0, 1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < PASS_SLOPES; ++s) {
            const auto k = static_cast<std::size_t>(s);
            EXPECT_EQ(AllowedSlope(c.type, s), c.allowed[k]) << "type " << c.type << " slope " << s;
            EXPECT_EQ(EnabledSlopes(c.type)[k], c.enabled[k])
                << "type " << c.type << " slope " << s;
            // What a type allows it also enables.
            EXPECT_TRUE(EnabledSlopes(c.type)[static_cast<std::size_t>(AllowedSlope(c.type, s))]);
        }
    }
    // Linkwitz-Riley at 30 dB goes to 36; Bessel keeps 30.
    EXPECT_EQ(AllowedSlope(PASS_LINKWITZ_RILEY, 4), 5);
    EXPECT_EQ(AllowedSlope(PASS_BESSEL, 4), 4);
}

TEST(SheetLogic, ALockedFilterDisablesAllButKeepsNothingEnabled) {
    // Butterworth permits all eight slopes, so whatever is disabled here comes from the lock
    // alone.
    const PassFilterEnables locked = PassFilterControls(true, PASS_BUTTERWORTH);
    EXPECT_FALSE(locked.frequency);
    EXPECT_FALSE(locked.on);
    EXPECT_FALSE(locked.types);
    for (bool slope : locked.slopes) EXPECT_FALSE(slope);
    const PassFilterEnables free = PassFilterControls(false, PASS_LINKWITZ_RILEY);
    EXPECT_TRUE(free.frequency);
    EXPECT_TRUE(free.on);
    EXPECT_TRUE(free.types);
    // Unlocked does not mean that every slope is enabled: the type's own limits still hold, and 6,
    // 18, 30 and 42 dB stay disabled here.
    EXPECT_EQ(free.slopes, EnabledSlopes(PASS_LINKWITZ_RILEY));
}

}  // namespace
