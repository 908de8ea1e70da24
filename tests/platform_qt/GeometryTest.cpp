/*
 * Checks the conversion of dialog units to pixels and of packed colour values to QColor. Both are
 * held against tables of worked cases, and the dialog-unit tests also sweep neighbouring
 * rectangles to show that rounding leaves neither gap nor overlap. The functions are called
 * directly, so no window or event loop is needed.
 */
#include <gtest/gtest.h>

#include "platform/qt/ColorRef.h"
#include "platform/qt/DialogUnits.h"

namespace {
struct UnitCase {
    int units;
    int x;  // round(1.5 units)
    int y;  // round(1.625 units)
};

TEST(DialogUnitsTest, ConvertsEachAxisWithHalvesAwayFromZero) {
    // Ties go away from zero on both sides: -1 gives -1.5 in x and becomes -2, -4 gives -6.5 in y
    // and becomes -7.
    const UnitCase cases[] = {
        {0, 0, 0},    {1, 2, 2},    {2, 3, 3},    {3, 5, 5},         {4, 6, 7},
        {7, 11, 11},  {8, 12, 13},  {12, 18, 20}, {14, 21, 23},      {100, 150, 163},
        {-1, -2, -2}, {-4, -6, -7}, {-3, -5, -5}, {683, 1025, 1110},
    };
    for (const UnitCase& c : cases) {
        EXPECT_EQ(DialogUnitsToPixelsX(c.units), c.x) << c.units;
        EXPECT_EQ(DialogUnitsToPixelsY(c.units), c.y) << c.units;
        EXPECT_EQ(DialogUnitsToPixels(QPoint(c.units, c.units)), QPoint(c.x, c.y)) << c.units;
    }
}

TEST(DialogUnitsTest, RectanglesConvertTheirEdges) {
    // 7, 7, 50 x 14: edges 10.5 -> 11, 11.375 -> 11, 85.5 -> 86, 34.125 -> 34.
    EXPECT_EQ(DialogRect(7, 7, 50, 14), QRect(QPoint(11, 11), QSize(75, 23)));
    EXPECT_EQ(DialogRect(0, 0, 0, 0), QRect(0, 0, 0, 0));
}

TEST(DialogUnitsTest, ControlsThatTouchInDialogUnitsTouchInPixels) {
    for (int start = 0; start < 40; ++start) {
        for (int size = 1; size < 20; ++size) {
            const QRect first = DialogRect(start, start, size, size);
            const QRect next = DialogRect(start + size, start + size, 5, 5);
            // With start 1 and size 1 the x edges are 1.5 -> 2 and 3 -> 3, so the width is 1.
            // Rounding the size by itself would give 2 and overlap the next control by a pixel.
            // left() + width() is used because QRect::right() lies one pixel less.
            ASSERT_EQ(first.left() + first.width(), next.left()) << start << " " << size;
            ASSERT_EQ(first.top() + first.height(), next.top()) << start << " " << size;
        }
    }
}

struct ColorCase {
    ColorRef ref;
    int red, green, blue;
};

TEST(ColorRefTest, ReadsRedFromTheLowByteAndIgnoresTheTopByte) {
    const ColorCase cases[] = {
        {0x000000FF, 0xFF, 0, 0},       {0x0000FF00, 0, 0xFF, 0},       {0x00FF0000, 0, 0, 0xFF},
        {0x0000A2CC, 0xCC, 0xA2, 0x00}, {0xFF563412, 0x12, 0x34, 0x56}, {0x00000000, 0, 0, 0},
    };
    for (const ColorCase& c : cases) {
        const QColor color = ToQColor(c.ref);
        EXPECT_EQ(color, QColor(c.red, c.green, c.blue)) << std::hex << c.ref;
        // Cases with a zero top byte count here: taken as alpha, it would make the colour
        // transparent.
        EXPECT_EQ(color.alpha(), 255);
    }
    EXPECT_EQ(MakeColorRef(0xCC, 0xA2, 0x00), 0x0000A2CCu);
    EXPECT_EQ(ToQColor(MakeColorRef(1, 2, 3)), QColor(1, 2, 3));
}
}  // namespace
