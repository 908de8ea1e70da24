/*
 * Checks that a wanted text colour is kept where it contrasts enough with its face and gives way
 * to white in the tabled cases where it does not, and that the contrast ratio is symmetric with
 * the expected extremes.
 */
#include <gtest/gtest.h>

#include "platform/qt/TextContrast.h"

namespace {
struct ContrastCase {
    const char* name;
    QColor face;
    QColor wanted;
    QColor expected;
};

TEST(TextContrastTest, KeepsTheWantedColourOnlyWhereItCanBeRead) {
    const ContrastCase cases[] = {
        {"black on a light face", QColor(0, 255, 0), Qt::black, Qt::black},
        {"black on dark blue", QColor(0, 0, 255), Qt::black, Qt::white},
        {"black on dark green", QColor(0, 128, 64), Qt::black, Qt::white},
        {"red on dark red", QColor(120, 0, 0), QColor(255, 0, 0), Qt::white},
        {"yellow on black", Qt::black, QColor(255, 255, 0), QColor(255, 255, 0)},
        {"black on the button face", QColor(240, 240, 240), Qt::black, Qt::black},
        {"black on orange", QColor(255, 128, 0), Qt::black, Qt::black},
    };
    for (const ContrastCase& c : cases) {
        const QColor text = ReadableTextColor(c.face, c.wanted);
        EXPECT_EQ(text, c.expected) << c.name;
        // 4.5 is the WCAG minimum for normal text; red on dark red reaches only about 2.9.
        EXPECT_GE(ContrastRatio(text, c.face), 4.5) << c.name;
    }
}

TEST(TextContrastTest, RatioRunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::black), 1.0);
    // Relative luminance is 1 for white and 0 for black: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), ContrastRatio(Qt::black, Qt::white));
}
}  // namespace
