/*
 * Draws line, switch and dot figures into an in-memory image and compares single pixels, so edges,
 * corners and excluded end points are pinned exactly. Draw supplies a white image, PaintedBounds
 * finds what was painted on it, and Covers compares that with another rectangle. The last test
 * also shows a real window, invalidates each figure there and checks that the repainted region
 * contains the figure's pixels.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <memory>
#include <set>

#include "ControlTestSupport.h"
#include "controls/DotFigure.h"
#include "controls/LineFigure.h"
#include "controls/SwitchFigure.h"
#include "controls/SystemColors.h"

namespace {
// Also stands for an untouched pixel, so a figure with white outer parts would be measured too
// small.
constexpr ColorRef WHITE = 0xFFFFFF;
constexpr ColorRef BLACK = 0x000000;
constexpr ColorRef GREY = 0x808080;
constexpr ColorRef GREEN = 0x00FF00;

// The image must be large enough for the figure: anything outside is clipped and goes unseen by
// the checks.
QImage Draw(const CFigure& figure, int width = 260, int height = 260) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    figure.Draw(painter);
    return image;
}

// The smallest rectangle around every pixel that is not the white background.
PixelRect PaintedBounds(const QImage& image) {
    // Starts inside out so that the first painted pixel replaces all four sides: one pixel at (5,
    // 7) gives {5, 7, 6, 8}. An image with nothing painted returns this starting value, with left
    // at the width and right at 0.
    PixelRect bounds{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (ColorAt(image, x, y) == WHITE) continue;
            bounds = {std::min(bounds.left, x), std::min(bounds.top, y),
                      std::max(bounds.right, x + 1), std::max(bounds.bottom, y + 1)};
        }
    }
    return bounds;
}

bool Covers(const PixelRect& outer, const PixelRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

std::unique_ptr<CLineFigure> Line(int x1, int y1, int x2, int y2, ColorRef color,
                                  std::array<int, 8> strokes) {
    auto line = std::make_unique<CLineFigure>(x1, y1, x2, y2, 1, color, BLACK);
    // The eight numbers are x,y offsets in pairs: the first edge's start, the second edge's start,
    // then the two ends in the same order. {0, -1, 0, 1, 0, -1, 0, 1} puts one edge a row above
    // the line and the other a row below.
    line->SetEdgeStrokes(BLACK, strokes[0], strokes[1], strokes[2], strokes[3], strokes[4],
                         strokes[5], strokes[6], strokes[7]);
    return line;
}

TEST(LineFigureTest, AOnePixelLineWithStrokesAtPlusMinusOneCoversExactlyThreeRowsOrColumns) {
    const struct {
        const char* what;
        int x1, y1, x2, y2;
        std::array<int, 8> strokes;
        bool horizontal;
        std::set<int> covered;
    } cases[] = {
        {"horizontal", 10, 20, 40, 20, {0, -1, 0, 1, 0, -1, 0, 1}, true, {19, 20, 21}},
        {"horizontal, right to left",
         90,
         50,
         60,
         50,
         {0, -1, 0, 1, 0, -1, 0, 1},
         true,
         {49, 50, 51}},
        {"vertical", 30, 10, 30, 40, {-1, 0, 1, 0, -1, 0, 1, 0}, false, {29, 30, 31}},
    };
    for (const auto& c : cases) {
        const QImage image = Draw(*Line(c.x1, c.y1, c.x2, c.y2, GREEN, c.strokes));
        // Collecting every touched row or column catches a missing edge as well as a stray pixel,
        // whichever way the line runs.
        std::set<int> covered;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (ColorAt(image, x, y) != WHITE) covered.insert(c.horizontal ? y : x);
            }
        }
        EXPECT_EQ(covered, c.covered) << c.what;
        const int midX = (c.x1 + c.x2) / 2;
        const int midY = (c.y1 + c.y2) / 2;
        EXPECT_EQ(ColorAt(image, midX, midY), GREEN) << c.what;
        const QPoint across = c.horizontal ? QPoint(0, 1) : QPoint(1, 0);
        EXPECT_EQ(ColorAt(image, midX + across.x(), midY + across.y()), BLACK) << c.what;
        EXPECT_EQ(ColorAt(image, midX - across.x(), midY - across.y()), BLACK) << c.what;
    }
}

TEST(LineFigureTest, TheEndPixelIsLeftToTheNextLine) {
    const CLineFigure line(10, 20, 40, 20, 1, GREY, BLACK);
    const QImage image = Draw(line);
    EXPECT_EQ(ColorAt(image, 10, 20), GREY);
    EXPECT_EQ(ColorAt(image, 39, 20), GREY);
    EXPECT_EQ(ColorAt(image, 40, 20), WHITE);
    EXPECT_EQ(ColorAt(image, 9, 20), WHITE);
}

// A corner of the equaliser diagram: the right turn of the source selector's output.
TEST(LineFigureTest, SkewedStrokesCloseTheCornerOfTwoLines) {
    QImage image(260, 260, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The upper edge ends at (200 + 1, 124 - 1); as the end pixel is left out, it stops at 200.
    // The second line's outer edge starts at (201, 123) and fills the corner. The lower edge stops
    // at 199 in the same way, which leaves (200, 125) to the second line's green band.
    Line(151, 124, 200, 124, GREEN, {0, -1, 0, 1, 1, -1, 0, 1})->Draw(painter);
    Line(200, 124, 200, 167, GREEN, {-1, 1, 1, -1, -1, 1, 1, -1})->Draw(painter);
    painter.end();
    const struct {
        int x, y;
        ColorRef expected;
        const char* what;
    } samples[] = {
        {199, 124, GREEN, "band before the corner"}, {200, 124, GREEN, "corner"},
        {200, 125, GREEN, "band after the corner"},  {200, 123, BLACK, "outer edge, top"},
        {201, 123, BLACK, "outer corner"},           {201, 124, BLACK, "outer edge, right"},
        {199, 125, BLACK, "inner corner"},           {198, 126, WHITE, "inside the turn"},
        {202, 124, WHITE, "beyond the outer edge"},
    };
    for (const auto& s : samples) EXPECT_EQ(ColorAt(image, s.x, s.y), s.expected) << s.what;
}

TEST(SwitchFigureTest, PlacesItsCircleContactsAndLeverAroundTheCentre) {
    const CSwitchFigure left(100, 50, 1, GREEN);
    EXPECT_EQ(left.Bounds(), (PixelRect{95, 45, 106, 56}));
    EXPECT_EQ(left.ContactA(), (PixelRect{97, 48, 100, 51}));
    EXPECT_EQ(left.ContactB(), (PixelRect{101, 48, 104, 51}));
    EXPECT_EQ(left.ContactC(), (PixelRect{99, 51, 102, 54}));
    // The third argument picks the lever's side: 1 left, 0 right. On the right its columns 106 to
    // 109 lie wholly outside Bounds, so repainting Bounds alone would miss it.
    EXPECT_EQ(left.Lever(), (PixelRect{92, 50, 96, 51}));
    EXPECT_EQ(CSwitchFigure(100, 50, 0, GREEN).Lever(), (PixelRect{106, 50, 110, 51}));
}

TEST(SwitchFigureTest, DrawsTheFaceTheContactsInItsColourAndTheLever) {
    const CSwitchFigure figure(100, 50, 0, GREEN);
    const QImage image = Draw(figure);
    // Taken from the palette in force, since the button colour differs between desktops.
    const ColorRef face =
        ToColorRef(GetSystemColor(SystemColor::ButtonFace, QGuiApplication::palette()));
    EXPECT_EQ(ColorAt(image, 98, 49), GREEN) << "inside contact A";
    EXPECT_EQ(ColorAt(image, 102, 49), GREEN) << "inside contact B";
    EXPECT_EQ(ColorAt(image, 100, 52), GREEN) << "inside contact C";
    EXPECT_EQ(ColorAt(image, 103, 53), face) << "the circle's face";
    EXPECT_EQ(ColorAt(image, 95, 50), BLACK) << "circle outline";
    for (int x = 106; x < 110; ++x) EXPECT_EQ(ColorAt(image, x, 50), BLACK) << "lever " << x;
    EXPECT_EQ(ColorAt(image, 110, 50), WHITE) << "lever end excluded";
}

TEST(DotFigureTest, IsAFiveByFiveDotAroundItsPoint) {
    const CDotFigure dot(40, 30, GREEN);
    EXPECT_EQ(dot.GetPoint(), QPoint(40, 30));
    EXPECT_EQ(dot.Rect(), (PixelRect{38, 28, 43, 33}));
    const QImage image = Draw(dot);
    EXPECT_EQ(ColorAt(image, 40, 30), GREEN);
    EXPECT_EQ(ColorAt(image, 40, 28), BLACK);
    // Equality, not mere covering: the dot must reach all four sides of its rectangle and paint
    // nothing beyond it.
    EXPECT_EQ(PaintedBounds(image), dot.Rect());
}

// The host repaints what a figure invalidates; whatever Draw paints must lie inside it.
TEST(FigureTest, InvalidatingAFigureCoversEveryPixelItDraws) {
    std::vector<std::unique_ptr<CFigure>> figures;
    figures.push_back(std::make_unique<CSwitchFigure>(100, 50, 1, GREEN));
    figures.push_back(std::make_unique<CSwitchFigure>(100, 50, 0, GREEN));
    figures.push_back(std::make_unique<CDotFigure>(40, 30, GREEN));
    figures.push_back(Line(151, 124, 200, 124, GREEN, {0, -1, 0, 1, 1, -1, 0, 1}));
    figures.push_back(Line(200, 124, 200, 167, GREEN, {-1, 1, 1, -1, -1, 1, 1, -1}));
    figures.push_back(std::make_unique<CLineFigure>(20, 200, 60, 170, 3, GREY, BLACK));

    ShownHost host;
    // Qt sends no paint events to a window that is not exposed, so the loop below would have
    // nothing to measure.
    ASSERT_TRUE(host.exposed);
    PaintCounter counter(host.window);
    for (const auto& figure : figures) {
        // Paints still pending from the window or the previous figure must run before the region
        // is cleared, or they would count towards this figure and hide an area it failed to
        // invalidate.
        FlushPaints();
        counter.painted = QRegion();
        figure->Invalidate(host.window);
        FlushPaints();
        const QRect invalidated = counter.painted.boundingRect();
        const PixelRect drawn = PaintedBounds(Draw(*figure));
        EXPECT_TRUE(Covers(PixelRect::FromQRect(invalidated), drawn))
            << "drawn " << drawn.left << "," << drawn.top << "-" << drawn.right << ","
            << drawn.bottom << " invalidated " << invalidated.x() << "," << invalidated.y() << " "
            << invalidated.width() << "x" << invalidated.height();
    }
}
}  // namespace
