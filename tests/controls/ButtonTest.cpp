/*
 * Tests four push buttons by painting them in a shown host window and sampling the picture: one
 * filled from a global highlight colour, one with two colours of its own, one that reports right
 * presses and one that toggles between two icons. Make or MakeToggle creates the button as a child
 * of the host, the test sets its state, and Grab renders it. The highlight colour is shared by the
 * whole process, so the fixture puts it back after each test. Table-driven tests delete each
 * button before creating the next at the same place.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "ControlTestSupport.h"
#include "controls/ColorButton.h"
#include "controls/ControlFaces.h"
#include "controls/IconToggleButton.h"
#include "controls/StateButton.h"
#include "controls/SystemColors.h"
#include "controls/TrellRClickButton.h"
#include "platform/qt/TextContrast.h"

namespace {
// A ColorRef keeps red in its lowest byte and blue in its highest: PINK is red 0xFF, green 0x80,
// blue 0xC0.
constexpr ColorRef GREEN = 0x00FF00;
constexpr ColorRef PINK = 0xC080FF;
constexpr ColorRef RED = 0x0000FF;
constexpr ColorRef CHANNEL = 0x80FF00;

// The fill covers the face inside a 2-pixel margin; its corners show whether it is there.
struct FillSamples {
    ColorRef topLeft;
    ColorRef bottomRight;
    ColorRef outside;
};

// In the 60 x 24 button that Make creates, the fill runs from (2, 2) to (57, 21), and (1, 1) lies
// in the margin around it.
FillSamples SampleFill(QWidget& button) {
    const QImage image = Grab(button);
    return {ColorAt(image, 2, 2), ColorAt(image, image.width() - 3, image.height() - 3),
            ColorAt(image, 1, 1)};
}

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(host.exposed); }
    // Tests overwrite this global, and a leftover colour would change the outcome of whichever
    // test runs next.
    void TearDown() override { g_ButtonHighlightColor = GREEN; }

    // Works for button classes constructed from a text and a parent. The host window owns the
    // button, but a test may delete it earlier, as Qt then removes it from its parent.
    template <class Button>
    Button& Make(const QString& text = {}) {
        auto* button = new Button(text, &host.window);
        button->setGeometry(10, 10, 60, 24);
        button->show();
        return *button;
    }

    ShownHost host;
};

TEST_F(ButtonTest, AColourButtonIsFilledWithTheHighlightColourWhileCheckedAndEnabled) {
    const struct {
        bool checked;
        bool enabled;
        ColorRef highlight;
        // Compared with whether the sample equals the highlight, so one expectation serves both
        // the filled and the unfilled rows.
        bool filled;
    } cases[] = {
        {true, true, GREEN, true},
        {true, true, PINK, true},
        {false, true, GREEN, false},
        {true, false, GREEN, false},
    };
    for (const auto& c : cases) {
        g_ButtonHighlightColor = c.highlight;
        CColorButton& button = Make<CColorButton>();
        button.SetChecked(c.checked);
        button.setEnabled(c.enabled);
        const FillSamples samples = SampleFill(button);
        const std::string context =
            "checked " + std::to_string(c.checked) + " enabled " + std::to_string(c.enabled);
        EXPECT_EQ(samples.topLeft == c.highlight, c.filled) << context;
        EXPECT_EQ(samples.bottomRight == c.highlight, c.filled) << context;
        EXPECT_NE(samples.outside, c.highlight) << context << ": the frame stays";
        delete &button;
    }
}

// The highlight is a plain global, and changing it tells no button. A host that changes it must
// call update on its buttons, or they keep the old colour until something else repaints them.
TEST_F(ButtonTest, ChangingTheHighlightColourWaitsForTheHostToRepaint) {
    CColorButton& button = Make<CColorButton>("Eq");
    button.SetChecked(true);
    // Delivers the paints caused by showing and checking the button, so that the counter starts
    // from a settled picture.
    FlushPaints();
    PaintCounter counter(button);
    g_ButtonHighlightColor = PINK;
    FlushPaints();
    EXPECT_EQ(counter.paints, 0);
    button.update();
    FlushPaints();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(SampleFill(button).topLeft, PINK);
}

// Any nonzero state counts as set, -1 included. The choice picks the colour, 0 the first and 1 the
// second, and a disabled button shows neither.
TEST_F(ButtonTest, AStateButtonIsFilledWithTheColourOfItsChoiceWhileSet) {
    const struct {
        int state;
        int choice;
        bool enabled;
        // Without a value, the sample must match neither of the two colours.
        std::optional<ColorRef> fill;
    } cases[] = {
        {0, 0, true, std::nullopt}, {1, 0, true, GREEN},         {1, 1, true, RED},
        {-1, 1, true, RED},         {1, 1, false, std::nullopt}, {0, 1, false, std::nullopt},
    };
    for (const auto& c : cases) {
        CStateButton& button = Make<CStateButton>();
        button.SetFirstColor(GREEN);
        button.SetSecondColor(RED);
        button.SetState(c.state);
        button.SetColorChoice(c.choice);
        button.setEnabled(c.enabled);
        const FillSamples samples = SampleFill(button);
        const std::string context = "state " + std::to_string(c.state) + " choice " +
                                    std::to_string(c.choice) + " enabled " +
                                    std::to_string(c.enabled);
        if (c.fill) {
            EXPECT_EQ(samples.topLeft, *c.fill) << context;
            EXPECT_EQ(samples.bottomRight, *c.fill) << context;
        } else {
            EXPECT_NE(samples.topLeft, GREEN) << context;
            EXPECT_NE(samples.topLeft, RED) << context;
        }
        delete &button;
    }
}

// The caption on a lit face is written in a colour that can be read on it: the darkest or
// lightest pixel inside the fill stands out from the face by at least 4.5 : 1.
TEST_F(ButtonTest, ALitCaptionCanBeReadOnEveryFace) {
    // Light and dark faces together, because no fixed caption colour would do: by the WCAG formula
    // black on pure blue reaches about 2.4 : 1, and white on yellow about 1.1 : 1.
    const ColorRef faces[] = {GREEN, MakeColorRef(0, 0, 255), MakeColorRef(0, 128, 64),
                              MakeColorRef(255, 0, 128), MakeColorRef(255, 255, 0)};
    for (const ColorRef face : faces) {
        CStateButton& button = Make<CStateButton>("Gain");
        button.SetSecondColor(face);
        button.SetColorChoice(1);
        button.SetState(1);
        const QImage image = Grab(button);
        // A colour against itself gives 1, the lowest ratio there is. The scan starts one pixel
        // inside the fill, so neither the margin nor the frame can supply the contrast that the
        // caption has to provide.
        double best = 1.0;
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() - 3; ++x)
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), ToQColor(face)));
        }
        EXPECT_GE(best, 4.5) << "face " << std::hex << face;
        delete &button;
    }
}

// One button is set, with a colour chosen, and the other is left as created. Their pictures must
// match in every pixel, so no trace of the lit colour may remain once disabled.
TEST_F(ButtonTest, ADisabledButtonLooksTheSameWhateverItsState) {
    CStateButton& set = Make<CStateButton>("MUTE");
    set.SetState(1);
    set.SetColorChoice(1);
    set.SetSecondColor(CHANNEL);
    CStateButton& clear = Make<CStateButton>("MUTE");
    set.setEnabled(false);
    clear.setEnabled(false);
    const QImage disabled = Grab(set);
    EXPECT_EQ(disabled, Grab(clear));
    // Its caption is drawn: the picture differs from an empty disabled button's.
    CStateButton& empty = Make<CStateButton>();
    empty.setEnabled(false);
    EXPECT_NE(disabled, Grab(empty));
    // And from the same button enabled and unlit: the caption is greyed, not black.
    clear.setEnabled(true);
    EXPECT_NE(disabled, Grab(clear));
}

// Each row after the first changes a single condition: reports switched off, the left button, a
// disabled control. Any one of them is enough to suppress the report.
TEST_F(ButtonTest, ARightPressIsReportedAtOnceWithItsScreenPointWhileReportsAreOn) {
    const struct {
        int flag;
        Qt::MouseButton button;
        bool enabled;
        bool reported;
    } cases[] = {
        {1, Qt::RightButton, true, true},
        {0, Qt::RightButton, true, false},
        {1, Qt::LeftButton, true, false},
        {1, Qt::RightButton, false, false},
    };
    for (const auto& c : cases) {
        CTrellRClickButton& button = Make<CTrellRClickButton>("A");
        button.SetControlId(3);
        button.EnableRightClick(c.flag);
        button.setEnabled(c.enabled);
        std::vector<std::pair<int, QPoint>> reports;
        // The handler runs inside mousePress, which is why the list can be checked before the
        // release is sent.
        QObject::connect(&button, &CTrellRClickButton::RightClicked,
                         [&](int id, QPoint at) { reports.emplace_back(id, at); });
        const QPoint at(7, 9);
        QTest::mousePress(&button, c.button, {}, at);
        // Reported during the press itself, not later from the event loop.
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.flag << " " << c.button;
        if (c.reported) {
            EXPECT_EQ(reports[0].first, 3);
            // The signal carries screen coordinates, so the local point (7, 9) has to be mapped
            // through the button's position first.
            EXPECT_EQ(reports[0].second, button.mapToGlobal(at));
        }
        QTest::mouseRelease(&button, c.button, {}, at);
        delete &button;
    }
}

// Unlike the icon toggle, this button does not flip itself. The host has to answer the click with
// SetState, or the fill stays as it was.
TEST_F(ButtonTest, AStateButtonClickReachesTheHostWithoutChangingItsState) {
    CStateButton& button = Make<CStateButton>("Delay");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.GetState(), 0);
}

class IconToggleTest : public ButtonTest {
  protected:
    // Separate from Make because this button takes no text, and sized to exactly one 16 x 16 icon.
    CIconToggleButton& MakeToggle() {
        auto* toggle = new CIconToggleButton(&host.window);
        toggle->setGeometry(10, 10, 16, 16);
        toggle->show();
        return *toggle;
    }

    // An icon over the button face, as the toggle shows it.
    QImage OnFace(const QImage& icon, const QWidget& widget) const {
        // The face colour is laid down first and the icon drawn over it, so transparent icon
        // pixels take the widget's own palette colour, as they must on the button.
        QImage expected(16, 16, QImage::Format_RGB32);
        expected.fill(GetSystemColor(SystemColor::ButtonFace, widget.palette()));
        QPainter painter(&expected);
        painter.drawImage(0, 0, icon);
        return expected;
    }
};

// The first icon, 305, belongs to state 1 and the second, 306, to state 0. Set to 1 beforehand,
// the toggle goes to 0 and back to 1 with the two clicks; the handler must already see the new
// state each time, and the picture ends on 305 again.
TEST_F(IconToggleTest, ShowsTheIconOfItsStateAndFlipsBeforeTheHostHears) {
    CIconToggleButton& toggle = MakeToggle();
    ASSERT_TRUE(toggle.SubclassWithIcons(1288, 305, 306));
    EXPECT_EQ(toggle.ControlId(), 1288);
    EXPECT_EQ(Grab(toggle), OnFace(IconFace(306), toggle));
    toggle.SetState(1);
    EXPECT_EQ(Grab(toggle), OnFace(IconFace(305), toggle));

    std::vector<int> heard;
    QObject::connect(&toggle, &CIconToggleButton::Clicked,
                     [&] { heard.push_back(toggle.GetState()); });
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, {8, 8});
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, {9, 8});
    EXPECT_EQ(heard, (std::vector<int>{0, 1}));
    EXPECT_EQ(Grab(toggle), OnFace(IconFace(305), toggle));
}

TEST_F(IconToggleTest, FailsWhenAnIconIsMissingAndScalesOthersToSixteen) {
    CIconToggleButton& toggle = MakeToggle();
    // One missing icon is enough to fail, even though 305 exists.
    EXPECT_FALSE(toggle.SubclassWithIcons(7, 305, 999));
    // Answers any identifier with the same 32 x 32 picture, so the 1 and 2 passed to LoadIcons
    // below both resolve.
    toggle.SetIconSource([](int) {
        QImage big(32, 32, QImage::Format_ARGB32);
        big.fill(Qt::red);
        return big;
    });
    ASSERT_TRUE(toggle.LoadIcons(1, 2));
    const QImage shown = Grab(toggle);
    EXPECT_EQ(ColorAt(shown, 15, 15), 0x0000FFu) << "the whole 16 x 16 area carries the icon";
}

}  // namespace
