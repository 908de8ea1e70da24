/*
 * Checks the free functions that turn fader values in decibels into pixel rows, readout digits and
 * rectangles, and back. Two suites run over tables of named cases; the plain tests share no state.
 * The expected numbers pin two scales: the LCD one changes slope at 0, -10 and -40, while the gain
 * slider's is straight. Rectangles are left, top, right, bottom, with right and bottom just
 * outside.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "controls/FaderScale.h"

struct RowCase {
    // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores and no duplicates, hence Plus04 for 0.4.
    const char* name;
    double value;
    int row;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // struct's raw bytes.
    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

class LcdFaderRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(LcdFaderRowTest, PlacesTheValueOnItsRow) {
    EXPECT_EQ(LcdFaderValueToY(GetParam().value), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Landmarks, LcdFaderRowTest,
    ::testing::Values(RowCase{"Plus15", 15, 18}, RowCase{"Plus04", 0.4, 57}, RowCase{"Zero", 0, 58},
                      RowCase{"Minus5", -5, 98}, RowCase{"Minus10", -10, 138},
                      RowCase{"Minus25", -25, 198}, RowCase{"Minus40", -40, 258},
                      RowCase{"Minus60", -60, 298}, RowCase{"Minus80", -80, 338},
                      RowCase{"Minus95", -95, 338}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaderScaleTest, TheLcdRowsReadBackToTheirValues) {
    // A row is worth 0.375 dB above zero, 0.125 down to -10, 0.25 down to -40 and 0.5 below that,
    // so row 139, one past -10, reads -10.25. Row 400 is off the scale and clamps to -80.
    EXPECT_DOUBLE_EQ(LcdFaderYToValue(18), 15.0);
    EXPECT_DOUBLE_EQ(LcdFaderYToValue(57), 0.375);
    EXPECT_DOUBLE_EQ(LcdFaderYToValue(58), 0.0);
    EXPECT_DOUBLE_EQ(LcdFaderYToValue(139), -10.25);
    EXPECT_DOUBLE_EQ(LcdFaderYToValue(258), -40.0);
    EXPECT_DOUBLE_EQ(LcdFaderYToValue(337), -79.5);
    EXPECT_DOUBLE_EQ(LcdFaderYToValue(400), -80.0);
    // Every landmark row is a fixed point of the two laws.
    for (int row : {18, 58, 138, 258, 338}) {
        EXPECT_EQ(LcdFaderValueToY(LcdFaderYToValue(row)), row) << row;
    }
}

TEST(FaderScaleTest, TheGainSliderRunsOnePointSixPixelsPerDecibel) {
    EXPECT_EQ(GainSliderValueToY(10, 10), 17);
    EXPECT_EQ(GainSliderValueToY(0, 10), 33);
    EXPECT_EQ(GainSliderValueToY(-20, 10), 65);
    EXPECT_EQ(GainSliderValueToY(-80, 10), 161);
    EXPECT_EQ(GainSliderValueToY(-0.5, 10), 33);  // 33.8 truncated
    // Sixteen pixels up from -20 dB is -10 dB.
    EXPECT_DOUBLE_EQ(GainSliderDragValue(-20, 100, 84), -10.0);
    // A drag adds 1/1.6 dB per pixel to the starting value and does not round to tenths: one pixel
    // down gives -20 - 0.625.
    EXPECT_DOUBLE_EQ(GainSliderDragValue(-20, 100, 101), -20.625);
}

TEST(FaderScaleTest, ArrowsStepATenthUpToTheBoundsAndTheSnapIsNearTheMiddle) {
    EXPECT_DOUBLE_EQ(FaderStepUp(14.95, 15), 15.0);
    EXPECT_DOUBLE_EQ(FaderStepUp(15, 15), 15.0);
    EXPECT_NEAR(FaderStepUp(-3, 15), -2.9, 1e-12);
    EXPECT_DOUBLE_EQ(FaderStepDown(-80, -80), -80.0);
    EXPECT_TRUE(FaderSnapsToZero(5.9));
    EXPECT_TRUE(FaderSnapsToZero(-5.9));
    EXPECT_FALSE(FaderSnapsToZero(6.0));
    EXPECT_FALSE(FaderSnapsToZero(-6.0));
    // The tie goes up, to -0.2; rounding halves away from zero would give -0.3.
    EXPECT_DOUBLE_EQ(RoundToTenth(-0.25), -0.2);
    EXPECT_DOUBLE_EQ(RoundToTenth(1.26), 1.3);
}

struct ReadoutCase {
    const char* name;
    double value;
    FaderReadout readout;
    friend void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }
};

class FaderReadoutTest : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(FaderReadoutTest, ShowsTheMagnitudeAndTellsTheSignByColour) {
    EXPECT_EQ(MakeFaderReadout(GetParam().value), GetParam().readout);
}

// A double holds 12.7 slightly too low, so taking away 12 and cutting off the rest would show 6
// tenths, not 7.
INSTANTIATE_TEST_SUITE_P(Values, FaderReadoutTest,
                         ::testing::Values(ReadoutCase{"MinusPoint3", -0.3, {0, 3, 0x009600}},
                                           ReadoutCase{"PlusPoint3", 0.3, {0, 3, 0x000096}},
                                           ReadoutCase{"Zero", 0.0, {0, 0, 0x960000}},
                                           ReadoutCase{"Minus12Point7", -12.7, {12, 7, 0x009600}},
                                           ReadoutCase{"Plus9Point9", 9.9, {9, 9, 0x000096}},
                                           ReadoutCase{"Minus80", -80.0, {80, 0, 0x009600}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FaderScaleTest, LaysTheFadersOutFromTheirImageSizes) {
    const FaderLayout lcd = LcdFaderLayout(23, 348, 23, 21);
    EXPECT_EQ(lcd.face, (PixelRect{1, 0, 24, 348}));
    // The knob is 11 columns wide, not the image's 23, and shares the face's middle column 12.
    EXPECT_EQ(lcd.knob, (PixelRect{7, 0, 18, 21}));
    EXPECT_EQ(lcd.readout, (PixelRect{0, 348, 27, 362}));
    EXPECT_EQ(lcd.down, (PixelRect{1, 363, 12, 370}));
    EXPECT_EQ(lcd.up, (PixelRect{13, 363, 24, 370}));
    const FaderLayout gain = GainSliderLayout(23, 177, 23, 21);
    EXPECT_EQ(gain.face, (PixelRect{20, 0, 43, 177}));
    EXPECT_EQ(gain.knob, (PixelRect{26, 0, 37, 21}));
    EXPECT_EQ(gain.readout, (PixelRect{17, 178, 46, 191}));
    EXPECT_EQ(gain.down, (PixelRect{20, 192, 31, 199}));
    EXPECT_EQ(gain.up, (PixelRect{32, 192, 43, 199}));
    // Half of 21 is 10, so the knob's top is 58 - 10 = 48 and its middle row lands on 58.
    EXPECT_EQ(KnobAt(lcd.knob, 58, 21), (PixelRect{7, 48, 18, 69}));
}
