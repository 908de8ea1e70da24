/*
 * Checks the drawn faces of the block toggles and then the CBitmapStatic control that shows them.
 * BitmapFace returns the on face for a name ending in U and the off face for one ending in D, and
 * a null image for names it does not know. The control fetches both faces when it is attached,
 * takes its size from the off face and derives a greyed face from it for the disabled state. The
 * control tests attach a toggle in a shown host window, then compare what it paints with the face
 * it should have used.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <map>

#include "ControlTestSupport.h"
#include "controls/BitmapStatic.h"
#include "controls/ControlFaces.h"
#include "controls/SystemColors.h"

namespace {
// The block toggles of the equaliser's block diagram.
const char* const TOGGLE_NAMES[] = {
    "IDB_EQ",     "IDB_P1", "IDB_P2", "IDB_P3",    "IDB_P4",     "IDB_P5",   "IDB_P6",
    "IDB_P7",     "IDB_P8", "IDB_P9", "IDB_P10",   "IDB_HP",     "IDB_LP",   "IDB_BASS",
    "IDB_TREBLE", "IDB_CL", "IDB_HL", "IDB_DELAY", "IDB_STEREO", "IDB_MUTE",
};

// QImage equality also compares the pixel format, so both sides are brought to RGB32 first. Two
// null images compare equal, so a test must rule out a missing face separately before it relies on
// this.
bool SameImage(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// The pixels sampled assume a two-pixel frame: (1, 1) and (w - 2, h - 2) lie on its inner ring,
// (2, 2) and (w - 3, h - 3) in opposite corners of the field. The null checks are assertions
// because sampling a missing image would be meaningless.
TEST(ControlFacesTest, EveryToggleHasAnOnAndAnOffFaceWithAFramedField) {
    for (const char* name : TOGGLE_NAMES) {
        const QImage on = BitmapFace(QString(name) + "U");
        const QImage off = BitmapFace(QString(name) + "D");
        ASSERT_FALSE(on.isNull()) << name;
        ASSERT_FALSE(off.isNull()) << name;
        EXPECT_EQ(on.size(), off.size()) << name;
        EXPECT_NE(ColorAt(on, 2, 2), ColorAt(off, 2, 2)) << name << ": the states look alike";
        for (const QImage* face : {&on, &off}) {
            const int w = face->width();
            const int h = face->height();
            // The field's colour at (2, 2) fills its corners; the frame differs from it.
            EXPECT_EQ(ColorAt(*face, w - 3, h - 3), ColorAt(*face, 2, 2)) << name;
            EXPECT_NE(ColorAt(*face, 1, 1), ColorAt(*face, 2, 2)) << name;
            EXPECT_NE(ColorAt(*face, w - 2, h - 2), ColorAt(*face, 2, 2)) << name;
        }
    }
    // A name needs exactly one known suffix: none, a wrong one and a doubled one all give a null
    // image, as do an unknown block and a number past the last one, P10.
    for (const char* missing : {"IDB_EQ", "IDB_EQX", "IDB_XU", "IDB_P11D", "IDB_EQUU", ""}) {
        EXPECT_TRUE(BitmapFace(missing).isNull()) << missing;
    }
}

// The control that uses these icons tells its two states apart by picture alone, so equal icons
// would hide the state. Identifier 304, just below the pair, shows that an unknown number yields a
// null image.
TEST(ControlFacesTest, LockIconsAreSixteenPixelsSquareAndDiffer) {
    const QImage locked = IconFace(305);
    const QImage unlocked = IconFace(306);
    ASSERT_EQ(locked.size(), QSize(16, 16));
    ASSERT_EQ(unlocked.size(), QSize(16, 16));
    EXPECT_FALSE(SameImage(locked, unlocked));
    EXPECT_TRUE(IconFace(304).isNull());
}

TEST(DisabledFaceTest, KeepsTheFrameFillsTheFieldAndEmbossesWhatStoodOut) {
    // 10 x 8: a two-pixel black frame around a white field with two marks.
    QImage off(10, 8, QImage::Format_RGB32);
    off.fill(Qt::black);
    // The field is what a two-pixel frame leaves of 10 x 8: columns 2 to 7 and rows 2 to 5.
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 8; ++x) off.setPixel(x, y, qRgb(255, 255, 255));
    }
    // Its shadow stays at (3, 3) and its highlight falls one pixel right and down, at (4, 4),
    // still inside the field.
    off.setPixel(3, 3, qRgb(255, 0, 0));
    off.setPixel(7, 4, qRgb(0, 0, 255));  // in the last column: no room for its highlight
    // None of these occurs in the source image, so a sampled colour shows which rule produced the
    // pixel.
    const QColor face(0xC0, 0xC0, 0xC0), light(0xFE, 0xFE, 0xFE), dark(0x40, 0x40, 0x40);

    const QImage disabled = BuildDisabledFace(off, face, light, dark);
    ASSERT_EQ(disabled.size(), off.size());
    // The last two rows belong together: the highlight of the mark at (7, 4) would fall on (8, 5),
    // which is frame, so it is left out and the frame stays black.
    const struct {
        int x, y;
        QColor expected;
        const char* what;
    } samples[] = {
        {0, 0, Qt::black, "frame"},
        {1, 6, Qt::black, "frame"},
        {9, 7, Qt::black, "frame"},
        {2, 2, face, "field"},
        {6, 5, face, "field"},
        {3, 3, dark, "mark in shadow"},
        {4, 4, light, "highlight below right"},
        {7, 4, dark, "mark in the last column"},
        {8, 5, Qt::black, "frame beside it"},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(ColorAt(disabled, s.x, s.y), ToColorRef(s.expected))
            << s.what << " at " << s.x << "," << s.y;
    }
}

class BitmapStaticTest : public ::testing::Test {
  protected:
    // A window that is not exposed gets no paint events, which would make the paint counts below
    // meaningless.
    void SetUp() override { ASSERT_TRUE(host.exposed); }

    // Attaches a toggle the way a host does. The face source must be set before
    // SubclassWithBitmaps, which fetches the faces through it. The result is kept in attached
    // rather than asserted, since one test expects a failure. Flushing at the end keeps the first
    // paints out of any PaintCounter installed afterwards.
    CBitmapStatic& Attach(const char* name, CBitmapStatic::FaceSource source = BitmapFace) {
        // Owned by the host window, which deletes it as its child.
        auto* toggle = new CBitmapStatic(&host.window);
        toggle->SetFaceSource(std::move(source));
        toggle->move(20, 20);
        toggle->show();
        attached = toggle->SubclassWithBitmaps(1021, name);
        FlushPaints();
        return *toggle;
    }

    ShownHost host;
    bool attached = false;
};

TEST_F(BitmapStaticTest, AttachingTakesTheOffFaceAndItsSize) {
    CBitmapStatic& toggle = Attach("IDB_EQ");
    ASSERT_TRUE(attached);
    const QImage off = BitmapFace("IDB_EQD");
    EXPECT_EQ(toggle.size(), off.size());
    EXPECT_EQ(toggle.GetState(), CBitmapStatic::STATE_OFF);
    EXPECT_FALSE(toggle.GetCheck());
    EXPECT_EQ(toggle.ControlId(), 1021);
    EXPECT_TRUE(SameImage(Grab(toggle), off));
    toggle.SetCheck(false);
    EXPECT_TRUE(SameImage(Grab(toggle), off));
    toggle.SetCheck(true);
    EXPECT_TRUE(SameImage(Grab(toggle), BitmapFace("IDB_EQU")));
}

// The off face is the one the control cannot do without. Although the source does deliver the on
// face, a failed attach must not leave the toggle half equipped.
TEST_F(BitmapStaticTest, WithoutItsOffFaceItKeepsNoFacesAndFails) {
    CBitmapStatic& toggle = Attach("IDB_EQ", [](const QString& name) {
        return name.endsWith('U') ? BitmapFace(name) : QImage();
    });
    EXPECT_FALSE(attached);
    EXPECT_TRUE(toggle.DisabledFace().isNull());
    toggle.SetCheck(true);
    EXPECT_TRUE(toggle.ShownFace().isNull()) << "the on face is dropped as well";
}

// A missing on face is tolerated, unlike a missing off face. The state still changes and there is
// merely nothing to show for it, so switching back brings the off face again.
TEST_F(BitmapStaticTest, WithoutItsOnFaceTheOnStateShowsNothing) {
    CBitmapStatic& toggle = Attach("IDB_EQ", [](const QString& name) {
        return name.endsWith('D') ? BitmapFace(name) : QImage();
    });
    ASSERT_TRUE(attached);
    toggle.SetCheck(true);
    EXPECT_TRUE(toggle.GetCheck());
    EXPECT_TRUE(toggle.ShownFace().isNull());
    toggle.SetCheck(false);
    EXPECT_TRUE(SameImage(toggle.ShownFace(), BitmapFace("IDB_EQD")));
}

// The steps run in order on one toggle, and paints is a running total: after the switch to on it
// stays at 1 through the two steps that change nothing. Zero is not a state and leaves the current
// one alone.
TEST_F(BitmapStaticTest, SetStateWithTheCurrentStateOrZeroChangesNothing) {
    CBitmapStatic& toggle = Attach("IDB_P1");
    PaintCounter counter(toggle);
    const struct {
        int state;
        int expectedState;
        int paints;
    } steps[] = {
        {CBitmapStatic::STATE_OFF, CBitmapStatic::STATE_OFF, 0},
        {0, CBitmapStatic::STATE_OFF, 0},
        {CBitmapStatic::STATE_ON, CBitmapStatic::STATE_ON, 1},
        {CBitmapStatic::STATE_ON, CBitmapStatic::STATE_ON, 1},
        {0, CBitmapStatic::STATE_ON, 1},
    };
    for (const auto& step : steps) {
        toggle.SetState(step.state);
        // Flushed after each step, because Qt merges pending updates and several changes would
        // otherwise count as one paint.
        FlushPaints();
        EXPECT_EQ(toggle.GetState(), step.expectedState) << step.state;
        EXPECT_EQ(counter.paints, step.paints) << step.state;
    }
}

TEST_F(BitmapStaticTest, APressFlipsTheStateBeforeTheHostHearsOfIt) {
    CBitmapStatic& toggle = Attach("IDB_HP");
    std::vector<bool> heard;
    // Reads the state inside the handler, since a check after the click could not tell whether the
    // flip came before or after the signal. The two left clicks give true, then false; the right
    // click adds no entry.
    QObject::connect(&toggle, &CBitmapStatic::Clicked, [&] { heard.push_back(toggle.GetCheck()); });
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, {5, 5});
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, {6, 5});
    QTest::mouseClick(&toggle, Qt::RightButton, {}, {6, 5});
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.GetCheck());
}

TEST_F(BitmapStaticTest, DisabledItShowsTheGreyedFaceInEitherState) {
    CBitmapStatic& toggle = Attach("IDB_DELAY");
    ASSERT_FALSE(toggle.DisabledFace().isNull());
    const QPalette& colors = toggle.palette();
    // Built from the off face and the toggle's own palette, so the comparison holds under any
    // desktop theme.
    const QImage greyed =
        BuildDisabledFace(BitmapFace("IDB_DELAYD"), GetSystemColor(SystemColor::ButtonFace, colors),
                          GetSystemColor(SystemColor::ButtonHighlight, colors),
                          GetSystemColor(SystemColor::ButtonShadow, colors));
    EXPECT_TRUE(SameImage(toggle.DisabledFace(), greyed));
    // If both pictures were the same, the checks below could not tell a disabled toggle from one
    // that is off.
    EXPECT_FALSE(SameImage(greyed, BitmapFace("IDB_DELAYD")));

    // The on state comes first: its greyed picture is made from the off face as well, so the state
    // cannot be read from a disabled toggle.
    for (const bool on : {true, false}) {
        toggle.SetCheck(on);
        toggle.setEnabled(false);
        EXPECT_TRUE(SameImage(Grab(toggle), greyed)) << on;
        toggle.setEnabled(true);
        EXPECT_TRUE(SameImage(Grab(toggle), BitmapFace(on ? "IDB_DELAYU" : "IDB_DELAYD"))) << on;
    }

    // Changing the state while disabled keeps the greyed face; enabling shows the new state.
    toggle.setEnabled(false);
    toggle.SetCheck(true);
    EXPECT_TRUE(SameImage(Grab(toggle), greyed));
    toggle.setEnabled(true);
    EXPECT_TRUE(SameImage(Grab(toggle), BitmapFace("IDB_DELAYU")));
}

// A flip without a signal would leave the host with an outdated state, so both are checked.
TEST_F(BitmapStaticTest, ADisabledToggleIgnoresPresses) {
    CBitmapStatic& toggle = Attach("IDB_MUTE");
    int heard = 0;
    QObject::connect(&toggle, &CBitmapStatic::Clicked, [&] { ++heard; });
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(toggle.GetCheck());
}
}  // namespace
