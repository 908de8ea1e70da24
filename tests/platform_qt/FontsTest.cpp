#include <gtest/gtest.h>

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
}  // namespace
