// The arithmetic of the response-graph controls, without a widget.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "graph/CurveMenus.h"
#include "graph/GraphCtrlLayout.h"
#include "support/ParamName.h"

namespace {

// The client keeps margins of 30 pixels on the left, 14 on the right, 7 above and 15 below, so the
// plot is 824 - 44 = 780 wide and 327 - 22 = 305 high.
TEST(GraphCtrlLayout, An824PixelClientPlots780PixelsFrom20HzTo22kHz) {
    const GraphCtrlLayout layout = MakeGraphLayout(QSize(824, 327));
    EXPECT_EQ(layout.plot.left, 30);
    EXPECT_EQ(layout.plot.right, 810);
    EXPECT_EQ(layout.plot.Width(), 780);
    EXPECT_EQ(layout.plot.top, 7);
    EXPECT_EQ(layout.plot.bottom, 312);
    const GraphMapping& m = layout.mapping;
    EXPECT_EQ(m.HandleX(20.0), 30);
    EXPECT_NEAR(m.FrequencyAt(810), 22000.0, 1e-6);
    // 0 dB a third of the way down the 60 dB span: 7 + trunc(20 * 305 / 60).
    EXPECT_DOUBLE_EQ(m.y0, 108.0);
    // 0 dB on a whole pixel moves the span's ends by less than a pixel.
    EXPECT_NEAR(m.LevelAt(7), 20.0, 0.2);
    // With 0 dB at 108, the bottom is 204 pixels lower: 204 * 60 / 305 = 40.13 dB, and the top,
    // 101 pixels higher, is 19.87 dB. Hence the tolerance of 0.2.
    EXPECT_NEAR(m.LevelAt(312), -40.0, 0.2);
    // The "Flat" button sits on the 0 dB line.
    EXPECT_EQ(layout.flat.left, 4);
    // The button reaches from 8 pixels above the 0 dB line at 108 to 5 below it, so it moves with
    // the line and not with the window's edge.
    EXPECT_EQ(layout.flat.top, 100);
    EXPECT_EQ(layout.flat.right, 28);
    EXPECT_EQ(layout.flat.bottom, 113);
}

TEST(GraphCtrlLayout, BandLabelsAndTheBandUnderAFrequency) {
    EXPECT_STREQ(BandLabel(0), " 25 ");
    EXPECT_STREQ(BandLabel(17), "1K25");
    EXPECT_STREQ(BandLabel(29), " 20K");
    const EdgeRect label = BandLabelRect(2, 327);
    EXPECT_EQ(label.left, 82);
    EXPECT_EQ(label.right, 108);
    EXPECT_EQ(label.top, 312);
    EXPECT_EQ(label.bottom, 324);
    EXPECT_EQ(BandOfFrequency(1000.0), 16);
    EXPECT_EQ(BandOfFrequency(20.0), 0);
    EXPECT_EQ(BandOfFrequency(20000.0), 29);
    // The border lies at 1000 * 2^(1/6) = 1122.5 Hz, so 1120 still belongs to band 16 and 1130 to
    // the 1.25 kHz band after it.
    EXPECT_EQ(BandOfFrequency(1120.0), 16);  // up to a sixth of an octave above
    EXPECT_EQ(BandOfFrequency(1130.0), 17);
    // A NaN compares false with everything, so it needs a defined answer to stay a valid band
    // index; band 0 is the one expected.
    EXPECT_EQ(BandOfFrequency(std::nan("")), 0);
}

TEST(GraphCtrlLayout, CursorReadoutClampsAndFormats) {
    const GraphMapping m = MakeGraphLayout(QSize(824, 327)).mapping;
    EXPECT_DOUBLE_EQ(CursorFrequency(m, 0), 20.0);
    // The readout stops at 20 kHz although the plot runs on to 22 kHz. The level is likewise
    // limited to 30 dB upward, above the plot's top of 20 dB, and to -40 dB downward.
    EXPECT_DOUBLE_EQ(CursorFrequency(m, 900), 20000.0);
    EXPECT_DOUBLE_EQ(CursorLevel(m, -500), 30.0);
    EXPECT_DOUBLE_EQ(CursorLevel(m, 900), -40.0);
    EXPECT_EQ(CursorReadoutText(1000.4, 3.04, ""), "1000, +03.0");
    // 12.25 is exact in binary, so one decimal is a true tie and rounding to even gives 12.2. The
    // prefix brings its own separating space, which an empty prefix leaves out.
    EXPECT_EQ(CursorReadoutText(63.0, -12.25, "P_03"), "P_03 63, -12.2");
}

struct SiblingCase {
    const char* what;
    std::uint32_t routing;
    // Counted with the inputs first: 0 to 3 are inputs and 4 to 11 are outputs 0 to 7. 0xFFFF
    // means no channel.
    int channel;
    std::vector<int> outputs;
};
void PrintTo(const SiblingCase& c, std::ostream* os) { *os << c.what; }

class SiblingOutputsTest : public ::testing::TestWithParam<SiblingCase> {};

TEST_P(SiblingOutputsTest, GreyResponsesOnlyForAnOutputWithOneInput) {
    EXPECT_EQ(SiblingOutputs(GetParam().routing, GetParam().channel), GetParam().outputs);
}

// Each output has four bits of the routing word, output 0 the lowest, with one bit for each input.
// In 0x88442211 outputs 0 and 1 both hold 1, so either gives {0, 1}. In 0x88442213 output 0 holds
// 3, two inputs, and gets no list of its own; yet it is still listed for output 1, because it
// shares that input's bit. The result includes the output asked about.
INSTANTIATE_TEST_SUITE_P(
    Routing, SiblingOutputsTest,
    ::testing::Values(SiblingCase{"default routing output 1", 0x88442211, 5, {0, 1}},
                      SiblingCase{"default routing output 0", 0x88442211, 4, {0, 1}},
                      SiblingCase{"default routing output 7", 0x88442211, 11, {6, 7}},
                      SiblingCase{"output 0 fed by two inputs", 0x88442213, 4, {}},
                      SiblingCase{"output 1 beside a two input output", 0x88442213, 5, {0, 1}},
                      SiblingCase{"output fed by none", 0x88442201, 5, {}},
                      SiblingCase{
                          "one input feeds every output", 0x11111111, 9, {0, 1, 2, 3, 4, 5, 6, 7}},
                      SiblingCase{"an input channel", 0x88442211, 2, {}},
                      SiblingCase{"no channel", 0x88442211, 0xFFFF, {}}),
    NameByWhat());

struct FilterCase {
    const char* what;
    int command;
    bool high;
    int type;
    // Counts steps of 6 dB, so 4 stands for 24 dB and 8 for 48 dB.
    int slope;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

class EqFilterCommandTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(EqFilterCommandTest, DecodesTypeAndSlope) {
    const auto choice = EqPassFilterChoice(GetParam().command);
    // Has to end the test on failure, as reading an empty optional below would be undefined.
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->high, GetParam().high);
    EXPECT_EQ(choice->type, GetParam().type);
    EXPECT_EQ(choice->slope, GetParam().slope);
}

// Low and high filters have nine ids each, 32783 to 32791 and 32792 to 32800, in the same order.
// The id does not map evenly to a slope: Butterworth starts at 6 dB, but the first Bessel id,
// 32787, is already 12 dB.
INSTANTIATE_TEST_SUITE_P(Menus, EqFilterCommandTest,
                         ::testing::Values(FilterCase{"low Butterworth 6dB", 32783, false, 0, 1},
                                           FilterCase{"low Butterworth 24dB", 32786, false, 0, 4},
                                           FilterCase{"low Bessel 12dB", 32787, false, 1, 2},
                                           FilterCase{"low LR 24dB", 32791, false, 2, 4},
                                           FilterCase{"high Butterworth 6dB", 32792, true, 0, 1},
                                           FilterCase{"high Bessel 24dB", 32798, true, 1, 4},
                                           FilterCase{"high LR 12dB", 32799, true, 2, 2},
                                           FilterCase{"high LR 24dB", 32800, true, 2, 4}),
                         NameByWhat());

// The high field is not compared here, so its value in these cases has no effect.
class TrellFilterCommandTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TrellFilterCommandTest, DecodesTypeAndSlope) {
    const auto choice = TrellPassFilterChoice(GetParam().command);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->type, GetParam().type);
    EXPECT_EQ(choice->slope, GetParam().slope);
}

// Butterworth and Bessel have eight ids each, one for every 6 dB. LR has only four, 32893 to
// 32896, for 12 dB steps, so its last id is offset 3 but slope 8.
INSTANTIATE_TEST_SUITE_P(Menus, TrellFilterCommandTest,
                         ::testing::Values(FilterCase{"Butterworth 6dB", 32877, false, 0, 1},
                                           FilterCase{"Butterworth 48dB", 32884, false, 0, 8},
                                           FilterCase{"Bessel 6dB", 32885, false, 1, 1},
                                           FilterCase{"Bessel 48dB", 32892, false, 1, 8},
                                           FilterCase{"LR 12dB", 32893, false, 2, 2},
                                           FilterCase{"LR 48dB", 32896, false, 2, 8}),
                         NameByWhat());

TEST(GraphCtrlMenus, OtherCommandsAreNoFilterChoice) {
    // The first two ids lie directly outside the range on either side, which catches a bound that
    // is off by one.
    for (int command : {32782, 32801, 32802, 32950})
        EXPECT_FALSE(EqPassFilterChoice(command).has_value()) << command;
    for (int command : {32876, 32897, 32802, 32950})
        EXPECT_FALSE(TrellPassFilterChoice(command).has_value()) << command;
}

TEST(GraphCtrlMenus, GeneralMenuMarksWhatIsOn) {
    GeneralMenuState state;
    state.bands[0] = true;
    state.bands[7] = true;
    state.passFilters = false;
    state.bass = true;
    const MenuEntries menu = GeneralMenu(state);
    ASSERT_NE(FindMenuText(menu, "Parameteric"), nullptr);
    for (int band = 0; band < 10; ++band) {
        const MenuEntry* item = FindMenuItem(menu, ParametricToggleCommand(band));
        ASSERT_NE(item, nullptr) << band;
        EXPECT_EQ(item->text, QString::number(band + 1));
        EXPECT_EQ(item->checked, band == 0 || band == 7) << band;
        // Command and band have to be inverses of each other, since the menu hands back only the
        // id that was chosen.
        EXPECT_EQ(ParametricToggleBand(item->id), band);
    }
    EXPECT_EQ(ParametricToggleCommand(6), 32776);
    // In each pair of neighbouring ids checked here, one entry is marked and the other is not, so
    // the mark shows the current state either way.
    EXPECT_FALSE(FindMenuItem(menu, 32816)->checked);
    EXPECT_TRUE(FindMenuItem(menu, 32817)->checked);
    EXPECT_TRUE(FindMenuItem(menu, 32836)->checked);
    EXPECT_FALSE(FindMenuItem(menu, 32835)->checked);
    EXPECT_FALSE(FindMenuItem(menu, 32837)->checked);
    EXPECT_TRUE(FindMenuItem(menu, 32838)->checked);
    EXPECT_EQ(FindMenuItem(menu, 32808)->text, "Flat");
}

}  // namespace
