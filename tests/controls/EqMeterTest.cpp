/*
 * Tests the arithmetic of two level meters and then the widgets that draw with it. The scale
 * functions turn a range into a ladder of segment values, a level into a number of lit segments,
 * and an area into bar columns. The widget tests set levels, grab the picture and sample it at 3
 * rows per segment, counting from FirstRow down for the reduction meter and from BottomRow up for
 * the level meter. The repaint tests then check that a meter asks for a paint when its visible
 * content changes and not otherwise.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlTestSupport.h"
#include "controls/EqMeterScale.h"
#include "controls/SegmentMeter.h"
#include "controls/StereoLevelMeter.h"

// Segments lie closest together at small reductions: 18 of them, half a unit apart, below 9, then
// 6 from 9 up to 15, and the remaining 11 from 15 to 30, which makes 35.
TEST(EqMeterScaleTest, TheReductionLadderStepsByZoneOfMagnitude) {
    const std::vector<double> values = SegmentMeterValues(0, 30);
    ASSERT_EQ(values.size(), 35u);
    EXPECT_EQ(std::count_if(values.begin(), values.end(), [](double v) { return v < 9; }), 18);
    EXPECT_EQ(values[18], 9.0);
    EXPECT_EQ(values[24], 15.0);
    EXPECT_EQ(values.back(), 30.0);
    // A 0..9 ladder lights in zone 1 only; its last segment, at 9, opens zone 2.
    const std::vector<double> low = SegmentMeterValues(0, 9);
    ASSERT_EQ(low.size(), 19u);
    // SegmentMeterZone counts from 0, so the first zone is 0 here. Zones go by magnitude: -9 falls
    // in the same zone as 9.
    for (std::size_t i = 0; i + 1 < low.size(); ++i) EXPECT_EQ(SegmentMeterZone(low[i]), 0);
    EXPECT_EQ(SegmentMeterZone(-9), 1);
    EXPECT_EQ(SegmentMeterZone(15), 2);
}

// A segment lights when its value is strictly below the level, so level 6 leaves the segment at 6
// dark and level 0 lights none. For the same reason the top segment stays dark at full scale: 34
// of 35 are lit at 99, and 18 of 19 at 9 on the short ladder.
TEST(EqMeterScaleTest, AReductionLightsTheSegmentsBelowItsLevel) {
    EXPECT_EQ(SegmentMeterLit(0, 30, 6), 12);  // 0 .. 5.5
    EXPECT_EQ(SegmentMeterLit(0, 30, 0), 0);
    EXPECT_EQ(SegmentMeterLit(0, 30, 20), 28);
    EXPECT_EQ(SegmentMeterLit(0, 30, 99), 34);  // limited to the range: up to 28.75
    EXPECT_EQ(SegmentMeterLit(0, 9, 9), 18);
}

// Orange starts at -3 and yellow at -9, both limits included; below that the bar is green. An
// unlit segment shows its zone colour at about half brightness, 0x008080 for the yellow 0x00FFFF.
TEST(EqMeterScaleTest, TheLevelLadderHasFiftySevenSegmentsInThreeColours) {
    const std::vector<double> values = StereoMeterValues();
    ASSERT_EQ(values.size(), 57u);
    EXPECT_EQ(values.front(), -75.0);
    EXPECT_EQ(values.back(), 0.0);
    EXPECT_EQ(StereoMeterColor(-3, true), 0x0080FFu);
    EXPECT_EQ(StereoMeterColor(-3.5, true), 0x00FFFFu);
    EXPECT_EQ(StereoMeterColor(-9, false), 0x008080u);
    EXPECT_EQ(StereoMeterColor(-10, true), 0x00FF00u);
    EXPECT_EQ(StereoMeterColor(-10, false), 0x008000u);
}

// Here the segment at the level itself is lit, unlike on the reduction meter: -75 lights one, and
// -80, below the ladder, lights none.
TEST(EqMeterScaleTest, ABarLightsUpToItsLevelAndAPeakOneSegment) {
    EXPECT_EQ(StereoMeterLit(-80), 0);
    EXPECT_EQ(StereoMeterLit(-75), 1);
    EXPECT_EQ(StereoMeterLit(3), 57);
    // -6 dB: green up to -10 (38 segments), then seven yellow from -9 to -6.
    const std::vector<double> values = StereoMeterValues();
    const int lit = StereoMeterLit(-6);
    ASSERT_EQ(lit, 45);
    EXPECT_EQ(values[37], -10.0);
    EXPECT_EQ(StereoMeterColor(values[37], true), 0x00FF00u);
    for (int i = 38; i < lit; ++i) EXPECT_EQ(StereoMeterColor(values[i], true), 0x00FFFFu);
    // A peak is held to the ends of the ladder, so it has a segment even when the bar has none:
    // -80 gives index 0 and 5 gives the last, 56.
    EXPECT_EQ(StereoMeterPeakIndex(-80), 0);
    EXPECT_EQ(StereoMeterPeakIndex(-2), 52);
    EXPECT_EQ(values[52], -2.0);
    EXPECT_EQ(values[StereoMeterPeakIndex(-2.2)], -2.0);  // the first segment at or above
    EXPECT_EQ(StereoMeterPeakIndex(5), 56);
}

// Bars keep 2 pixels away from both sides of the area: 23 + 2 = 25 and 46 - 2 = 44. Mode 2 splits
// that span into two bars of 9 columns with 2 columns between them; modes 0 and 1 give one bar the
// whole span.
TEST(EqMeterScaleTest, TwoBarsShareTheAreaOneBarFillsIt) {
    const PixelRect b{23, 15, 46, 125};
    EXPECT_EQ(MeterBarColumns(b, 2), (std::vector<BarColumn>{{25, 33}, {36, 44}}));
    EXPECT_EQ(MeterBarColumns(b, 0), (std::vector<BarColumn>{{25, 44}}));
    EXPECT_EQ(MeterBarColumns(b, 1), (std::vector<BarColumn>{{25, 44}}));
}

// Meters in a shown host, read back from what they draw.
class EqMeterWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(host.exposed); }
    ShownHost host;
};

TEST_F(EqMeterWidgetTest, TheReductionMeterHangsItsBarsFromTheTop) {
    auto* meter = new CSegmentMeter(&host.window);
    meter->setGeometry(10, 10, 50, 140);
    meter->show();
    // Reductions arrive as negative numbers and are kept as magnitudes. 6 lights 12 segments, so
    // index 11 is the last lit one and 12 the first dark one; 20 lights 28, so the second bar
    // changes between 27 and 28.
    meter->SetLevels(-6, -20, 2);
    EXPECT_EQ(meter->LevelA(), 6.0);
    const QImage image = Grab(*meter);
    const int top = meter->FirstRow();
    ASSERT_EQ(top, 15);
    EXPECT_EQ(ColorAt(image, 28, top), 0x00FF00u);
    EXPECT_EQ(ColorAt(image, 28, top + 3 * 11), 0x00FF00u);
    EXPECT_EQ(ColorAt(image, 28, top + 3 * 12), 0x008000u);
    EXPECT_EQ(ColorAt(image, 28, top + 1), 0x000000u);  // between segments
    EXPECT_EQ(ColorAt(image, 40, top + 3 * 27), 0x0080FFu);
    EXPECT_EQ(ColorAt(image, 40, top + 3 * 28), 0x004080u);
    EXPECT_EQ(ColorAt(image, 40, top + 3 * 18), 0x00FFFFu);
}

TEST_F(EqMeterWidgetTest, AGainOnTheReductionMeterShowsAnEmptyBar) {
    auto* meter = new CSegmentMeter(&host.window);
    meter->setGeometry(10, 10, 50, 140);
    meter->show();
    meter->SetColors(0x000010, 0x000011, 0x000020, 0x000021, 0x000030, 0x000031);
    // A positive value is a gain, which this meter cannot show, so it is held at 0 and lights
    // nothing. Mode 0 leaves bar A alone, as wide as the area.
    meter->SetLevels(4, -3, 0);
    EXPECT_EQ(meter->LevelA(), 0.0);
    const QImage image = Grab(*meter);
    // One full-width bar of bar A, unlit throughout, in the host's colours.
    EXPECT_EQ(ColorAt(image, 42, meter->FirstRow()), 0x000010u);
    // Segment 24 stands at 15 and opens the last zone. Its colour is the fifth one passed to
    // SetColors, so the unlit colour comes first in each zone's pair.
    EXPECT_EQ(ColorAt(image, 28, meter->FirstRow() + 3 * 24), 0x000030u);
}

TEST_F(EqMeterWidgetTest, TheLevelMeterRisesFromTheBottomWithPeakAndClip) {
    auto* meter = new CStereoLevelMeter(&host.window);
    meter->setGeometry(10, 10, 60, 200);
    meter->show();
    meter->SetRange(-80, 0);
    // Each channel passes its bar and then its peak, and the flags come last, where 0x2 is the
    // clip of channel 2. The -90 values are held at -80, still below the lowest segment at -75.
    meter->SetLevels(-6, -2, -90, -90, 0x2);
    EXPECT_EQ(meter->Bar(1), -80.0);
    EXPECT_FALSE(meter->Clip(0));
    EXPECT_TRUE(meter->Clip(1));
    const QImage image = Grab(*meter);
    const int bottom = meter->BottomRow();
    ASSERT_EQ(bottom, 182);
    const int x1 = 28;  // bar 1: 25 .. 38
    const int x2 = 45;  // bar 2: 41 .. 54
    EXPECT_EQ(ColorAt(image, x1, bottom), 0x00FF00u);
    EXPECT_EQ(ColorAt(image, x1, bottom - 3 * 37), 0x00FF00u);
    EXPECT_EQ(ColorAt(image, x1, bottom - 3 * 44), 0x00FFFFu);
    // A bar at -6 lights 45 segments, indices 0 to 44, so this is the first dark one, still in the
    // yellow zone.
    EXPECT_EQ(ColorAt(image, x1, bottom - 3 * 45), 0x008080u);
    // The peak at -2 dB: segment 52 orange, those around it unlit.
    EXPECT_EQ(ColorAt(image, x1, bottom - 3 * 52), 0x0080FFu);
    EXPECT_EQ(ColorAt(image, x1, bottom - 3 * 51), 0x004080u);
    EXPECT_EQ(ColorAt(image, x1, bottom - 3 * 53), 0x004080u);
    // Bar 2 below the scale: nothing lit but its peak at the bottom, in green.
    EXPECT_EQ(ColorAt(image, x2, bottom), 0x00FF00u);
    EXPECT_EQ(ColorAt(image, x2, bottom - 3), 0x008000u);
    // The clip lamp sits one 3-row step above the top segment, index 56: 182 - 168 - 3 = 11.
    const int lampRow = bottom - 3 * 56 - 3;
    EXPECT_EQ(ColorAt(image, x1, lampRow), 0x000080u);
    EXPECT_EQ(ColorAt(image, x2, lampRow), 0x0000FFu);
}

TEST_F(EqMeterWidgetTest, ChannelModeOneShowsChannelTwoAloneAcrossTheArea) {
    auto* meter = new CStereoLevelMeter(&host.window);
    meter->setGeometry(10, 10, 60, 200);
    meter->show();
    meter->SetRange(-80, 0);
    meter->SetChannelMode(1);
    // Channel 1 gets a high level and its clip flag, channel 2 neither, so any trace of channel 1
    // would show as a lit segment or lamp.
    meter->SetLevels(-3, -3, -80, -80, 0x1);
    const QImage image = Grab(*meter);
    const int bottom = meter->BottomRow();
    // Column 40 falls in the gap that separates the two bars in mode 2, so colour there proves a
    // single bar. Ten segments up is dark for channel 2 but would be lit at channel 1's -3.
    for (int x : {26, 40, 53}) {
        EXPECT_EQ(ColorAt(image, x, bottom), 0x00FF00u) << x;
        EXPECT_EQ(ColorAt(image, x, bottom - 30), 0x008000u) << x;
        EXPECT_EQ(ColorAt(image, x, bottom - 3 * 56 - 3), 0x000080u) << x;  // channel 2's lamp
    }
}

// Live data brings the same levels with every turn of the bus worker; a meter repaints only
// when something it shows has changed.
struct RepaintCase {
    const char* name;
    // In the order SetLevels takes them. Each case is compared with the baseline -20, -10, -95,
    // -12 that the test sets first.
    double bar1, peak1, bar2, peak2;
    std::uint16_t flags;
    std::uint16_t mode;
    bool repaints;
};
void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.name; }

class StereoMeterRepaint : public EqMeterWidgetTest,
                           public ::testing::WithParamInterface<RepaintCase> {};

// The baseline is painted before counting starts, so the first show does not count. Mode and
// levels are then both set again, as a host with live data would do, and unchanged values must
// cause no paint. The check asks for more than zero paints because the number of events is not
// fixed.
TEST_P(StereoMeterRepaint, OnlyAChangeOfWhatItShowsRepaints) {
    const RepaintCase& c = GetParam();
    auto* meter = new CStereoLevelMeter(&host.window);
    meter->setGeometry(10, 10, 60, 200);
    meter->show();
    meter->SetRange(-80, 0);
    meter->SetChannelMode(2);
    meter->SetLevels(-20, -10, -95, -12, 0x0);  // channel 2's bar held at -80
    FlushPaints();
    PaintCounter counter(*meter);
    meter->SetChannelMode(c.mode);
    meter->SetLevels(c.bar1, c.peak1, c.bar2, c.peak2, c.flags);
    FlushPaints();
    EXPECT_EQ(counter.paints > 0, c.repaints);
}

// Each repainting case differs from the baseline in one value, so a comparison that left out that
// value would fail exactly one case.
INSTANTIATE_TEST_SUITE_P(
    Levels, StereoMeterRepaint,
    ::testing::Values(RepaintCase{"TheSameAgain", -20, -10, -95, -12, 0x0, 2, false},
                      RepaintCase{"ABarMoves", -19, -10, -95, -12, 0x0, 2, true},
                      RepaintCase{"APeakMoves", -20, -10, -95, -11, 0x0, 2, true},
                      RepaintCase{"AClipLights", -20, -10, -95, -12, 0x2, 2, true},
                      RepaintCase{"TheChannelModeChanges", -20, -10, -95, -12, 0x0, 1, true},
                      // Held to the range, a lower level shows as the same bottom.
                      RepaintCase{"FurtherBelowTheRange", -20, -10, -120, -12, 0x0, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The counter runs on through the test, so each later stage is compared with the count before it.
// Going from mode 2 to 0 removes the second bar while the levels stay the same, so the mode has to
// be part of the comparison.
TEST_F(EqMeterWidgetTest, TheReductionMeterRepaintsOnlyWhenItsLevelsOrModeChange) {
    auto* meter = new CSegmentMeter(&host.window);
    meter->setGeometry(10, 10, 50, 140);
    meter->show();
    meter->SetRange(0, 30);
    meter->SetLevels(-6, -3, 2);
    FlushPaints();
    PaintCounter counter(*meter);
    meter->SetLevels(-6, -3, 2);
    FlushPaints();
    EXPECT_EQ(counter.paints, 0) << "the same levels again";
    meter->SetLevels(-7, -3, 2);
    FlushPaints();
    EXPECT_GT(counter.paints, 0) << "a level moved";
    const int afterLevel = counter.paints;
    meter->SetLevels(-7, -3, 0);
    FlushPaints();
    EXPECT_GT(counter.paints, afterLevel) << "the mode changed";
}
