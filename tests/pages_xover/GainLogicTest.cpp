/*
 * Checks the calculations behind the gain and limiter pages as plain function calls, with no
 * window and no device. Channels are built for the full slot count, inputs first, so output index
 * 0 has colour index 4. The layout cases run once per model, while the limiter cases cover the
 * conversion between what the boxes show and what a record stores.
 */
#include <gtest/gtest.h>

#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellGainLogic.h"

namespace {

Channel In(int i) { return Channel::Input(i, TRELL_SLOTS).value(); }
Channel Out(int j) { return Channel::Output(j, TRELL_SLOTS).value(); }

TEST(LinkGroupColour, TakesTheLowestChannelOfTheGroupOnTheStripsSide) {
    // Each mask counts bits from the first channel of the strip's own side. Output index 2 with
    // mask 0b0110 has bit 1 lowest, which gives colour 4 + 1 = 5. An empty mask falls back to the
    // channel's own colour, so output index 1 also gives 5.
    const struct {
        Channel channel;
        std::uint8_t mask;
        int colour;
    } cases[] = {
        {In(2), 0b0110, 1},       {Out(2), 0b0110, 5}, {In(0), 0b0001, 0}, {Out(3), 0b1000, 7},
        {Out(7), 0b10000000, 11}, {Out(1), 0, 5},      {In(3), 0, 3},      {Out(6), 0b11000001, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkGroupColour(c.channel, c.mask), TrellChannelColor(c.colour))
            << c.channel.Global() << " mask " << int{c.mask};
    }
}

struct ModelLayout {
    const char* name;
    int inputs;
    int outputs;
    int firstOutputLeft;
    int windowRight;
};
void PrintTo(const ModelLayout& m, std::ostream* os) { *os << m.name; }

class GainPageLayoutTest : public ::testing::TestWithParam<ModelLayout> {};

TEST_P(GainPageLayoutTest, PlacesTheModelsStripsSideBySide) {
    const ModelLayout& m = GetParam();
    const GainPageLayout layout = MakeGainPageLayout(m.inputs, m.outputs);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.left[static_cast<std::size_t>(i)], 6 + 78 * i) << i;
        EXPECT_EQ(layout.shown[static_cast<std::size_t>(i)], i < m.inputs) << i;
    }
    // All eight outputs get a position, also those the model lacks; only the shown flag tells them
    // apart.
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(layout.left[static_cast<std::size_t>(4 + j)], m.firstOutputLeft + 78 * j) << j;
        EXPECT_EQ(layout.shown[static_cast<std::size_t>(4 + j)], j < m.outputs) << j;
    }
    EXPECT_EQ(layout.windowRight, m.windowRight);
}

// The right edge is the left of the last shown output plus 80 and a margin of 10. For the R10 that
// is 188 + 3 * 78 + 90 = 512.
INSTANTIATE_TEST_SUITE_P(Models, GainPageLayoutTest,
                         ::testing::Values(ModelLayout{"R10", 2, 4, 188, 188 + 3 * 78 + 80 + 10},
                                           ModelLayout{"R20", 2, 6, 188, 188 + 5 * 78 + 80 + 10},
                                           ModelLayout{"R40", 4, 8, 347, 347 + 7 * 78 + 80 + 10}),
                         [](const ::testing::TestParamInfo<ModelLayout>& info) {
                             return info.param.name;
                         });

// Each output adds 98 pixels to a fixed 21: 21 + 4 * 98 = 413.
TEST(LimiterLogic, WindowWidthFollowsTheOutputs) {
    EXPECT_EQ(LimiterWindowWidth(4), 413);
    EXPECT_EQ(LimiterWindowWidth(6), 609);
    EXPECT_EQ(LimiterWindowWidth(8), 805);
}

// The dBu scale lies 22 above the stored threshold, so a box at 10 is stored as -12. With
// automatic release the function also writes to the boxes it was given, replacing 300 by 40, so
// callers must pass boxes they are willing to see changed.
TEST(LimiterLogic, RecordFromTheBoxesCountsTheThresholdBelowTheDbuScale) {
    LimiterBoxes boxes{6.5, 10.0, 2.5, 300.0};
    LimiterRecord record = BuildLimiterRecord(boxes, false);
    EXPECT_EQ(record, (LimiterRecord{6.5, -12.0, 2.5, 300.0, false}));
    EXPECT_EQ(boxes.release, 300.0);
    record = BuildLimiterRecord(boxes, true);
    EXPECT_EQ(record, (LimiterRecord{6.5, -12.0, 2.5, 40.0, true}));
    EXPECT_EQ(boxes.release, 40.0) << "the release box shows the automatic release";
    EXPECT_EQ(ThresholdToDbu(-12.0), 10.0);
    EXPECT_EQ(ThresholdToDbu(-52.0), -30.0);
    EXPECT_EQ(RelativeToThreshold(-9.0, -12.0), 3.0);
}

// Outputs outside 0 to 7 stay dark even when every bit of the mask is set.
TEST(LimiterLogic, OvershootLampsFollowTheOrangeMaskBitPerOutput) {
    EXPECT_TRUE(OvershootLit(0b00000101, 0));
    EXPECT_FALSE(OvershootLit(0b00000101, 1));
    EXPECT_TRUE(OvershootLit(0b00000101, 2));
    EXPECT_TRUE(OvershootLit(0x80, 7));
    EXPECT_FALSE(OvershootLit(0xFF, 8));
    EXPECT_FALSE(OvershootLit(0xFF, -1));
}

TEST(LimiterLogic, EmptyRecordHasFullOvershootAndNoTimes) {
    EXPECT_EQ(EmptyLimiterRecord(), (LimiterRecord{15.0, 0.0, 0.0, 0.0, false}));
}

}  // namespace
