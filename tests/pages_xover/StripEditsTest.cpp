// The name boxes of the crossover channels: the selected channel's box keeps its dark-red
// face, and its name stays readable on it.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "pages_xover/StripEdits.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/TextContrast.h"

namespace {
TEST(StripEditsTest, ANameCanBeReadOnTheFaceOfEitherState) {
    QLineEdit edit;
    ConfigureStripEdit(edit);
    for (const bool selected : {true, false}) {
        ShowStripEditSelected(edit, selected);
        const QPalette palette = edit.palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor face = palette.color(group, QPalette::Base);
            const QColor text = palette.color(group, QPalette::Text);
            if (selected) {
                EXPECT_EQ(face, ToQColor(0x000078)) << "the selected face stays dark red";
            }
            EXPECT_GE(ContrastRatio(text, face), 4.5) << "selected " << selected;
        }
    }
}
}  // namespace
