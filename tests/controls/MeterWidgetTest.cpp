/*
 * Draws the real meter widgets inside a shown host window and reads single pixels back, so that
 * layout, colours and level handling are checked together. Further tests count paints and
 * recompositions, since a level update that changes nothing visible must cost neither. The meters
 * with buffers are set up through Place before they get a range or level. Sample coordinates
 * follow from the segment formulas given above the tests.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "ControlTestSupport.h"
#include "controls/SystemColors.h"
#include "controls/TrellBarIndicator.h"
#include "controls/TrellGainMeter.h"
#include "controls/TrellLevelMeter.h"
#include "controls/TrellRelMeter.h"
#include "controls/TrellScaledBarIndicator.h"

namespace {
// These constants keep red in the low byte, so 0x0000FF is red, not blue.
constexpr ColorRef DARK_RED = 0x000080;
constexpr ColorRef RED = 0x0000FF;
constexpr ColorRef BLACK = 0x000000;

// A meter that counts how often it recomposes its picture.
template <class Meter>
class Counting : public Meter {
  public:
    using Meter::Meter;
    int composes = 0;

  protected:
    // Counts and then hands on to the real drawing, so the picture stays the one the meter would
    // show. Tests compare this count with the number of paint events to tell recomposing from mere
    // copying.
    void DrawBar(QPainter& composed) override {
        ++composes;
        Meter::DrawBar(composed);
    }
};

// The geometry comes before CreateBuffers, so the buffers are made for a meter already at its
// given size. Qt hides a widget when its parent is set, so show must come after setParent. The
// meter stays owned by the caller; as a local variable it is destroyed before the fixture's host
// and takes itself off the host's child list.
template <class Meter>
Meter& Place(Meter& meter, QWidget& parent, const QRect& geometry) {
    meter.setParent(&parent);
    meter.setGeometry(geometry);
    meter.CreateBuffers();
    meter.show();
    return meter;
}

struct Sample {
    int x;
    int y;
    ColorRef expected;
    const char* what;
};

// The checks are non-fatal, so one grab reports every wrong sample, each with its description.
void ExpectSamples(const QImage& image, std::initializer_list<Sample> samples,
                   const std::string& context) {
    for (const Sample& s : samples) {
        EXPECT_EQ(ColorAt(image, s.x, s.y), s.expected) << context << ": " << s.what;
    }
}

class MeterWidgetTest : public ::testing::Test {
  protected:
    // A failed assertion here skips the test body. Paint counts and grabs need a host window that
    // is really on screen.
    void SetUp() override { ASSERT_TRUE(host.exposed); }
    ShownHost host;
};

// Level meter of a channel strip, 206 x 14: segment i at x = 22 + 3i, rows 3 to 10; the lamp
// from x = 193.
TEST_F(MeterWidgetTest, LevelMeterLightsSegmentsInTheirZoneColours) {
    // A column gives its segment by (x - 22) / 3: x = 172 is segment 50, which stands for -3, and
    // x = 169 is segment 49 at -3.5. The peak mark is drawn over the segment colour, as x = 190
    // shows with the bar at 0.
    const struct {
        double bar, peak;
        int clip;
        std::initializer_list<Sample> samples;
    } cases[] = {
        {-75,
         -75,
         0,
         {{25, 5, 0x006000, "second segment unlit green"},
          {172, 5, 0x003060, "-3 dB segment unlit orange"},
          {24, 5, BLACK, "gap between segments"},
          {196, 5, DARK_RED, "clip lamp dark"},
          {22, 5, 0x00FF00, "peak mark on the first segment"}}},
        {-74,
         -74,
         1,
         {{22, 5, 0x00E000, "the one lit segment"},
          {25, 5, 0x00FF00, "peak mark at the next segment"},
          {28, 5, 0x006000, "third segment unlit"},
          {196, 5, RED, "clip lamp lit"}}},
        {0,
         0,
         0,
         {{22, 5, 0x00E000, "first segment lit green"},
          {169, 5, 0x00E0E0, "-3.5 dB segment lit yellow"},
          {172, 5, 0x0070E0, "-3 dB segment lit orange"},
          {190, 5, 0x0080FF, "peak mark on the top segment"},
          {22, 11, BLACK, "inner border below the segments"}}},
    };
    for (const auto& c : cases) {
        // A fresh meter for each case keeps the bar of the case before from being held as the
        // peak.
        CTrellLevelMeter meter;
        Place(meter, host.window, {0, 0, 206, 14});
        meter.SetRange(-80, 0);
        meter.SetLevel(c.bar, c.peak, c.clip);
        ExpectSamples(Grab(meter), c.samples, "bar " + std::to_string(c.bar));
    }
}

// Gain meter 38 x 322: segment i at row 295 - 2i, columns 3 to 13; lamp rows 3 to 12.
TEST_F(MeterWidgetTest, GainMeterRisesFromTheBottomWithLampAndPeak) {
    CTrellGainMeter meter;
    Place(meter, host.window, {0, 0, 38, 322});
    meter.SetRange(-80, 0);
    // A peak of -100 clamps to the low end, so its mark covers the lowest segment. The bar at -40
    // counts 41 gain steps, which puts the split at row 295 - 82 = 213.
    meter.SetLevel(-40, -100, 0);
    ExpectSamples(Grab(meter),
                  {{8, 295, 0x00FF00, "peak mark at the range low"},
                   {8, 285, 0x00E000, "low segment lit"},
                   {8, 213, 0x00E000, "segment reached by the steps lit"},
                   {8, 205, 0x006000, "segment above the bar unlit"},
                   {8, 15, 0x003060, "top segment unlit orange"},
                   {8, 10, DARK_RED, "clip lamp dark"},
                   {16, 295, BLACK, "major tick at -80"}},
                  "gain meter");
    // The bar shown before is -40, below the new peak, so the mark goes to -9 itself: segment 104,
    // row 295 - 208 = 87.
    meter.SetLevel(-40, -9, 1);
    ExpectSamples(Grab(meter),
                  {{8, 10, RED, "clip lamp lit"}, {8, 87, 0x00FFFF, "peak mark at -9"}},
                  "gain meter clipping");
}

// The clip lamp hangs from the top of the inner area at every height the hosts give the meter
// (the gain strip's is 322 rows), never from the top segment, which moves with the height.
TEST_F(MeterWidgetTest, GainMeterClipLampSitsBelowTheInnerTopAtEveryHeight) {
    for (const int height : {320, 322, 330}) {
        CTrellGainMeter meter;
        Place(meter, host.window, {0, 0, 38, height});
        meter.SetRange(-80, 0);
        meter.SetLevel(-40, -40, 1);
        const std::string context = "height " + std::to_string(height);
        // The lamp covers columns 3 to 13 and rows 3 to 12. Sampling two opposite corners and the
        // pixels just outside catches both a shifted and a resized lamp.
        ExpectSamples(Grab(meter),
                      {{3, 3, RED, "lamp's top left"},
                       {13, 12, RED, "lamp's bottom right"},
                       {8, 2, BLACK, "inner top above the lamp"},
                       {14, 8, BLACK, "column right of the lamp"}},
                      context);
        // At 320 rows the top segment touches the lamp; taller meters leave a gap.
        if (height > 320) {
            EXPECT_EQ(ColorAt(Grab(meter), 8, 13), BLACK) << context;
        }
        meter.SetLevel(-40, -40, 0);
        ExpectSamples(Grab(meter), {{8, 8, DARK_RED, "lamp dark without clip"}}, context);
    }
}

// Relative meter 38 x 322 from -30: 0 dB is segment 120 (row 55), -3 segment 108 (row 79).
TEST_F(MeterWidgetTest, RelativeMeterColoursByTheDistanceToTheThreshold) {
    CTrellRelMeter meter;
    Place(meter, host.window, {0, 0, 38, 322});
    meter.SetRange(-30, 15);
    // The clip flag is set on purpose: this meter has no lamp, so row 10 must stay black all the
    // same.
    meter.SetLevel(3, 3, 1);
    ExpectSamples(Grab(meter),
                  {{8, 55, 0x0070E0, "0 dB lit orange"},
                   {8, 79, 0x00E0E0, "-3 dB lit yellow"},
                   {8, 81, 0x00E000, "-3.25 dB lit green"},
                   {8, 15, 0x003060, "+15 dB unlit orange"},
                   {8, 10, BLACK, "no clip lamp"}},
                  "relative meter");
}

// Limiter bar 68 x 10: segment i at x = 65 - 3i.
TEST_F(MeterWidgetTest, BarIndicatorShowsAReductionAsAPositiveBar) {
    // A value of -6 is shown as 6 and lights 13 segments, 0 to 12, so the last lit one is at x =
    // 65 - 36 = 29. Beyond the range, -20 fills the bar up to segment 21 at x = 2.
    const struct {
        double value;
        std::initializer_list<Sample> samples;
    } cases[] = {
        {-6,
         {{65, 5, RED, "first segment lit"},
          {29, 5, RED, "segment 12 lit"},
          {26, 5, DARK_RED, "segment 13 unlit"},
          {64, 5, BLACK, "gap"}}},
        {3, {{65, 5, DARK_RED, "a gain clamps to 0: unlit"}}},
        {-20, {{2, 5, RED, "last segment lit"}}},
    };
    for (const auto& c : cases) {
        CTrellBarIndicator bar(&host.window);
        bar.setGeometry(0, 0, 68, 10);
        bar.show();
        bar.SetValue(c.value);
        ExpectSamples(Grab(bar), c.samples, "value " + std::to_string(c.value));
    }
}

// Gain-reduction bar 30 x 275: segment i at row 3 + 2i.
TEST_F(MeterWidgetTest, ScaledBarHangsFromTheTopWithTicksOnItsLeft) {
    CTrellScaledBarIndicator bar(&host.window);
    bar.setGeometry(0, 0, 30, 275);
    bar.show();
    bar.SetValue(-1);
    // A value of -1 lights segments 0 to 4, the last at row 3 + 8 = 11. The face colour is taken
    // from the bar's own palette because it depends on the desktop theme.
    ExpectSamples(Grab(bar),
                  {{12, 3, RED, "0 dB lit"},
                   {12, 11, RED, "1 dB lit"},
                   {12, 13, DARK_RED, "1.25 dB unlit"},
                   {3, 3, BLACK, "major tick at 0"},
                   {3, 13, ToColorRef(GetSystemColor(SystemColor::ButtonFace, bar.palette())),
                    "no tick at 1.25"},
                   {5, 23, BLACK, "minor tick at 2.5"}},
                  "scaled bar");
}

TEST_F(MeterWidgetTest, RepeatedLevelsNeitherRecomposeNorRepaint) {
    Counting<CTrellLevelMeter> meter;
    Place(meter, host.window, {0, 0, 206, 14});
    // No events run between show and SetLevel, so Qt merges both repaint requests and the first
    // flush gives one paint.
    PaintCounter counter(meter);
    meter.SetLevel(-20, -10, 0);
    FlushPaints();
    ASSERT_EQ(counter.paints, 1);
    ASSERT_EQ(meter.composes, 1);

    // What each SetLevel does to the picture.
    const struct {
        // The paints column is a running total, not the paints of one step. The clip value counts
        // as on or off, so going from 1 to 2 changes nothing.
        double bar, peak;
        int clip;
        int paints;
    } sequence[] = {
        {-20, -10, 0, 1},  // same values: nothing
        {-20, -12, 0, 2},  // new peak
        {-20, -12, 0, 2},  // same again: nothing
        {-20, -12, 1, 3},  // clip on
        {-20, -12, 2, 3},  // still clipping
        {-19, -30, 2, 4},  // new bar, peak held at the bar shown before (-20)
        {-19, -25, 2, 5},  // peak held at the bar shown before, now -19
        {-19, -19, 2, 5},  // the values it holds
    };
    for (const auto& step : sequence) {
        meter.SetLevel(step.bar, step.peak, step.clip);
        FlushPaints();
        EXPECT_EQ(counter.paints, step.paints) << step.bar << " " << step.peak << " " << step.clip;
        EXPECT_EQ(meter.composes, step.paints);
    }
    EXPECT_EQ(meter.Peak(), -19);

    // A repaint for another reason copies the picture without recomposing it.
    meter.update();
    FlushPaints();
    EXPECT_EQ(counter.paints, 6);
    EXPECT_EQ(meter.composes, 5);
}

TEST_F(MeterWidgetTest, BarIndicatorRepaintsOnlyWhenTheShownValueChanges) {
    Counting<CTrellBarIndicator> bar(&host.window);
    bar.setGeometry(0, 0, 68, 10);
    bar.show();
    PaintCounter counter(bar);
    FlushPaints();
    // Showing the bar paints it as well, so later paints are counted from this baseline.
    const int first = counter.paints;
    const struct {
        double value;
        int more;
    } sequence[] = {{0, 0}, {3, 0}, {-6, 1}, {-6, 1}, {-20, 2}, {-30, 2}};
    // A repaint depends on the clamped value: 3 clamps to the 0 already shown, and -30 clamps to
    // the same 12 as -20.
    for (const auto& step : sequence) {
        bar.SetValue(step.value);
        FlushPaints();
        EXPECT_EQ(counter.paints - first, step.more) << step.value;
    }
    EXPECT_EQ(bar.Value(), 12);
}

TEST_F(MeterWidgetTest, AMeterResizedAfterItsBuffersDrawsAtItsNewSize) {
    CTrellLevelMeter meter;
    // The buffers are made at 100 pixels wide and the level is set at that width too. After the
    // resize nothing sets the level again, so the drawing must take its size from the widget and
    // keep its level. Column 187 is segment 55, outside the first width.
    Place(meter, host.window, {0, 0, 100, 14});
    meter.SetLevel(0, 0, 1);
    meter.resize(206, 14);
    const QImage image = Grab(meter);
    ASSERT_EQ(image.width(), 206);
    EXPECT_EQ(ColorAt(image, 187, 5), 0x0070E0u) << "segment beyond the old width lit";
    EXPECT_EQ(ColorAt(image, 196, 5), RED) << "clip lamp at the new place";
}
}  // namespace
