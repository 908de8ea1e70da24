/*
 * Checks the arithmetic behind the meters: step laws that map a scale value to the next one, the
 * segment values and step counts walked from them, and the colours, marks, texts and clamping
 * applied to a value. The tests are tables of inputs and expected results. Doubles are compared
 * exactly, which works because the pitches are multiples of 0.25 and so add up without rounding
 * error. The walks must also end for infinite, reversed or huge ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "controls/MeterScale.h"

namespace {
// One scale as a meter uses it; the segment count includes both ends, so it is one more than the
// number of steps.
struct ScaleCase {
    const char* name;
    StepLaw law;
    double low;
    double high;
    std::size_t segments;
};

// The last value must equal the high exactly: a step law that jumped over it would leave the top
// of the scale without a segment.
TEST(MeterScaleTest, EachScaleHasItsSegmentCountAndEndsOnItsHigh) {
    const ScaleCase cases[] = {
        {"level -75..0", LevelMeterNextStep, -75, 0, 57},
        {"gain -80..0", GainMeterNextStep, -80, 0, 141},
        {"relative -30..15", RelMeterNextStep, -30, 15, 141},
        {"bar 0..12", BarIndicatorNextStep, 0, 12, 22},
        {"scaled bar 0..30", ScaledBarNextStep, 0, 30, 121},
    };
    for (const ScaleCase& c : cases) {
        const std::vector<double> values = SegmentValues(c.low, c.high, c.law);
        ASSERT_EQ(values.size(), c.segments) << c.name;
        EXPECT_EQ(values.front(), c.low) << c.name;
        EXPECT_EQ(values.back(), c.high) << c.name;
    }
}

// The pitch is taken from each segment to the next value, including the last segment at 0, whose
// next value lies beyond the range. That is why there are 41 quarter pitches although only 40
// quarter steps fit between -10 and 0.
TEST(MeterScaleTest, GainScaleHasFortyWholeSixtyHalfAndFortyOneQuarterSteps) {
    int whole = 0, half = 0, quarter = 0;
    for (const double v : SegmentValues(-80, 0, GainMeterNextStep)) {
        const double pitch = GainMeterNextStep(v) - v;
        if (pitch == 1.0) ++whole;
        if (pitch == 0.5) ++half;
        if (pitch == 0.25) ++quarter;
    }
    EXPECT_EQ(whole, 40);
    EXPECT_EQ(half, 60);
    EXPECT_EQ(quarter, 41);
}

struct StepCase {
    const char* law;
    double (*next)(double);
    double v;
    double expected;
};

// An edge value belongs to the zone above it: the step into -45 is still 2.5 wide, the step out of
// it 1.5. The level and gain scales get finer towards the top, while the relative and bar scales
// get coarser.
TEST(MeterScaleTest, StepsChangePitchAtTheZoneEdges) {
    const StepCase cases[] = {
        {"level", LevelMeterNextStep, -47.5, -45}, {"level", LevelMeterNextStep, -45, -43.5},
        {"level", LevelMeterNextStep, -16.5, -15}, {"level", LevelMeterNextStep, -15, -14},
        {"level", LevelMeterNextStep, -10, -9},    {"level", LevelMeterNextStep, -9, -8.5},
        {"gain", GainMeterNextStep, -41, -40},     {"gain", GainMeterNextStep, -40, -39.5},
        {"gain", GainMeterNextStep, -10.5, -10},   {"gain", GainMeterNextStep, -10, -9.75},
        {"relative", RelMeterNextStep, 0.75, 1},   {"relative", RelMeterNextStep, 1, 1.5},
        {"relative", RelMeterNextStep, 2.5, 3},    {"relative", RelMeterNextStep, 3, 4},
        {"bar", BarIndicatorNextStep, 8.5, 9},     {"bar", BarIndicatorNextStep, 9, 10},
        {"bar", BarIndicatorNextStep, 14, 15},     {"bar", BarIndicatorNextStep, 15, 16.5},
        {"scaled", ScaledBarNextStep, 29.75, 30},
    };
    for (const StepCase& c : cases) EXPECT_EQ(c.next(c.v), c.expected) << c.law << " at " << c.v;
}

// StepsBelow counts values strictly under the limit and StepsAtOrBelow includes the limit, so a
// limit equal to the start gives 0 and 1. The value -79.5 falls between the gain steps -80 and -79
// and counts only the first.
TEST(MeterScaleTest, StepCountsStopAtTheLimitAndNeverRunAway) {
    EXPECT_EQ(StepsBelow(-75, -74, LevelMeterNextStep), 1);
    EXPECT_EQ(StepsBelow(-75, -75, LevelMeterNextStep), 0);
    EXPECT_EQ(StepsBelow(-75, -100, LevelMeterNextStep), 0);
    EXPECT_EQ(StepsAtOrBelow(-80, -80, GainMeterNextStep), 1);
    EXPECT_EQ(StepsAtOrBelow(-80, -79.5, GainMeterNextStep), 1);
    EXPECT_EQ(StepsAtOrBelow(-80, -79, GainMeterNextStep), 2);

    // Without the cap these walks would not end: infinity is not reached by adding steps, and a
    // small pitch added to -1e300 is lost in rounding, so the value stays put. Comparisons with
    // NaN are false, which gives a count of 0.
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(StepsBelow(0, infinity, ScaledBarNextStep), MAX_METER_SEGMENTS);
    EXPECT_EQ(StepsAtOrBelow(0, nan, ScaledBarNextStep), 0);
    EXPECT_EQ(SegmentValues(-1e300, 1e300, ScaledBarNextStep).size(),
              static_cast<std::size_t>(MAX_METER_SEGMENTS));
    EXPECT_TRUE(SegmentValues(10, 0, ScaledBarNextStep).empty());
}

// One colour lookup. The expected values keep red in the low byte, so 0x0080FF is full red with
// half green, an orange.
struct ColorCase {
    ColorRef (*color)(double, SegmentShade);
    const char* meter;
    double v;
    SegmentShade shade;
    ColorRef expected;
};

// A zone's lower edge belongs to that zone. On the level meter -3 is orange and -3.5 yellow, -9 is
// yellow and -9.5 green; on the relative meter the same changes come at 0 and -3.
TEST(MeterScaleTest, SegmentColoursFollowTheZones) {
    const ColorCase cases[] = {
        {LevelSegmentColor, "level", 0, SegmentShade::Peak, 0x0080FF},
        {LevelSegmentColor, "level", -3, SegmentShade::Lit, 0x0070E0},
        {LevelSegmentColor, "level", -3, SegmentShade::Dark, 0x003060},
        {LevelSegmentColor, "level", -3.5, SegmentShade::Lit, 0x00E0E0},
        {LevelSegmentColor, "level", -9, SegmentShade::Dark, 0x006060},
        {LevelSegmentColor, "level", -9, SegmentShade::Peak, 0x00FFFF},
        {LevelSegmentColor, "level", -9.5, SegmentShade::Lit, 0x00E000},
        {LevelSegmentColor, "level", -75, SegmentShade::Dark, 0x006000},
        {LevelSegmentColor, "level", -75, SegmentShade::Peak, 0x00FF00},
        {RelSegmentColor, "relative", 15, SegmentShade::Dark, 0x003060},
        {RelSegmentColor, "relative", 0, SegmentShade::Lit, 0x0070E0},
        {RelSegmentColor, "relative", -0.25, SegmentShade::Lit, 0x00E0E0},
        {RelSegmentColor, "relative", -3, SegmentShade::Peak, 0x00FFFF},
        {RelSegmentColor, "relative", -3.25, SegmentShade::Lit, 0x00E000},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(c.color(c.v, c.shade), c.expected)
            << c.meter << " at " << c.v << " shade " << static_cast<int>(c.shade);
    }
}

// The expected marks must be listed in ascending order, because the walk collects them from low to
// high and whole vectors are compared.
struct MarkCase {
    const char* scale;
    StepLaw law;
    double low;
    double high;
    bool (*isMajor)(double);
    bool (*isMinor)(double);
    std::vector<double> major;
    std::vector<double> minor;
};

// Marks are found by walking the segments, so a mark that misses every segment is lost.
TEST(MeterScaleTest, MarksFallOnTheSegmentsOfTheirScale) {
    // A new mark has to be a value its step law produces. On the level scale -42 works because -45
    // is followed by steps of 1.5, while -43 would be passed over. The 0 of the relative scale
    // counts as both a major and a minor mark.
    const MarkCase cases[] = {
        {"level",
         LevelMeterNextStep,
         -75,
         0,
         LevelMeterMajorMark,
         LevelMeterMinorMark,
         {-75, -60, -45, -30, -15, -9, -6, -3, 0},
         {-70, -65, -55, -50, -42, -39, -36, -33, -27, -24,
          -21, -18, -13, -11, -8,  -7,  -5,  -4,  -2,  -1}},
        {"gain",
         GainMeterNextStep,
         -80,
         0,
         GainMeterMajorMark,
         GainMeterMinorMark,
         {-80, -70, -60, -50, -40, -30, -20, -10, -5, 0},
         {-35, -25, -15, -7.5, -2.5}},
        {"relative",
         RelMeterNextStep,
         -30,
         15,
         RelMeterMajorMark,
         RelMeterMinorMark,
         {-30, -25, -20, -15, -10, -5, 0, 3, 9, 15},
         {-27.5, -22.5, -17.5, -12.5, -7.5, -2.5, 0}},
        {"scaled bar",
         ScaledBarNextStep,
         0,
         30,
         ScaledBarMajorMark,
         ScaledBarMinorMark,
         {0, 5, 10, 15, 20, 25, 30},
         {2.5, 7.5, 12.5, 17.5, 22.5, 27.5}},
    };
    for (const MarkCase& c : cases) {
        std::vector<double> major, minor;
        for (const double v : SegmentValues(c.low, c.high, c.law)) {
            if (c.isMajor(v)) major.push_back(v);
            if (c.isMinor(v)) minor.push_back(v);
        }
        EXPECT_EQ(major, c.major) << c.scale;
        EXPECT_EQ(minor, c.minor) << c.scale;
    }
}

// Scale labels drop the sign, so -15 and 15 read the same. Readouts keep it and round to a whole
// number: -12.4 becomes -12 and 29.6 becomes 30.
TEST(MeterScaleTest, LabelsShowTheMagnitudeAndReadoutsTheSign) {
    const std::pair<double, const char*> labels[] = {{-15, "15"}, {15, "15"}, {-80, "80"},
                                                     {0, "0"},    {3, "3"},   {-30, "30"}};
    for (const auto& [v, text] : labels) EXPECT_EQ(ScaleLabel(v), text) << v;
    const std::pair<double, const char*> readouts[] = {
        {-75, "-75"}, {-12.4, "-12"}, {6, "6"}, {0, "0"}, {29.6, "30"}};
    for (const auto& [v, text] : readouts) EXPECT_EQ(ReadoutText(v), text) << v;
}

// Inputs of one level update. The expected MeterLevel lists bar, peak and clip in that order.
struct LevelCase {
    const char* what;
    double low, high, bar, peak;
    bool clip;
    double previousBar;
    MeterLevel expected;
};

// The peak is raised to the previous bar, not to the current one: in the last case a peak of 2
// stays under a bar of 3. The previous bar is clamped first, so after a change of range an old 6
// counts as 0 and lifts a peak of -79 to 0. NaN falls back to the low end.
TEST(MeterScaleTest, LevelsAreClampedAndThePeakHeldAtThePreviousBar) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const LevelCase cases[] = {
        {"values at construction clamp to the low",
         -75,
         0,
         -100,
         -100,
         false,
         -100,
         {-75, -75, false}},
        {"peak below the previous bar rises to it",
         -75,
         0,
         -20,
         -30,
         false,
         -10,
         {-20, -10, false}},
        {"peak above the previous bar stays", -75, 0, -20, -5, false, -10, {-20, -5, false}},
        {"overload clamps to the high", -75, 0, 5, 7, true, -3, {0, 0, true}},
        {"previous bar outside a new range is clamped",
         -80,
         0,
         -79,
         -79,
         false,
         6,
         {-79, 0, false}},
        {"not a number reads as the low", -80, 0, nan, nan, false, -100, {-80, -80, false}},
        {"relative range", -30, 15, 3, 2, false, -40, {3, 2, false}},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(ClampMeterLevel(c.low, c.high, c.bar, c.peak, c.clip, c.previousBar), c.expected)
            << c.what;
    }
}

// The sign is flipped before clamping: -20 becomes 20 and then 12, while 3 becomes -3 and then 0.
// NaN gives the low end.
TEST(MeterScaleTest, BarValuesAreNegatedAndClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double low, high, v, expected;
    } cases[] = {
        {0, 12, -6, 6}, {0, 12, 3, 0}, {0, 12, -20, 12}, {0, 30, -1.5, 1.5}, {0, 12, nan, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampBarValue(c.low, c.high, c.v), c.expected) << c.v;
}
}  // namespace
