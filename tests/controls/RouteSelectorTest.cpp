/*
 * Checks the route selector in two parts: the plain functions for hit testing, the area to clear
 * and the line outlines, and then the widget driven by mouse, focus and painting. A press on a
 * point and a release on that same point make a choice, which reaches the host as a posted
 * message. The widget tests therefore deliver clicks directly and collect the messages afterwards.
 * Colours are the visible trace of the hover, press and focus state.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "ControlTestSupport.h"
#include "controls/ControlMessages.h"
#include "controls/RouteSelector.h"
#include "controls/RouteSelectorMath.h"
#include "controls/SystemColors.h"
#include "support/TestDeadline.h"

namespace {
// The box is not symmetric: it takes x - 5 to x + 4, ten pixels each way, and the same in y. For
// the point at 50 the columns 45 and 54 hit while 44 and 55 miss.
TEST(RouteSelectorMathTest, HitBoxesReachFivePixelsLeftAndUpAndFourRightAndDown) {
    const std::vector<QPoint> points{{50, 40}};
    const std::vector<std::uint8_t> enabled{1};
    const struct {
        QPoint at;
        bool hit;
    } cases[] = {
        {{50, 40}, true},  {{45, 35}, true},  {{54, 44}, true},  {{45, 44}, true},
        {{44, 40}, false}, {{55, 40}, false}, {{50, 34}, false}, {{50, 45}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteHitTest(points, enabled, c.at).has_value(), c.hit)
            << c.at.x() << "," << c.at.y();
    }
}

TEST(RouteSelectorMathTest, TheFirstEnabledPointInIndexOrderWins) {
    // Three points whose boxes overlap at (50, 40).
    const std::vector<QPoint> points{{48, 40}, {50, 42}, {52, 40}};
    // Index order decides, not distance: point 0 wins at (50, 40) as long as it is enabled, and a
    // disabled point lets the next one through.
    const struct {
        std::vector<std::uint8_t> enabled;
        std::optional<int> hit;
    } cases[] = {
        {{1, 1, 1}, 0}, {{0, 1, 1}, 1}, {{0, 0, 1}, 2}, {{0, 0, 0}, std::nullopt},
        {{1}, 0},  // flags missing for the later points: those count as disabled
    };
    for (const auto& c : cases) EXPECT_EQ(RouteHitTest(points, c.enabled, {50, 40}), c.hit);
}

// The minimum starts at 1000 and the maximum at 0, both are widened by the points and the origin,
// and two pixels are added on each side. An origin at x = 1200 leaves the minimum at 1000, giving
// 998 to 1202; one at -5 leaves the maximum at 0, giving -7 to 2.
TEST(RouteSelectorMathTest, ClearsAroundThePointsAndTheOriginBoundedByTheStartingExtremes) {
    const struct {
        const char* what;
        std::vector<QPoint> points;
        QPoint origin;
        PixelRect expected;
    } cases[] = {
        {"origin only", {}, {20, 30}, {18, 28, 22, 32}},
        {"equaliser source selector", {{139, 142}, {139, 106}}, {151, 124}, {137, 104, 153, 144}},
        {"origin beyond the starting minimum", {}, {1200, 5}, {998, 3, 1202, 7}},
        {"origin before the starting maximum", {}, {-5, -5}, {-7, -7, 2, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteClearArea(c.points, c.origin), c.expected) << c.what;
    }
}

// The black edges are copies of the line moved up and down, so a sloping line needs more distance.
// A dot of radius 2 spans five pixels, 8 to 12 around x = 10, with the right edge exclusive.
TEST(RouteSelectorMathTest, OutlinesLieOneRowOffOnALevelLineAndTwoOtherwise) {
    EXPECT_EQ(RouteOutlineOffset({209, 186}, {225, 186}), 1);
    EXPECT_EQ(RouteOutlineOffset({209, 167}, {225, 186}), 2);
    EXPECT_EQ(RouteDot({10, 20}, 2), (PixelRect{8, 18, 13, 23}));
}

constexpr ColorRef IDLE = CRouteSelector::IDLE_COLOR;
constexpr ColorRef HOVER = CRouteSelector::HOVER_COLOR;
constexpr ColorRef PRESSED = CRouteSelector::PRESSED_COLOR;
// Message number that marks the end of a collection in PostedSoFar; it must differ from any
// message the selector posts.
constexpr std::uint32_t MARKER = 0x7FFF;

// A selector at (10, 10) of the host, 100 x 80, with three points: 0 and 2 enabled, 1
// disabled, and the origin to their right.
class RouteSelectorTest : public ::testing::Test {
  protected:
    // AddPoint and SetOrigin take screen coordinates, so the selector gets its place before the
    // points are mapped. The host owns the selector as its parent, which is why the fixture keeps
    // a plain pointer and does not delete it.
    void SetUp() override {
        ASSERT_TRUE(host.exposed);
        selector = new CRouteSelector(&host.window);
        selector->setGeometry(10, 10, 100, 80);
        selector->show();
        for (const auto& [point, enabled] : POINTS) {
            selector->AddPoint(selector->mapToGlobal(point), enabled);
        }
        selector->SetOrigin(selector->mapToGlobal(ORIGIN));
        // Away from the selector: a move to where the cursor already is reports nothing.
        QTest::mouseMove(&host.window, {399, 399});
        FlushPaints();
    }

    void Move(QPoint at) { QTest::mouseMove(selector, at); }
    // Delivered at once, without running the event loop, so that a posted message waits.
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    // Qt reports the buttons still held after the event, so a release passes none while a press
    // passes the left button.
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, selector->mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(selector, &event);
    }
    // Only tells the selector that the cursor left; the real cursor stays where the last Move put
    // it.
    void Leave() {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(selector, &leave);
    }
    std::vector<ColorRef> Colors() const {
        std::vector<ColorRef> colors;
        for (int i = 0; i < selector->PointCount(); ++i) colors.push_back(selector->PointColor(i));
        return colors;
    }
    // Everything posted to the host before a marker posted now.
    std::vector<PostedMessage> PostedSoFar() {
        // Posted messages arrive in order, so once the marker is the last one received, everything
        // posted before it has arrived too. This also lets a test show that nothing was posted
        // without waiting out a fixed time. The marker is dropped and the list emptied, so the
        // next call starts afresh.
        host.window.Post(MARKER, 0, 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !host.window.received.empty() &&
                       host.window.received.back().message == MARKER;
            },
            TEST_DEADLINE_MS));
        std::vector<PostedMessage> posted(host.window.received.begin(),
                                          host.window.received.end() - 1);
        host.window.received.clear();
        return posted;
    }

    // Client coordinates of the selector; the order gives the indices that the tests use.
    static inline const std::pair<QPoint, bool> POINTS[] = {
        {{20, 20}, true}, {{20, 40}, false}, {{20, 60}, true}};
    static inline const QPoint ORIGIN{60, 20};

    ShownHost host;
    CRouteSelector* selector = nullptr;
};

// The points went in as screen coordinates and must come back as client ones. A selection of -1
// means that none is chosen.
TEST_F(RouteSelectorTest, KeepsItsPointsInClientCoordinates) {
    ASSERT_EQ(selector->PointCount(), 3);
    EXPECT_EQ(selector->Point(0), QPoint(20, 20));
    EXPECT_EQ(selector->Point(2), QPoint(20, 60));
    EXPECT_EQ(selector->Origin(), ORIGIN);
    EXPECT_EQ(selector->GetSelected(), -1);
    EXPECT_EQ(Colors(), (std::vector<ColorRef>{IDLE, IDLE, IDLE}));
}

// The cursor at (80, 70) is over the control but on no point, so it is entering the control that
// lights the enabled points.
TEST_F(RouteSelectorTest, EnabledPointsLightWhileTheCursorIsOverTheControl) {
    Move({80, 70});
    EXPECT_TRUE(selector->IsHovering());
    EXPECT_EQ(selector->CurrentColor(), HOVER);
    EXPECT_EQ(Colors(), (std::vector<ColorRef>{HOVER, IDLE, HOVER}));

    // Disabling does not recolour until the cursor next leaves or enters.
    selector->EnablePoint(2, false);
    EXPECT_EQ(selector->PointColor(2), HOVER);
    Leave();
    EXPECT_FALSE(selector->IsHovering());
    EXPECT_EQ(Colors(), (std::vector<ColorRef>{IDLE, IDLE, IDLE}));
    // One pixel away from the last position, because the cursor never really left and a move to
    // the same place would not be reported.
    Move({81, 70});
    EXPECT_EQ(Colors(), (std::vector<ColorRef>{HOVER, IDLE, IDLE}));
}

// Index 3 is the first one past the three points. Point 1 is looked at afterwards to show that the
// bad indices changed nothing and that a good one still works.
TEST_F(RouteSelectorTest, EnablePointIgnoresAnIndexOutsideThePoints) {
    for (const int index : {-1, 3, 100}) selector->EnablePoint(index, true);
    EXPECT_FALSE(selector->IsPointEnabled(1));
    selector->EnablePoint(1, true);
    EXPECT_TRUE(selector->IsPointEnabled(1));
}

// Press and release hit different pixels of the same box around (20, 60), which is still a click.
// The released point goes back to the hover colour because the cursor remains over the control.
TEST_F(RouteSelectorTest, AClickSelectsThePointAndPostsTheChoiceAfterwards) {
    Move({22, 58});
    Press({22, 58});
    EXPECT_EQ(selector->PointColor(2), PRESSED);
    Release({21, 61});
    EXPECT_EQ(selector->GetSelected(), 2);
    EXPECT_EQ(selector->PointColor(2), HOVER);
    // Posted, not sent: nothing has arrived while the release was handled.
    EXPECT_TRUE(host.window.received.empty());

    const std::vector<PostedMessage> posted = PostedSoFar();
    ASSERT_EQ(posted.size(), 1u);
    // The message carries the point's index in wParam and the selector in lParam, so a host can
    // tell several selectors apart.
    EXPECT_EQ(posted[0].message, UWM_ROUTE_SELECTED);
    EXPECT_EQ(posted[0].wParam, 2u);
    EXPECT_EQ(posted[0].lParam, reinterpret_cast<LParam>(selector));
}

// The final check also covers SetSelected: a selection made by code posts nothing to the host.
TEST_F(RouteSelectorTest, PressesThatChooseNothingLeaveColoursAndHostAlone) {
    selector->SetSelected(0);
    Move({80, 70});
    const std::vector<ColorRef> before = Colors();
    const struct {
        const char* what;
        QPoint at;
    } presses[] = {
        {"the selected point", {20, 20}},
        {"the disabled point", {20, 40}},
        {"no point", {80, 70}},
    };
    for (const auto& p : presses) {
        Press(p.at);
        EXPECT_FALSE(selector->IsPressed()) << p.what;
        EXPECT_EQ(Colors(), before) << p.what;
        Release(p.at);
        EXPECT_EQ(Colors(), before) << p.what;
    }
    EXPECT_EQ(selector->GetSelected(), 0);
    EXPECT_TRUE(PostedSoFar().empty());
}

// The choice needs both ends on one point. While the cursor is off the pressed point, that point
// falls back to the hover colour instead of staying pressed.
TEST_F(RouteSelectorTest, PressOnOnePointAndReleaseOnAnotherSelectsNothing) {
    Move({20, 20});
    Press({20, 20});
    Move({20, 60});
    EXPECT_EQ(selector->PointColor(0), HOVER) << "pressed point while the cursor is off it";
    Release({20, 60});
    EXPECT_EQ(selector->GetSelected(), -1);
    EXPECT_EQ(Colors(), (std::vector<ColorRef>{HOVER, IDLE, HOVER}));
    EXPECT_TRUE(PostedSoFar().empty());
}

// Hovering and pressing are separate states: leaving ends the first but not the second, so coming
// back to the point and releasing there still selects it and posts once.
TEST_F(RouteSelectorTest, APressOutlivesLeavingWhileTheButtonIsHeld) {
    Move({20, 60});
    Press({20, 60});
    Leave();
    EXPECT_FALSE(selector->IsHovering());
    EXPECT_TRUE(selector->IsPressed());
    Move({21, 59});
    EXPECT_EQ(selector->PointColor(2), PRESSED) << "over the pressed point again";
    Release({21, 59});
    EXPECT_EQ(selector->GetSelected(), 2);
    EXPECT_EQ(PostedSoFar().size(), 1u);
}

TEST_F(RouteSelectorTest, AReleaseOutsideTheControlEndsThePressWithoutAChoice) {
    Move({20, 60});
    Press({20, 60});
    Move({150, 60});  // outside: the button holds the mouse, so the control still hears it
    EXPECT_FALSE(selector->IsHovering());
    // The release must end the press even out here, or the next release over a point could count
    // as a click. With the cursor outside, the points go back to idle rather than hover.
    Release({150, 60});
    EXPECT_FALSE(selector->IsPressed());
    EXPECT_EQ(selector->GetSelected(), -1);
    EXPECT_EQ(Colors(), (std::vector<ColorRef>{IDLE, IDLE, IDLE}));
    EXPECT_TRUE(PostedSoFar().empty());
}

// Focus changes the current colour but does not repaint points already there, so three stay idle
// and only the one added now takes the hover colour.
TEST_F(RouteSelectorTest, FocusChangesTheColourOfPointsAddedLater) {
    selector->setFocusPolicy(Qt::StrongFocus);
    host.window.activateWindow();
    selector->setFocus();
    // Activation comes from the window system some time later, so the focus has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector->hasFocus(); }, TEST_DEADLINE_MS));
    EXPECT_EQ(selector->CurrentColor(), HOVER);
    selector->AddPoint(selector->mapToGlobal(QPoint(40, 70)), true);
    EXPECT_EQ(Colors(), (std::vector<ColorRef>{IDLE, IDLE, IDLE, HOVER}));
    selector->clearFocus();
    // The current colour falls back to idle only because SetUp moved the cursor away; over the
    // control it would still be hovering.
    EXPECT_EQ(selector->CurrentColor(), IDLE);
}

// Samples are taken at x = 40, midway between the points at 20 and the origin at 60, clear of the
// dots at both ends. The background comes from the selector's palette because it depends on the
// theme.
TEST_F(RouteSelectorTest, DrawsTheSelectedLineOutlinedInBlack) {
    const ColorRef face = ToColorRef(GetSystemColor(SystemColor::ButtonFace, selector->palette()));
    QImage image = Grab(*selector);
    EXPECT_EQ(ColorAt(image, 40, 20), face) << "no line while nothing is selected";
    EXPECT_EQ(ColorAt(image, 20, 20), IDLE) << "point";
    EXPECT_EQ(ColorAt(image, 60, 20), IDLE) << "origin";
    EXPECT_EQ(ColorAt(image, 20, 18), 0x000000u) << "point outline";

    // Point 0 shares the origin's row: a 3-pixel band with black edges one row off.
    selector->SetSelected(0);
    image = Grab(*selector);
    EXPECT_EQ(ColorAt(image, 40, 20), CRouteSelector::LINE_COLOR);
    EXPECT_EQ(ColorAt(image, 40, 19), 0x000000u);
    EXPECT_EQ(ColorAt(image, 40, 21), 0x000000u);
    EXPECT_EQ(ColorAt(image, 40, 23), face);

    // Point 2 lies lower, on a diagonal: the outlines lie two rows off.
    selector->SetSelected(2);
    selector->SetLineColor(0x00FF00);
    image = Grab(*selector);
    EXPECT_EQ(ColorAt(image, 40, 20), face) << "the old line is gone";
    EXPECT_EQ(ColorAt(image, 40, 40), 0x00FF00u) << "middle of (20,60)-(60,20)";
    EXPECT_EQ(ColorAt(image, 40, 38), 0x000000u);
    EXPECT_EQ(ColorAt(image, 40, 42), 0x000000u);
}
}  // namespace
