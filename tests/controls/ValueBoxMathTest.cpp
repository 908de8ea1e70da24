/*
 * Checks the plain functions behind a number box with arrows and a numeric text field, without
 * creating a widget. Fixed calls cover layout, clamping, formatting and reading, while drags and
 * key presses run from tables whose rows hold the input and the expected result. Comparisons that
 * rest on decimal steps or powers allow 1e-9; the others are exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "controls/ValueBoxMath.h"

TEST(ValueBoxMathTest, LaysOutTheValueAndTheArrowsInsideATwoPixelInset) {
    const SpinLayout layout = LayoutSpinValue(60, 21);
    EXPECT_EQ(layout.value, (PixelRect{14, 2, 58, 19}));
    // The arrows split the height with a truncating halving.
    EXPECT_EQ(layout.up, (PixelRect{2, 3, 13, 10}));
    // 21 / 2 truncates to 10, which is both the bottom of the upper arrow and the top of the lower
    // one.
    EXPECT_EQ(layout.down, (PixelRect{2, 10, 13, 18}));
}

// The order shows with a top of 10.3 and a step of 1: 20 is cut to 10.3 and then snaps to 10,
// while snapping first would end at 10.3.
TEST(ValueBoxMathTest, ClampsBeforeSnappingToTheStepGrid) {
    EXPECT_NEAR(ClampAndSnap(1234.56, 0, 2000, 0.1), 1234.6, 1e-9);
    EXPECT_EQ(ClampAndSnap(5000, 30, 3840, 1), 3840);
    EXPECT_EQ(ClampAndSnap(-3, 0, 10, 0.5), 0);
    // A bound off the grid snaps after clamping, so the grid wins.
    EXPECT_EQ(ClampAndSnap(20, 0, 10.3, 1), 10);
}

struct DragCase {
    const char* name;
    int mode;
    double start;
    int dx;
    double step;
    double expected;
    // GoogleTest finds this through argument-dependent lookup and prints the case's name in place
    // of its raw bytes.
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class DragValueTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragValueTest, MovesByStepsOrByFactors) {
    const DragCase& c = GetParam();
    EXPECT_NEAR(DragValue(c.mode, c.start, c.dx, c.step, 0, 20000), c.expected, 1e-9);
}

// Mode 0 adds dx times the step, so 40 pixels at 0.1 turn 10 into 14. In mode 1 the same 40 pixels
// multiply or divide by 10^0.1, and the step of 1 leaves the result unrounded.
INSTANTIATE_TEST_SUITE_P(
    Modes, DragValueTest,
    ::testing::Values(DragCase{"LinearRight", 0, 10, 40, 0.1, 14.0},
                      DragCase{"LinearLeft", 0, 10, -40, 0.1, 6.0},
                      DragCase{"LinearClampedAtZero", 0, 1, -40, 0.1, 0.0},
                      DragCase{"FactorRight", 1, 1000, 40, 1, 1000 * std::pow(10.0, 0.1)},
                      DragCase{"FactorLeft", 1, 1000, -40, 1, 1000 / std::pow(10.0, 0.1)},
                      DragCase{"FactorClampedAtTop", 1, 19000, 400, 1, 20000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueBoxMathTest, FormatsWithThePrintfFormat) {
    // 3.25 is exact in binary, so one decimal is a true tie, and it goes to the even digit.
    EXPECT_EQ(FormatValue("%.01f", 3.25), "3.2");
    EXPECT_EQ(FormatValue("%.0f Hz", 1000), "1000 Hz");
    EXPECT_EQ(FormatValue("%.2f", -0.5), "-0.50");
}

struct KeyCase {
    const char* name;
    const char* text;
    int selStart;
    int selEnd;
    char32_t ch;
    bool accepted;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class NumEditKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumEditKeyTest, FiltersTheKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(NumEditAccepts(c.text, c.selStart, c.selEnd, c.ch), c.accepted);
}

// A minus passes only at the start and only if no minus survives outside the selection. A decimal
// mark is stricter: it is refused even when it would replace the selected one. Control codes such
// as 8 and 13 pass.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumEditKeyTest,
    ::testing::Values(
        KeyCase{"Digit", "12", 2, 2, U'7', true}, KeyCase{"Backspace", "12", 2, 2, 8, true},
        KeyCase{"Return", "12", 2, 2, 13, true}, KeyCase{"PasteShortcut", "12", 2, 2, 0x16, true},
        KeyCase{"Letter", "12", 2, 2, U'a', false}, KeyCase{"Space", "12", 2, 2, U' ', false},
        KeyCase{"Plus", "12", 0, 0, U'+', false}, KeyCase{"FirstPoint", "12", 2, 2, U'.', true},
        KeyCase{"FirstComma", "12", 1, 1, U',', true},
        KeyCase{"SecondPoint", "1.2", 3, 3, U'.', false},
        KeyCase{"CommaAfterPoint", "1.2", 3, 3, U',', false},
        KeyCase{"PointAfterComma", "1,2", 3, 3, U'.', false},
        KeyCase{"PointReplacingSelectedPoint", "1.2", 1, 2, U'.', false},
        KeyCase{"MinusAtStart", "12", 0, 0, U'-', true},
        KeyCase{"MinusInside", "12", 1, 1, U'-', false},
        KeyCase{"MinusBeforeMinus", "-12", 0, 0, U'-', false},
        KeyCase{"MinusOverWholeText", "-12", 0, 3, U'-', true},
        KeyCase{"MinusOverSelectedMinus", "-12", 0, 1, U'-', true},
        KeyCase{"MinusInEmptyText", "", 0, 0, U'-', true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueBoxMathTest, ReadsTheLongestLeadingNumberAsTheCLibraryDoes) {
    EXPECT_EQ(NumEditValue("12.5"), 12.5);
    // The key filter lets a comma through, but reading stops at it, so only the 1 counts.
    EXPECT_EQ(NumEditValue("1,5"), 1.0);
    EXPECT_EQ(NumEditValue("-3.25ms"), -3.25);
    EXPECT_EQ(NumEditValue(""), 0.0);
    EXPECT_EQ(NumEditValue("-"), 0.0);
    EXPECT_EQ(NumEditValue("."), 0.0);
    EXPECT_EQ(NumEditValue(" +7"), 7.0);
    EXPECT_EQ(NumEditValue("+-7"), 0.0);
    EXPECT_EQ(NumEditValue(".5"), 0.5);
}
