// Pixel mapping, hit boxes and the handle shapes as drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <ostream>

#include "graph/GraphMapping.h"
#include "graph/HandleShape.h"
#include "support/ParamName.h"

namespace {

// The origins have fractions on purpose, so truncating before or after adding them gives different
// pixels. The negative yscale makes higher levels smaller y values: 4 pixels up per dB, and 200
// pixels to the right per decade above 20 Hz.
GraphMapping TestMapping() {
    GraphMapping m;
    m.left = 10;
    m.top = 5;
    m.right = 610;
    m.bottom = 305;
    m.x0 = 10.5;
    m.xscale = 200.0;
    m.y0 = 100.25;
    m.yscale = -4.0;
    return m;
}

TEST(GraphMapping, TruncatesHandlesAndCurvePointsOnce) {
    const GraphMapping m = TestMapping();
    // 1 kHz: log10(50) * 200 = 339.79 -> 339, + 10.5 -> 349.
    EXPECT_EQ(m.HandleX(1000.0), 349);
    // Curve points truncate once: 339.79 + 10.5 = 350.29 -> 350.
    EXPECT_EQ(m.CurveX(340), 350);
    // -3 dB: 12 + 100.25 -> 112.
    EXPECT_EQ(m.HandleY(-3.0), 112);
    // |H| = 10 is 20 dB: trunc(-80) + 100.25 -> 20.
    EXPECT_EQ(m.CurveY(Complex(0.0, 10.0)), 20);
    // Going back from a pixel does not restore the value that was truncated: 349 - 10.5 = 338.5,
    // which is about 985 Hz and not 1000. Likewise y 112 gives (112 - 100.25) / -4 = -2.9375 dB
    // and not -3.
    EXPECT_NEAR(m.FrequencyAt(349), 20.0 * std::pow(10.0, 338.5 / 200.0), 1e-9);
    EXPECT_DOUBLE_EQ(m.LevelAt(112), -2.9375);
}

TEST(GraphMapping, KeepsNonFiniteValuesOutOfPixelArithmetic) {
    const GraphMapping m = TestMapping();
    // Converting a NaN or an out-of-range double to int is undefined in C++, so ToPixel maps NaN
    // to 0 and clamps the rest to the limit on either side.
    EXPECT_EQ(ToPixel(std::nan("")), 0);
    EXPECT_EQ(ToPixel(INFINITY), kPixelLimit);
    EXPECT_EQ(ToPixel(-1e300), -kPixelLimit);
    // The logarithm of 0 is minus infinity. Such a frequency counts as offset 0, which leaves the
    // origin: 10.5 becomes 10.
    EXPECT_EQ(m.HandleX(0.0), 10);
    EXPECT_EQ(m.HandleX(std::nan("")), 10);
    // A NaN level is placed as if it were -400 dB: 1600 + 100.25, far below the plot.
    EXPECT_EQ(m.HandleY(std::nan("")), ToPixel(-400.0 * -4.0 + 100.25));
    // A zero response lies far below the plot but is a pixel.
    EXPECT_GT(m.CurveY(Complex(0.0, 0.0)), m.bottom);
}

// Offsets are pixels from the handle's centre. Qt's y grows downwards, so a negative dy lies above
// it.
struct HitCase {
    const char* what;
    int dx;
    int dy;
    bool hit;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's text in a failure, not
// its raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.what; }

class HandleHitBox : public ::testing::TestWithParam<HitCase> {};

// On each axis the offset must satisfy -5 <= d < 5, a box of 10 by 10 pixels, so the edge cases
// pair -5 with 5 and -6 with 4.
TEST_P(HandleHitBox, LeftAndTopInsideRightAndBottomOutside) {
    const HitCase& c = GetParam();
    const QPoint handle(100, 50);
    EXPECT_EQ(HandleHit(handle, handle + QPoint(c.dx, c.dy)), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HandleHitBox,
    ::testing::Values(HitCase{"centre", 0, 0, true}, HitCase{"5 left", -5, 0, true},
                      HitCase{"5 above", 0, -5, true}, HitCase{"5 right", 5, 0, false},
                      HitCase{"5 below", 0, 5, false}, HitCase{"4 right 4 below", 4, 4, true},
                      HitCase{"6 left", -6, 0, false}),
    NameByWhat());

// Each row is seven characters, top row first, and '#' marks an outline pixel.
struct ShapeCase {
    const char* what;
    HandleShape shape;
    std::array<const char*, 7> rows;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class HandlePixels : public ::testing::TestWithParam<ShapeCase> {};

// Every pixel of a different colour, as under a curve or a grid line.
QRgb Ground(int x, int y) { return qRgb(0, 10 * x, 12 * y); }

// The handle is ORed into the picture: an outline pixel becomes its ground OR the colour, and
// every other pixel of the cell keeps its ground.
TEST_P(HandlePixels, OrTheGivenPatternIntoThePicture) {
    const ShapeCase& c = GetParam();
    // Format_RGB32 pixels read back with alpha 255, as qRgb makes them, so whole values can be
    // compared. The ground reaches 190 green and 228 blue at most, so no channel overflows.
    QImage image(20, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) image.setPixel(x, y, Ground(x, y));
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        DrawHandle(painter, c.shape, QColor(255, 0, 32), 10, 8);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The 7 by 7 cell starts three pixels left of and above the centre (10, 8), so it
            // covers x 7 to 13 and y 5 to 11. The range checks must come before the lookup, since
            // a negative row would become a huge index.
            const int row = y - 5;
            const int column = x - 7;
            const bool outline = row >= 0 && row < 7 && column >= 0 && column < 7 &&
                                 c.rows[static_cast<std::size_t>(row)][column] == '#';
            const QRgb ground = Ground(x, y);
            // In the square, pixel (7, 7) has ground (0, 70, 84) and becomes (255, 70, 116). Plain
            // overpainting would give (255, 0, 32).
            ASSERT_EQ(image.pixel(x, y), outline ? (ground | qRgb(255, 0, 32)) : ground)
                << "pixel " << x << "," << y;
        }
}

// The shield is the one shape that differs top to bottom, with two empty rows at the end, so it
// also catches a pattern drawn upside down.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HandlePixels,
    ::testing::Values(
        ShapeCase{"circle",
                  HandleShape::Circle,
                  {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}},
        ShapeCase{"diamond",
                  HandleShape::Diamond,
                  {"...#...", "..#.#..", ".#...#.", "#.....#", ".#...#.", "..#.#..", "...#..."}},
        ShapeCase{"square",
                  HandleShape::Square,
                  {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}},
        ShapeCase{"shield",
                  HandleShape::Shield,
                  {"#######", "#.....#", "#.....#", ".#...#.", "..###..", ".......", "......."}}),
    NameByWhat());

}  // namespace
