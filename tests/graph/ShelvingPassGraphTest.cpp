// Shelving and pass-filter curves: drags and their ranges, glide steps, menus, accuracy.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>

#include "CurveTestSupport.h"
#include "graph/CurveMenus.h"
#include "graph/PassFilterGraph.h"
#include "graph/ResponseMath.h"
#include "graph/ShelvingGraph.h"
#include "model/PassFilterDesign.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "pages_eq/curves/EQCurvePorts.h"
#include "pages_xover/curves/TrellCurvePorts.h"
#include "support/ParamName.h"

namespace {

// The families' pass-filter ports, as their response graphs are given them.
const EQPassFilterPort kEQFilter;
const TrellPassFilterPort kTrellFilter;

// The mapping and the owner are declared ahead of the curve because its initializer takes their
// addresses, and members are built in declaration order.
class ShelvingGraphTest : public ::testing::Test {
  protected:
    // Leaves the curve bound to the recording block and updated once, so its targets start from
    // the block's own values and the list of sends holds what the test itself causes.
    void SetUp() override {
        bass.Init();
        bass.SetFunction(&function);  // no engine: binding requests nothing
        bass.Update();
    }
    GraphMapping mapping = PlotMapping();
    QWidget owner;
    CHf_BassGraph bass{&owner, &mapping, nullptr};
    RecordingBass function;
};

// Each step starts from the value before it: 500 / 1.25 = 400 Hz and 3 - 3 = 0 dB. A step that
// would pass the target lands on it instead: 104.8576 / 1.25 is about 83.9, below 100, so 100 is
// sent, and -9 dB goes to -10 rather than -12. The two values arrive independently, so the gain
// waits at -10 while the frequency goes on.
TEST_F(ShelvingGraphTest, GlideStepsTowardTheTarget) {
    // From the block's 500 Hz, +3 dB: frequency by 1.25, gain by 3 dB, each step sent.
    bass.SetTargets({100.0, -10.0, 2});
    bass.Glide();
    const std::vector<ShelfSend> expected = {
        {400.0, 0.0, 2},    {320.0, -3.0, 2},    {256.0, -6.0, 2},     {204.8, -9.0, 2},
        {163.84, -10.0, 2}, {131.072, -10.0, 2}, {104.8576, -10.0, 2}, {100.0, -10.0, 2}};
    ASSERT_EQ(function.sends.size(), expected.size());
    // Repeated division by 1.25 may leave rounding in the frequencies, hence the tolerance. The
    // gains move in whole decibels, which a double holds exactly.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(function.sends[i].frequency, expected[i].frequency, 1e-9) << i;
        EXPECT_DOUBLE_EQ(function.sends[i].gain, expected[i].gain) << i;
        EXPECT_EQ(function.sends[i].order, expected[i].order) << i;
    }
}

// A NaN compares unequal even to itself, so a glide that ran until the target was met would loop
// forever. The step count is the only thing that can end it here.
TEST_F(ShelvingGraphTest, AGlideToAnUnreachableTargetEndsWithinItsBound) {
    bass.SetTargets({std::nan(""), 0.0, 2});  // never equal to anything
    bass.Glide();
    EXPECT_LE(function.sends.size(), static_cast<std::size_t>(CHf_Graph::kMaxGlideSteps));
    // The NaN must not reach the plot either: the points stay within the pixel limit whatever the
    // glide ended on.
    for (const QPoint& p : bass.GetPoints()) ASSERT_LE(std::abs(p.y()), kPixelLimit);
}

// The moves lie far outside the plot, so the targets show the limits themselves: 20 to 20000 Hz
// and -40 to 15 dB. Downward on the screen is towards lower gain.
TEST_F(ShelvingGraphTest, DragStopsAtTheRangeEdges) {
    ASSERT_TRUE(bass.OnLButtonDown(0, bass.HandlePoint()));
    EXPECT_TRUE(bass.HasSnapshot());
    EXPECT_TRUE(bass.OnMouseMove(0, QPoint(-500, 2000)));
    EXPECT_DOUBLE_EQ(bass.GetTargets().frequency, 20.0);
    EXPECT_DOUBLE_EQ(bass.GetTargets().gain, -40.0);
    // Shift keeps the frequency, control the gain.
    bass.OnMouseMove(MK_SHIFT, QPoint(300, -2000));
    EXPECT_DOUBLE_EQ(bass.GetTargets().frequency, 20.0);
    EXPECT_DOUBLE_EQ(bass.GetTargets().gain, 15.0);
    // The point's y of 100 would stand for some other gain, so the unchanged 15 dB shows that
    // control held it while the frequency ran to its upper limit.
    bass.OnMouseMove(MK_CONTROL, QPoint(5000, 100));
    EXPECT_DOUBLE_EQ(bass.GetTargets().frequency, 20000.0);
    EXPECT_DOUBLE_EQ(bass.GetTargets().gain, 15.0);
    // No device: the snapshot is dropped, the drag ends.
    EXPECT_TRUE(bass.OnLButtonUp(0, QPoint()));
    EXPECT_FALSE(bass.IsDragging());
    // A second release finds no drag in progress and reports the event as not handled.
    EXPECT_FALSE(bass.OnLButtonUp(0, QPoint()));
}

// The clicks go exactly to the handle's position, so the refusal comes from its being hidden and
// not from a miss.
TEST_F(ShelvingGraphTest, HiddenHandleIgnoresTheMouse) {
    bass.SetHandleVisible(false);
    EXPECT_FALSE(bass.OnLButtonDown(0, bass.HandlePoint()));
    EXPECT_FALSE(bass.OnRButtonDown(0, bass.HandlePoint(), {}));
}

TEST_F(ShelvingGraphTest, MenuMarksTheOrderAndSendsTheChoiceToTheWindow) {
    MenuEntries shown;
    // The runner takes the place of the popup: it keeps the entries for the checks below and
    // returns 32950 as the user's pick. The callback given to the click then receives that id,
    // while the check mark seen in the menu belongs to the order in force before the pick.
    bass.SetMenuRunner([&](const MenuEntries& menu, QPoint) {
        shown = menu;
        return 32950;
    });
    int received = 0;
    EXPECT_TRUE(bass.OnRButtonDown(0, bass.HandlePoint(), [&](int id) { received = id; }));
    ASSERT_NE(FindMenuItem(shown, 32951), nullptr);
    EXPECT_TRUE(FindMenuItem(shown, 32951)->checked);
    EXPECT_FALSE(FindMenuItem(shown, 32950)->checked);
    EXPECT_EQ(received, 32950);
    // Twenty pixels to the right of the handle is a miss, so the click is left unhandled.
    EXPECT_FALSE(bass.OnRButtonDown(0, bass.HandlePoint() + QPoint(20, 0), {}));
}

// The first argument picks the filter family and the second the order, at 6 dB for each order:
// order 6 marks "36dB", the third of the four Linkwitz-Riley slopes, and order 3 marks Bessel 18
// dB. The Q menu is instead matched by the value itself.
TEST(CurveMenus, MarkTheCurrentTypeAndSlope) {
    const MenuEntries crossover = CrossoverFilterMenu(2, 6);
    const MenuEntry* lr = FindMenuText(crossover, "Linkwitz-Riley");
    ASSERT_NE(lr, nullptr);
    ASSERT_EQ(lr->entries.size(), 4u);
    EXPECT_EQ(lr->entries[2].text, "36dB");
    EXPECT_EQ(lr->entries[2].id, 32895);
    EXPECT_TRUE(lr->entries[2].checked);
    EXPECT_TRUE(FindMenuItem(HighPassMenu(1, 3), 32797)->checked);  // Bessel 18dB
    EXPECT_TRUE(FindMenuItem(LowPassMenu(2, 4), 32791)->checked);   // Linkwitz-Riley 24dB
    EXPECT_TRUE(FindMenuItem(TrebleMenu(1), 32952)->checked);
    EXPECT_TRUE(FindMenuItem(EqualiserQMenu(3.5), 32803)->checked);
    EXPECT_EQ(FindMenuItem(EqualiserQMenu(3.5), 32803)->text, "3.5");
}

// Both ranges span a factor of 128, or seven octaves: 30 * 128 = 3840 for the high pass and 150 *
// 128 = 19200 for the low pass. The moves pass y = 0, yet the handle stays at the height of -3 dB,
// since only the frequency follows the mouse.
TEST(PassFilterGraph, DragKeepsToTheRangeOnTheMinusThreeLine) {
    GraphMapping mapping = PlotMapping();
    QWidget owner;
    CHf_HPGraph hp(kEQFilter, &owner, &mapping, nullptr);
    CHighPassFunction function;
    hp.Init();
    hp.SetFunction(&function);
    hp.Update();
    ASSERT_TRUE(hp.OnLButtonDown(0, hp.HandlePoint()));
    EXPECT_EQ(hp.HandlePoint().y(), mapping.HandleY(-3.0));
    hp.OnMouseMove(0, QPoint(-100, 0));
    EXPECT_DOUBLE_EQ(hp.GetTargets().frequency, 30.0);
    hp.OnMouseMove(0, QPoint(5000, 0));
    EXPECT_DOUBLE_EQ(hp.GetTargets().frequency, 3840.0);
    EXPECT_EQ(hp.HandlePoint().y(), mapping.HandleY(-3.0));

    CHf_LPGraph lp(kEQFilter, &owner, &mapping, nullptr);
    CLowPassFunction low;
    lp.Init();
    lp.SetFunction(&low);
    lp.Update();
    ASSERT_TRUE(lp.OnLButtonDown(0, lp.HandlePoint()));
    lp.OnMouseMove(0, QPoint(-100, 0));
    EXPECT_DOUBLE_EQ(lp.GetTargets().frequency, 150.0);
    lp.OnMouseMove(0, QPoint(5000, 0));
    EXPECT_DOUBLE_EQ(lp.GetTargets().frequency, 19200.0);
}

// The block never reports the 100.5 Hz asked for, so waiting for equality with the target would
// send 101 again and again. The glide has to stop once a step no longer brings the block nearer.
TEST(PassFilterGraph, ARoundingFunctionEndsTheGlide) {
    GraphMapping mapping = PlotMapping();
    CHf_HPGraph hp(kEQFilter, nullptr, &mapping, nullptr);
    RoundingHighPass function;
    hp.Init();
    hp.SetFunction(&function);
    hp.Update();
    hp.SetTargets({4, 0, 100.5});  // the block keeps 101 Hz
    hp.Glide();
    EXPECT_LE(function.sends.size(), 2u);
    EXPECT_DOUBLE_EQ(function.sends.back(), 101.0);
}

TEST(PassFilterGraph, ChangingOnlyTheSlopeSendsOnce) {
    GraphMapping mapping = PlotMapping();
    CHf_HPGraph hp(kEQFilter, nullptr, &mapping, nullptr);
    RoundingHighPass function;
    hp.Init();
    hp.SetFunction(&function);
    hp.Update();
    // Starting from a copy of the current targets keeps the frequency equal to the block's, so
    // there is no distance to glide and a single send carries the new slope.
    CHf_PassFilterGraph::Targets targets = hp.GetTargets();
    targets.slope = 2;
    hp.SetTargets(targets);
    hp.Glide();
    EXPECT_EQ(function.sends.size(), 1u);
}

TEST(PassFilterGraph, CrossoverCurveHidesItsHandle) {
    GraphMapping mapping = PlotMapping();
    QWidget owner;
    CHf_TrellHPGraph hp(kTrellFilter, &owner, &mapping, nullptr);
    CTrellHighPassFunction function;
    hp.Init();
    hp.SetFunction(&function);
    hp.Update();
    // Hidden is the state this curve has straight after binding and updating; nothing in the test
    // has switched the handle off.
    EXPECT_FALSE(hp.IsHandleVisible());
    EXPECT_FALSE(hp.OnLButtonDown(0, hp.HandlePoint()));
    EXPECT_FALSE(hp.OnRButtonDown(0, hp.HandlePoint(), {}));
    hp.SetHandleVisible(true);
    // Visible, it reacts to the mouse but still draws no handle.
    QImage image(640, 320, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope destroys the painter before the image's pixels are read.
        QPainter painter(&image);
        hp.Draw(painter);
    }
    const QPoint handle = hp.HandlePoint();
    const QColor colour(128, 128, 255);
    int lit = 0;
    // Looks at the 7 by 7 pixels around the handle's position. A drawn handle would light a good
    // part of these 49, whereas a curve crossing them stays under seven.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (image.pixelColor(handle + QPoint(dx, dy)) == colour) ++lit;
    EXPECT_LT(lit, 7);  // only the curve may pass through the cell
    EXPECT_TRUE(hp.OnLButtonDown(0, hp.HandlePoint()));
}

// The drawn response against the same design evaluated section by section in long double.
struct PassCase {
    const char* what;
    bool crossover;
    bool high;
    int type;
    int order;
    double frequency;
};

// GoogleTest finds this overload by the argument's type and prints the case's text instead of its
// raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.what; }

class PassAccuracy : public ::testing::TestWithParam<PassCase> {};

// Evaluates one second-order section on the unit circle at a 48 kHz sampling rate. The leading
// denominator coefficient is taken as 1, so a[0] is not read and the section must be normalised.
// At 12000 Hz the angle is -pi/2, which makes z1 = -i and z2 = -1.
std::complex<long double> LongBiquad(const SectionCoefficients& b, const SectionCoefficients& a,
                                     double f) {
    const long double w = -2.0L * std::numbers::pi_v<long double> * f / 48000.0L;
    const std::complex<long double> z1 = std::polar(1.0L, w);
    const std::complex<long double> z2 = std::polar(1.0L, 2.0L * w);
    return ((long double)b[0] + (long double)b[1] * z1 + (long double)b[2] * z2) /
           (1.0L + (long double)a[1] * z1 + (long double)a[2] * z2);
}

TEST_P(PassAccuracy, WithinAThousandthOfADecibel) {
    const PassCase& c = GetParam();
    GraphMapping mapping = PlotMapping();
    const PassKind kind = c.high ? PassKind::HighPass : PassKind::LowPass;
    std::vector<SectionCoefficients> bs;
    std::vector<SectionCoefficients> as;
    ResponseArray drawn;
    if (c.crossover) {
        CTrellHighPassFunction hpFunction;
        CTrellLowPassFunction lpFunction;
        // The two arms have different derived types, so one is cast to the base to give the
        // conditional a common type. The result is a reference to an object of this block, not a
        // copy.
        CTrellPassFilterFunction& function =
            c.high ? static_cast<CTrellPassFilterFunction&>(hpFunction) : lpFunction;
        function.SetParams(c.type, c.order, c.frequency);
        CHf_TrellHPGraph hp(kTrellFilter, nullptr, &mapping, nullptr);
        CHf_TrellLPGraph lp(kTrellFilter, nullptr, &mapping, nullptr);
        CHf_PassFilterGraph& curve = c.high ? static_cast<CHf_PassFilterGraph&>(hp) : lp;
        curve.Init();
        curve.SetFunction(&function);
        curve.Update();
        // The response is kept outside the branch, because the curve it came from is destroyed at
        // the branch's end.
        drawn = curve.GetResponse();
        const TrellPassSections sections =
            DesignTrellPassFilter(kind, c.type, c.order, c.frequency);
        // Copying the sections into vectors gives both families the same shape, whatever their
        // section count, so one loop can check them.
        bs.assign(sections.b.begin(), sections.b.end());
        as.assign(sections.a.begin(), sections.a.end());
    } else {
        CHighPassFunction hpFunction;
        CLowPassFunction lpFunction;
        CPassFilterFunction& function =
            c.high ? static_cast<CPassFilterFunction&>(hpFunction) : lpFunction;
        function.SetParams(c.type, c.order, c.frequency);
        CHf_HPGraph hp(kEQFilter, nullptr, &mapping, nullptr);
        CHf_LPGraph lp(kEQFilter, nullptr, &mapping, nullptr);
        CHf_PassFilterGraph& curve = c.high ? static_cast<CHf_PassFilterGraph&>(hp) : lp;
        curve.Init();
        curve.SetFunction(&function);
        curve.Update();
        drawn = curve.GetResponse();
        const PassFilterSections sections = DesignPassFilter(kind, c.type, c.order, c.frequency);
        bs.assign(sections.b.begin(), sections.b.end());
        as.assign(sections.a.begin(), sections.a.end());
    }
    const ResponseTables& tables = GetResponseTables();
    for (std::size_t k = 0; k < kResponsePoints; ++k) {
        // Sections in series multiply, so the product starts at 1 and takes in one section at a
        // time.
        std::complex<long double> reference = 1.0L;
        for (std::size_t s = 0; s < bs.size(); ++s)
            reference *= LongBiquad(bs[s], as[s], tables.frequency[k]);
        const double level = static_cast<double>(20.0L * std::log10(std::abs(reference)));
        // A zero of the response gives a level of minus infinity, which is skipped here as well.
        if (level < -200.0) continue;  // far below anything drawn
        ASSERT_NEAR(LevelDb(drawn[k]), level, 0.001) << "point " << k;
    }
}

// The corners lie near the ends of the band, where rounding weighs most: 30 Hz is an angle of only
// about 0.0039 radians at 48 kHz, and 19 kHz is close to the 24 kHz limit. The orders 3 and 7 also
// bring in designs with an odd order.
INSTANTIATE_TEST_SUITE_P(
    Designs, PassAccuracy,
    ::testing::Values(PassCase{"equaliser high pass 24dB at 30 Hz", false, true, 0, 4, 30.0},
                      PassCase{"equaliser Bessel low pass at 150 Hz", false, false, 1, 3, 150.0},
                      PassCase{"crossover LR 48dB high pass at 30 Hz", true, true, 2, 8, 30.0},
                      PassCase{"crossover Butterworth low pass at 19 kHz", true, false, 0, 7,
                               19000.0}),
    NameByWhat());

}  // namespace

namespace {

TEST(ShelvingDraw, TheHandleIsDrawnOnlyWhileVisible) {
    GraphMapping mapping = PlotMapping();
    CHf_TrebleGraph treble(nullptr, &mapping, nullptr);
    treble.Init();
    const QColor colour(255, 204, 0);
    // Every call paints on a fresh black image, so the second drawing cannot inherit the handle's
    // pixels from the first.
    const auto draw = [&] {
        QImage image(640, 320, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        treble.Draw(painter);
        return image;
    };
    // Taken once before the handle is hidden, so both drawings are compared at the same place.
    const QPoint handle = treble.HandlePoint();
    // The shield's top-left and top-right corners.
    QImage shown = draw();
    EXPECT_EQ(shown.pixelColor(handle + QPoint(-3, -3)), colour);
    EXPECT_EQ(shown.pixelColor(handle + QPoint(3, -3)), colour);
    treble.SetHandleVisible(false);
    QImage hidden = draw();
    EXPECT_NE(hidden.pixelColor(handle + QPoint(-3, -3)), colour);
}

}  // namespace
