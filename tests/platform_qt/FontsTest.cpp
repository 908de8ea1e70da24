#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "platform/qt/DialogUnits.h"
#include "platform/qt/Fonts.h"

namespace {
struct FontCase {
    const char* face;
    QStringList installed;
    const char* expected;
};

TEST(FontsTest, ResolvesEachFaceToItselfOrItsStandIn) {
    const FontCase cases[] = {
        {"Arial", {"Arial", "Liberation Sans"}, "Arial"},
        {"Arial", {"DejaVu Sans", "liberation sans"}, "liberation sans"},
        {"Arial", {"DejaVu Sans"}, "sans-serif"},
        {"Tahoma", {"DejaVu Sans", "Liberation Sans"}, "Liberation Sans"},
        {"Tahoma", {"DejaVu Sans"}, "DejaVu Sans"},
        {"Tahoma", {}, "sans-serif"},
        {"Courier New", {"Courier", "Liberation Mono"}, "Liberation Mono"},
        {"Courier New", {"Courier"}, "Courier"},
        {"Courier New", {"DejaVu Sans Mono"}, "monospace"},
        {"LCD5X8H", {"LCD5X8H", "DejaVu Sans Mono"}, "LCD5X8H"},
        {"LCD5X8H", {"Liberation Mono"}, "monospace"},
        {"Verdana", {"Liberation Sans"}, "Verdana"},
    };
    for (const FontCase& c : cases) {
        EXPECT_EQ(ResolveFontFamily(c.face, c.installed), QString(c.expected))
            << c.face << " with " << c.installed.join(", ").toStdString();
    }
}

TEST(FontsTest, MakeFontKeepsThePixelHeightAndTheKindOfFace) {
    const QFont lcd = MakeFont("LCD5X8H", 12);
    EXPECT_EQ(lcd.pixelSize(), 12);
    EXPECT_EQ(lcd.styleHint(), QFont::TypeWriter);
    const QFont label = MakeFont("Tahoma", 11);
    EXPECT_EQ(label.pixelSize(), 11);
    EXPECT_EQ(label.styleHint(), QFont::SansSerif);
}
// The dialog rectangles are counted in units of the 8-point dialog face: a quarter of its
// average letter width and an eighth of its height. Text of that face fits them; a wider face
// (the toolkit's own default is about a fifth wider) spills out of every label.
TEST(FontsTest, DialogFontHasTheBaseUnitsTheDialogRectanglesCount) {
    const QFont dialog = DialogFont();
    const QSize base = DialogBaseUnits(dialog);
    EXPECT_EQ(base.width(), 6) << dialog.family().toStdString() << " " << dialog.pixelSize();
    EXPECT_LE(base.height(), 13);
    EXPECT_GE(base.height(), 11) << "not shrunk below what an 8-point face measures";
    // Four letters of average width in 6 units, one line in 8 units.
    EXPECT_EQ(DialogUnitsToPixelsX(4), base.width());
    EXPECT_GE(DialogUnitsToPixelsY(8), base.height());
}

// A positive font height is the height of the cell, ascent plus descent, not of the em.
TEST(FontsTest, ACellFontIsTheLargestWhoseCellFitsTheHeight) {
    for (const int cell : {13, 14, 20}) {
        QFont font = MakeCellFont("Arial", cell);
        EXPECT_LE(QFontMetrics(font).height(), cell) << cell;
        font.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(font).height(), cell) << cell;
    }
}

TEST(FontsTest, FitTextShrinksOnlyWhatDoesNotFit) {
    const QFont big = MakeCellFont("Arial", 14);
    const QSize button(16, 12);
    const QFont fitted = FitText(big, "Flat", button);
    const QFontMetrics metrics(fitted);
    EXPECT_LE(metrics.horizontalAdvance("Flat"), button.width());
    EXPECT_LE(metrics.height(), button.height());
    EXPECT_LT(fitted.pixelSize(), big.pixelSize());
    EXPECT_EQ(FitText(big, "Flat", QSize(200, 40)).pixelSize(), big.pixelSize());
}

TEST(FontsTest, WidgetsAreLaidOutInTheDialogFont) {
    EXPECT_EQ(QApplication::font().family(), DialogFont().family());
    EXPECT_EQ(QApplication::font().pixelSize(), DialogFont().pixelSize());
}
}  // namespace
