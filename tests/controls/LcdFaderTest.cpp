/*
 * Checks the drawn fader faces and then an LCD fader inside a shown host window. Mouse events go
 * straight to the fader and are handled before the call returns; the changes they make arrive in
 * the host's list as messages carrying tenths of a decibel, which Sent turns into numbers.
 * SetValue changes the fader silently, so tests use it to set a starting point. The repeat timer
 * runs only when a test fires it.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "ControlTestSupport.h"
#include "ManualRepeatTimer.h"
#include "controls/ControlMessages.h"
#include "controls/FaderFaces.h"
#include "controls/LcdFader.h"

TEST(FaderFacesTest, FacesHaveTheirSizesAndMarksOnTheScaleRows) {
    struct Face {
        int id;
        int width;
        int height;
    };
    for (const Face& f : {Face{289, 23, 348}, Face{245, 23, 177}, Face{229, 23, 21}}) {
        const QImage image = FaderFace(f.id);
        EXPECT_EQ(image.size(), QSize(f.width, f.height)) << f.id;
        // The corner pixel has to become fully transparent, so that what lies behind a face shows
        // through there.
        EXPECT_EQ(KeyedTransparent(image).pixel(0, 0), qRgba(0, 0, 0, 0)) << f.id;
    }
    EXPECT_TRUE(FaderFace(230).isNull());
    const auto markAt = [](int id, int row) { return FaderFace(id).pixelColor(6, row); };
    const auto isRed = [](QColor c) { return c.red() > 150 && c.green() < 50 && c.blue() < 50; };
    const auto isBlue = [](QColor c) { return c.blue() > 150 && c.red() < 50 && c.green() < 50; };
    const auto isGreen = [](QColor c) { return c.green() > 120 && c.red() < 50 && c.blue() < 50; };
    // These rows are where LcdFaderValueToY and GainSliderValueToY put the same values, such as 18
    // for 15 dB; a face and its scale have to be changed together.
    EXPECT_TRUE(isRed(markAt(289, 18)));
    EXPECT_TRUE(isBlue(markAt(289, 58)));
    for (int row : {138, 258, 338}) EXPECT_TRUE(isGreen(markAt(289, row))) << row;
    EXPECT_TRUE(isRed(markAt(245, 17)));
    EXPECT_TRUE(isBlue(markAt(245, 33)));
    EXPECT_TRUE(isGreen(markAt(245, 161)));
    // The knob's grip line is on its middle row.
    EXPECT_EQ(FaderFace(229).pixelColor(11, 10), QColor(Qt::white));
}

// A fader of 30 x 372 in a host that records what it is sent; its timer is fired by hand.
// Arrows: down (1..12, 363..370), up (13..24, 363..370).
class LcdFaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.exposed);
        // The host window is the parent and deletes the fader, so there is no TearDown.
        fader = new CLcdFader(&host.window);
        fader->setGeometry(5, 5, 30, 372);
        auto owned = std::make_unique<ManualRepeatTimer>();
        timer = owned.get();
        fader->SetRepeatTimer(std::move(owned));
        fader->show();
        // Uses up the first paint, so that a PaintCounter made in a test counts only later ones.
        FlushPaints();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(type, at, fader->mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(fader, &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void MoveTo(QPoint at) { Mouse(QEvent::MouseMove, at); }
    void DoubleClick(QPoint at) {
        // Qt reports a double click as press, release, double click, release, so the fader first
        // sees an ordinary click.
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at);
        Release(at);
    }
    // The tenths sent with each UWM_FADER_CHANGED, in order; wParam is always 0.
    std::vector<LParam> Sent() const {
        std::vector<LParam> tenths;
        for (const auto& m : host.window.received) {
            EXPECT_EQ(m.message, UWM_FADER_CHANGED);
            EXPECT_EQ(m.wParam, 0u);
            tenths.push_back(m.lParam);
        }
        return tenths;
    }
    QPoint Knob() const { return {12, fader->KnobRow()}; }

    static inline const QPoint UP{18, 366};
    static inline const QPoint DOWN{6, 366};

    ShownHost host;
    CLcdFader* fader = nullptr;
    ManualRepeatTimer* timer = nullptr;
};

TEST_F(LcdFaderTest, AnArrowAtTheTopStillReportsAndRepeatsOnTheTestClock) {
    fader->SetValue(14.9);
    Press(UP);
    EXPECT_TRUE(fader->IsUpPressed());
    EXPECT_EQ(timer->starts, (std::vector<int>{1000}));
    // The press starts the timer with 1000 and each Fire steps, reports and restarts it with 25.
    // The value is already at the 15.0 limit, yet 150 is sent each time.
    timer->Fire();
    timer->Fire();
    Release(UP);
    timer->Fire();  // stopped: nothing more
    EXPECT_EQ(fader->GetValue(), 15.0);
    EXPECT_EQ(Sent(), (std::vector<LParam>{150, 150, 150}));
    EXPECT_EQ(timer->starts, (std::vector<int>{1000, 25, 25}));
    EXPECT_FALSE(fader->IsUpPressed());
}

TEST_F(LcdFaderTest, TheDownArrowStepsATenthAndReportsNegativeTenths) {
    Press(DOWN);
    timer->Fire();
    Release(DOWN);
    EXPECT_EQ(Sent(), (std::vector<LParam>{-1, -2}));
    EXPECT_NEAR(fader->GetValue(), -0.2, 1e-12);
}

TEST_F(LcdFaderTest, SetValueRoundsAndRepaintsOnlyOnAChangeWithoutReporting) {
    PaintCounter counter(*fader);
    // 0.04 rounds to the current 0.0, so nothing is repainted.
    fader->SetValue(0.04);
    FlushPaints();
    EXPECT_EQ(counter.paints, 0);
    fader->SetValue(-12.34);
    // Counted without FlushPaints, so the paint has to happen inside SetValue; a queued update
    // would still read 0.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(fader->GetValue(), -12.3);
    EXPECT_EQ(fader->KnobRow(), LcdFaderValueToY(-12.3));
    EXPECT_TRUE(host.window.received.empty());
}

TEST_F(LcdFaderTest, DragsTheKnobAlongTheScaleOnlyWhileInsideTheControl) {
    Press(Knob());  // at 0 dB, row 58
    MoveTo({12, 138});
    EXPECT_EQ(fader->GetValue(), -10.0);
    MoveTo({12, 18});
    EXPECT_EQ(fader->GetValue(), 15.0);
    MoveTo({12, 2});  // above +15: clamped
    EXPECT_EQ(fader->GetValue(), 15.0);
    MoveTo({40, 258});  // outside: ignored
    EXPECT_EQ(fader->GetValue(), 15.0);
    MoveTo({12, 258});
    EXPECT_EQ(fader->GetValue(), -40.0);
    Release({12, 258});
    MoveTo({12, 58});
    // The press and the outside move send nothing, the clamped move sends 150 again, and the move
    // after the release is ignored.
    EXPECT_EQ(Sent(), (std::vector<LParam>{-100, 150, 150, -400}));
}

TEST_F(LcdFaderTest, ADragKeepsTheOffsetOfThePressOnTheKnob) {
    Press({12, 62});  // four rows below the knob's centre
    // The offset is 62 - 58 = 4, so row 142 counts as 142 - 4 = 138, which is -10 dB.
    MoveTo({12, 142});
    EXPECT_EQ(fader->GetValue(), -10.0);
    Release({12, 142});
}

TEST_F(LcdFaderTest, ADoubleClickOnTheKnobSnapsToZeroOnlyNearTheMiddle) {
    struct Case {
        double value;
        double after;
    };
    for (const Case& c : {Case{5.9, 0.0}, Case{-5.9, 0.0}, Case{6.0, 6.0}, Case{-6.0, -6.0}}) {
        fader->SetValue(c.value);
        host.window.received.clear();
        DoubleClick(Knob());
        EXPECT_EQ(fader->GetValue(), c.after) << c.value;
        EXPECT_EQ(Sent().size(), c.after == 0.0 ? 1u : 0u) << c.value;
    }
}

TEST_F(LcdFaderTest, TheReadoutIsDrawnInTheColourOfTheSign) {
    const auto hasColor = [&](ColorRef color) {
        const QImage image = Grab(*fader);
        // Scans the readout rectangle {0, 348, 27, 362} without its outermost pixels. Both -0.3
        // and 0.3 show the digits 0 and 3, so only the colour tells them apart.
        for (int y = 349; y < 361; ++y) {
            for (int x = 1; x < 26; ++x) {
                if (ColorAt(image, x, y) == color) return true;
            }
        }
        return false;
    };
    fader->SetValue(-0.3);
    EXPECT_TRUE(hasColor(0x009600));
    EXPECT_FALSE(hasColor(0x000096));
    fader->SetValue(0.3);
    EXPECT_TRUE(hasColor(0x000096));
    fader->SetValue(0);
    EXPECT_TRUE(hasColor(0x960000));
}

TEST_F(LcdFaderTest, ADisabledFaderTakesNoClicksOrDrags) {
    // QWidget drops mouse events while disabled, even when they are sent to it directly.
    fader->setEnabled(false);
    Press(UP);
    Release(UP);
    Press(Knob());
    MoveTo({12, 138});
    Release({12, 138});
    EXPECT_EQ(fader->GetValue(), 0.0);
    EXPECT_TRUE(host.window.received.empty());
}
