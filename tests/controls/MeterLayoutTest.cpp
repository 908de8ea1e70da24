/*
 * Checks the pixel geometry of the meters without drawing anything: where segments, lamps, ticks
 * and readouts fall inside a client rectangle, and how many segments a value lights. A layout
 * turns a value into a split coordinate, and the tests count the segments on the lit side of it,
 * so an expected count covers both the step law and the placement. Rectangles read left, top,
 * right, bottom, with the right and bottom edges exclusive.
 */
#include <gtest/gtest.h>

#include "controls/MeterLayout.h"

namespace {
// The sizes the strips give their meters.
const PixelRect LEVEL_CLIENT{0, 0, 206, 14};
const PixelRect GAIN_CLIENT{0, 0, 38, 322};
const PixelRect BAR_CLIENT{0, 0, 68, 10};
const PixelRect SCALED_CLIENT{0, 0, 30, 275};

// Segments run rightwards, so the lit ones start left of the split. A split at the client's left
// edge lights none, one at its right edge lights them all.
int LitLevelSegments(const LevelMeterLayout& layout, double low, double high, double bar) {
    const int split = layout.SplitX(low, high, bar);
    int lit = 0;
    for (int i = 0; i < layout.segmentCount; ++i) lit += layout.SegmentX(i) < split ? 1 : 0;
    return lit;
}

// Segments stand three pixels apart from x = 22, which puts segment 56 at 22 + 3 * 56 = 190 and
// the lamp one pitch later at 193.
TEST(LevelMeterLayoutTest, FiftySevenSegmentsAndTheLampFitTheStripMeter) {
    const LevelMeterLayout layout(LEVEL_CLIENT);
    EXPECT_EQ(layout.inner, (PixelRect{20, 2, 204, 12}));
    EXPECT_EQ(layout.segmentCount, 57);
    EXPECT_EQ(layout.Segment(0), (PixelRect{22, 3, 23, 11}));
    EXPECT_EQ(layout.SegmentX(56), 190);
    // At this width the lamp after the last segment is where the clip lamp belongs.
    const PixelRect inner = layout.inner;
    EXPECT_EQ(layout.Lamp(),
              (PixelRect{inner.right - 11, inner.top + 1, inner.right - 1, inner.bottom - 1}));
    EXPECT_EQ(layout.Readout(), (PixelRect{0, 0, 20, 13}));
}

// Below the top of the range a segment lights when its value is strictly less than the bar: the
// second segment stands for -72.5, so a bar of -72.5 lights one and -72.4 lights two. A bar at the
// high end also lights the segment at 0, giving all 57. With a low of -80 the segments still start
// at -75, so -77 lights none.
TEST(LevelMeterLayoutTest, LightsTheSegmentsBelowTheBar) {
    const LevelMeterLayout layout(LEVEL_CLIENT);
    const struct {
        double low, high, bar;
        int lit;
    } cases[] = {
        {-75, 0, -75, 0},   {-75, 0, 0, 57},    {-75, 0, -74, 1},   {-75, 0, -72.5, 1},
        {-75, 0, -72.4, 2}, {-75, 0, -45, 12},  {-75, 0, -0.5, 55}, {-80, 0, -80, 0},
        {-80, 0, -77, 0},   {-80, 0, -74.9, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LitLevelSegments(layout, c.low, c.high, c.bar), c.lit)
            << c.bar << " in " << c.low << ".." << c.high;
    }
    EXPECT_EQ(layout.SplitX(-75, 0, -75), LEVEL_CLIENT.left);
    EXPECT_EQ(layout.SplitX(-75, 0, 0), LEVEL_CLIENT.right);
}

// The mark rounds up to a segment, so -74 goes to segment 1 at -72.5. A peak under the first
// segment, such as -100, stays on segment 0.
TEST(LevelMeterLayoutTest, PeakMarkSitsOnTheFirstSegmentAtOrAboveThePeak) {
    const LevelMeterLayout layout(LEVEL_CLIENT);
    const struct {
        double peak;
        int segment;
    } cases[] = {{-100, 0}, {-75, 0}, {-74, 1}, {-72.5, 1}, {-45, 12}, {-0.2, 56}, {0, 56}};
    for (const auto& c : cases) {
        EXPECT_EQ(layout.PeakMark(c.peak),
                  (PixelRect{layout.SegmentX(c.segment), 3, layout.SegmentX(c.segment) + 2, 11}))
            << c.peak;
    }
}

// Rows grow downwards while the meter rises, so the lit segments are those at or below the split
// row, hence the >= here.
int LitVerticalSegments(const VerticalMeterLayout& layout, double bar) {
    const int split = layout.SplitY(bar);
    int lit = 0;
    for (int i = 0; i < layout.segmentCount; ++i) lit += layout.SegmentY(i) >= split ? 1 : 0;
    return lit;
}

TEST(VerticalMeterLayoutTest, GainMeterRisesFromTheBottomInTwoPixelSteps) {
    const VerticalMeterLayout layout(GAIN_CLIENT, -80, 0, GainMeterNextStep);
    EXPECT_EQ(layout.inner, (PixelRect{2, 2, 15, 297}));
    EXPECT_EQ(layout.segmentCount, 141);
    EXPECT_EQ(layout.Segment(0), (PixelRect{3, 295, 14, 296}));
    EXPECT_EQ(layout.SegmentY(140), 15);
    EXPECT_EQ(layout.Lamp(), (PixelRect{3, 3, 14, 13}));
    EXPECT_EQ(layout.MajorTick(0), (PixelRect{15, 295, 19, 296}));
    EXPECT_EQ(layout.MinorTick(3), (PixelRect{15, 289, 17, 290}));
    EXPECT_EQ(layout.Label(0), (PixelRect{19, 291, 38, 299}));
    EXPECT_EQ(layout.Readout(), (PixelRect{2, 306, 30, 320}));
}

// The split lies one two-pixel step up for each scale value at or below the bar, and the segment
// on that row is lit too. For -79 the values -80 and -79 count, the split is row 295 - 4 = 291,
// and segments 0 to 2 light. A bar at the low end is a case apart and lights nothing.
TEST(VerticalMeterLayoutTest, LitFromTheRowThatTheStepsAtOrBelowTheBarReach) {
    const VerticalMeterLayout gain(GAIN_CLIENT, -80, 0, GainMeterNextStep);
    const VerticalMeterLayout relative(GAIN_CLIENT, -30, 15, RelMeterNextStep);
    const struct {
        const VerticalMeterLayout* layout;
        double bar;
        int lit;
    } cases[] = {
        {&gain, -80, 0},     {&gain, 0, 141},       {&gain, -79.5, 2},   {&gain, -79, 3},
        {&gain, -40.5, 41},  {&gain, -0.25, 141},   {&relative, -30, 0}, {&relative, 15, 141},
        {&relative, 0, 122}, {&relative, -29.9, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LitVerticalSegments(*c.layout, c.bar), c.lit) << c.bar;
    }
}

// A peak of -79.5 rounds up to segment 1 at row 293, and the mark also takes the gap row 292 above
// it.
TEST(VerticalMeterLayoutTest, PeakMarkCoversTheSegmentAtOrAboveThePeakAndTheGapAbove) {
    const VerticalMeterLayout layout(GAIN_CLIENT, -80, 0, GainMeterNextStep);
    EXPECT_EQ(layout.PeakMark(-80), (PixelRect{3, 294, 14, 296}));
    EXPECT_EQ(layout.PeakMark(-79.5), (PixelRect{3, 292, 14, 294}));
    EXPECT_EQ(layout.PeakMark(0), (PixelRect{3, 14, 14, 16}));
}

TEST(BarIndicatorLayoutTest, GrowsLeftwardsFromTheRightEdge) {
    const BarIndicatorLayout layout(BAR_CLIENT, 0, 12, BarIndicatorNextStep);
    EXPECT_EQ(layout.segmentCount, 22);
    EXPECT_EQ(layout.Segment(0), (PixelRect{65, 1, 66, 9}));
    EXPECT_EQ(layout.SegmentX(21), 2);
    const struct {
        double value;
        int lit;
    } cases[] = {{0, 0}, {12, 22}, {0.1, 1}, {0.25, 1}, {0.3, 2}, {1, 3}, {6, 13}, {11.9, 22}};
    // The segment values here begin 0, 0.5, 1. A value of 0.25 leaves the 0.5 segment dark while
    // 0.3 lights it, and 11.9 already fills the bar.
    for (const auto& c : cases) {
        const int split = layout.SplitX(c.value);
        int lit = 0;
        for (int i = 0; i < layout.segmentCount; ++i) lit += layout.SegmentX(i) >= split ? 1 : 0;
        EXPECT_EQ(lit, c.lit) << c.value;
    }
}

TEST(ScaledBarLayoutTest, HangsFromTheTopWithMarksOnItsLeft) {
    const ScaledBarLayout layout(SCALED_CLIENT, 0, 30, ScaledBarNextStep);
    EXPECT_EQ(layout.inner, (PixelRect{7, 2, 20, 250}));
    EXPECT_EQ(layout.segmentCount, 121);
    EXPECT_EQ(layout.Segment(0), (PixelRect{8, 3, 19, 4}));
    EXPECT_EQ(layout.SegmentY(120), 243);
    EXPECT_EQ(layout.MajorTick(0), (PixelRect{3, 3, 7, 4}));
    EXPECT_EQ(layout.MinorTick(10), (PixelRect{5, 23, 7, 24}));
    EXPECT_EQ(layout.Readout(), (PixelRect{2, 259, 30, 273}));
    const struct {
        double value;
        int lit;
    } cases[] = {{0, 0}, {30, 121}, {1, 5}, {0.1, 1}, {29.9, 120}};
    // Unlike the bar indicator there is no rounding up: segments at or below the value light, so 1
    // lights 0, 0.25, 0.5, 0.75 and 1, and 29.9 leaves the last one dark. Zero lights none.
    for (const auto& c : cases) {
        const int split = layout.SplitY(c.value);
        int lit = 0;
        for (int i = 0; i < layout.segmentCount; ++i) lit += layout.SegmentY(i) < split ? 1 : 0;
        EXPECT_EQ(lit, c.lit) << c.value;
    }
}
}  // namespace
