// Parametric curves: width handles, drag ranges, the right click, the label.
#include <gtest/gtest.h>

#include "CurveTestSupport.h"
#include "graph/GraphEngine.h"
#include "graph/ParGraph.h"
#include "model/ParametricFunction.h"
#include "model/xover/TrellParametricFunction.h"
#include "pages_eq/curves/EQCurvePorts.h"
#include "pages_xover/curves/TrellCurvePorts.h"
#include "support/TestDeadline.h"
#include "support/TestDevices.h"

namespace {

// A parametric band that counts what it sends.
class CountingParametric : public CParametricFunction {
  public:
    // Only counts and reports 0, so nothing leaves the test. A glide calls it on the engine
    // thread, and the counter is a plain int, so a test stops the engine before reading the final
    // count.
    int Send() override {
        ++sends;
        return 0;
    }
    int sends = 0;
};

class ParGraphTest : public ::testing::Test {
  protected:
    // The parameters are set before the binding, because SetFunction queues an update that reads
    // them on the engine thread. Waiting for the done event makes the targets valid before a test
    // uses them.
    void SetUp() override {
        function.SetParams(1000.0, 0.0, 5.0);
        band.Init();
        band.SetFunction(&function);
        ASSERT_TRUE(band.GetDoneEvent().WaitFor(TEST_DEADLINE));
        ASSERT_DOUBLE_EQ(band.GetTargets().frequency, 1000.0);  // the update read the block
    }
    // The function is declared last and so destroyed first. The engine has to stop before that, or
    // its thread could still be using the function or the band. A test may already have called
    // Stop itself.
    void TearDown() override { engine.Stop(); }

    // The order of these members matters: the band is built from the port, owner, mapping and
    // engine above it, and goes before them.
    GraphMapping mapping = PlotMapping();
    QWidget owner;
    CHf_GraphEngine engine;
    EQBandPort port;
    // The band index counts from 0 while the label and function id count from 1, so index 2 gives
    // "P_03" and id 3.
    CHf_ParGraph band{2, port, &owner, &mapping, &engine};
    CountingParametric function;
};

// The distance falls as Q rises: 32 pixels at Q 5 and, in the drag test below, 80 at Q 2, both a
// product of 160. An offset of 16 lies between the centre and the width handle, and hits neither.
TEST_F(ParGraphTest, WidthHandlesAtQFiveLieThirtyTwoPixelsOut) {
    EXPECT_EQ(band.DrawnWidth(), 32);
    EXPECT_EQ(band.HitWidth(), 32);
    EXPECT_TRUE(band.HitTest(0, band.CentrePoint() + QPoint(32, 0)));
    EXPECT_TRUE(band.HitTest(0, band.CentrePoint() - QPoint(32, 0)));
    EXPECT_FALSE(band.HitTest(0, band.CentrePoint() + QPoint(16, 0)));
    EXPECT_EQ(band.GetLabel(), "P_03");
    EXPECT_EQ(band.GetFunctionId(), 3);
}

TEST_F(ParGraphTest, DraggingAWidthHandlePastTheCentreGivesQThirtyTwo) {
    ASSERT_TRUE(band.OnLButtonDown(0, band.CentrePoint() + QPoint(32, 0)));
    EXPECT_EQ(band.GetHitHandle(), 1);
    // Beyond the centre the width does not mirror to the other side: Q stays at its upper stop of
    // 32. Moving on to 80 pixels on the handle's own side then gives 2.
    band.OnMouseMove(0, band.CentrePoint() - QPoint(40, 0));
    EXPECT_DOUBLE_EQ(band.GetTargets().q, 32.0);
    band.OnMouseMove(0, band.CentrePoint() + QPoint(80, 0));
    EXPECT_DOUBLE_EQ(band.GetTargets().q, 2.0);
    band.OnLButtonUp(0, QPoint());
    // At Q 2 the left handle sits 80 pixels out. Finding it there shows that the release, given a
    // default point, did not move anything. The right handle is number 1 and the left is number 2.
    ASSERT_TRUE(band.OnLButtonDown(0, band.CentrePoint() - QPoint(80, 0)));
    EXPECT_EQ(band.GetHitHandle(), 2);
}

TEST_F(ParGraphTest, CentreDragStopsAtTheTopFrequency) {
    ASSERT_TRUE(band.OnLButtonDown(0, band.CentrePoint()));
    // One move runs into both stops, right edge for frequency and y 0 for gain, and each is
    // limited on its own.
    band.OnMouseMove(0, QPoint(mapping.right, 0));
    EXPECT_DOUBLE_EQ(band.GetTargets().frequency, 19108.5);
    EXPECT_DOUBLE_EQ(band.GetTargets().gain, 15.0);
}

TEST_F(ParGraphTest, ShiftAndControlChangeNothingYetAskForAGlide) {
    ASSERT_TRUE(band.OnLButtonDown(0, band.CentrePoint()));
    // Taken after the press, so the comparison covers only what the move causes.
    const int before = function.sends;
    const CHf_ParGraphBase::Targets targets = band.GetTargets();
    EXPECT_TRUE(band.OnMouseMove(MK_SHIFT | MK_CONTROL, QPoint(500, 10)));
    EXPECT_DOUBLE_EQ(band.GetTargets().frequency, targets.frequency);
    EXPECT_DOUBLE_EQ(band.GetTargets().gain, targets.gain);
    ASSERT_TRUE(band.GetDoneEvent().WaitFor(TEST_DEADLINE));
    engine.Stop();
    // Nothing differs from the block's values, so the glide sends nothing.
    EXPECT_EQ(function.sends, before);
}

TEST_F(ParGraphTest, RightClickBeepsAndOpensNoMenu) {
    int beeps = 0;
    band.SetBeep([&] { ++beeps; });
    band.SetMenuRunner([](const MenuEntries&, QPoint) -> int {
        // FAIL() returns void and cannot be used in a lambda that returns int, so the failure is
        // recorded and a value is still returned.
        ADD_FAILURE() << "a parametric band has no menu";
        return 0;
    });
    EXPECT_TRUE(band.OnRButtonDown(0, band.CentrePoint(), {}));
    EXPECT_EQ(beeps, 1);
    // Away from the handles the click is not consumed, so it is left to whoever else wants it.
    EXPECT_FALSE(band.OnRButtonDown(0, band.CentrePoint() + QPoint(50, 50), {}));
}

// The width goes with 1/Q, so zero would give an infinite distance and a negative Q would swap the
// two sides. Both count as width 0.
TEST_F(ParGraphTest, ANonPositiveQKeepsTheWidthHandlesOnTheCentre) {
    band.SetTargets({1000.0, 0.0, 0.0, 0});
    EXPECT_EQ(band.DrawnWidth(), 0);
    band.SetTargets({1000.0, 0.0, -3.0, 0});
    EXPECT_EQ(band.HitWidth(), 0);
}

// Without an engine nothing runs in the background, so the test calls Update and Glide itself.
// Update brings the form flag from the function into the targets, and Glide must write it back
// even though only the frequency was edited.
TEST(TrellParGraph, PassesTheFormFlagBackAndHidesItsHandles) {
    GraphMapping mapping = PlotMapping();
    const TrellBandPort port;
    CHf_TrellParGraph band(0, port, nullptr, &mapping, nullptr);
    CTrellParametricFunction function;
    function.SetParams(1000.0, 6.0, 2.0, 1);
    band.Init();
    band.SetFunction(&function);
    band.Update();
    EXPECT_EQ(band.GetTargets().formFlag, 1);
    CHf_ParGraphBase::Targets targets = band.GetTargets();
    targets.frequency = 2000.0;
    band.SetTargets(targets);
    band.Glide();
    double f = 0.0;
    double g = 0.0;
    double q = 0.0;
    int form = 0;
    function.GetParams(f, g, q, form);
    EXPECT_DOUBLE_EQ(f, 2000.0);
    EXPECT_EQ(form, 1);
    band.SetHandleVisible(false);
    EXPECT_FALSE(band.OnLButtonDown(0, band.CentrePoint()));
    EXPECT_FALSE(band.HitTest(0, band.CentrePoint()));  // nor is a hidden handle hovered
}

}  // namespace

namespace {

// The drag's snapshot becomes the device's undo record when the button goes up.
TEST(CurveUndo, ADragHandsItsSnapshotToTheDevice) {
    // The function is tied to this device, which is where the undo record ends up. With no engine,
    // Update and Glide run on the test's own thread.
    TestDevice device(nullptr, 1, 1, 1);
    CParametricFunction function(nullptr, &device, nullptr, 1, 0, 0);
    function.SetParams(1000.0, 0.0, 5.0);
    GraphMapping mapping = PlotMapping();
    const EQBandPort port;
    CHf_ParGraph band(0, port, nullptr, &mapping, nullptr);
    band.Init();
    band.SetFunction(&function);
    band.Update();
    // A release without a press is not consumed and must leave no undo record, or the next undo
    // would restore nothing useful.
    EXPECT_FALSE(band.OnLButtonUp(0, QPoint()));
    EXPECT_FALSE(device.HasUndo());

    ASSERT_TRUE(band.OnLButtonDown(0, band.CentrePoint()));
    band.OnMouseMove(0, band.CentrePoint() + QPoint(100, -20));
    band.Glide();
    double f = 0.0;
    double g = 0.0;
    double q = 0.0;
    function.GetParams(f, g, q);
    // Proves that the drag reached the function itself; if it had not, finding 1000 Hz after the
    // undo would show nothing.
    EXPECT_GT(f, 2000.0);
    EXPECT_TRUE(band.OnLButtonUp(0, QPoint()));
    // The snapshot has moved to the device, so the curve no longer holds one and the next drag
    // starts afresh.
    EXPECT_FALSE(band.HasSnapshot());
    ASSERT_TRUE(device.HasUndo());
    device.TakeUndo()->Undo();
    function.GetParams(f, g, q);
    EXPECT_DOUBLE_EQ(f, 1000.0);
    EXPECT_DOUBLE_EQ(g, 0.0);
}

}  // namespace
