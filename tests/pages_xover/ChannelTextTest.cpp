// Text on the crossover channels' faces: the selected channel's name box keeps its dark-red
// face, the strips' labels their channel colours, and what is written on them can be read.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/strips/StripEdits.h"
#include "pages_xover/strips/TrellStripPaint.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/TextContrast.h"

namespace {
TEST(ChannelTextTest, ANameCanBeReadOnTheFaceOfEitherState) {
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
// The label boxes of the gain and limiter strips: for every channel colour, the darkest or
// lightest pixel of the caption stands out from the face by at least 4.5 : 1.
TEST(ChannelTextTest, AStripLabelCanBeReadOnEveryChannelColour) {
    const QRect box(0, 0, 60, 18);
    for (std::size_t c = 0; c < TRELL_CHANNEL_COLORS.size(); ++c) {
        const QColor face = ToQColor(TRELL_CHANNEL_COLORS[c]);
        QImage image(box.size(), QImage::Format_RGB32);
        image.fill(Qt::gray);
        {
            QPainter painter(&image);
            DrawStripLabelBox(painter, box, face, QStringLiteral("HH"), QPalette());
        }
        double best = 1.0;
        for (int y = 2; y < box.height() - 2; ++y) {
            for (int x = 2; x < box.width() - 2; ++x)
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), face));
        }
        EXPECT_GE(best, 4.5) << "channel " << c;
    }
}
}  // namespace
