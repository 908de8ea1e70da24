// The crossover's response graph on the simulated crossover of offline mode.
#include <gtest/gtest.h>

#include "GraphCtrlFixture.h"
#include "bus/Device.h"
#include "bus/WindowMessages.h"
#include "graph/EQGraph.h"
#include "graph/ParGraph.h"
#include "graph/PassFilterGraph.h"
#include "graph/TrellGraphCtrl.h"
#include "model/GraphicEQFunction.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"

namespace {

// Grey is the colour of the other responses shown beside the selected output's white one; cyan is
// that of the band's curve and its handle in the lock test.
const QColor kGrey(100, 100, 100);
const QColor kCyan(0, 255, 255);

// Works on a simulated crossover of twelve channels, four inputs followed by eight outputs, so
// channel 4 is output 0. The device is started before the graph is made, because the graph's
// curves bind to the device's functions.
class TrellGraphCtrlTest : public GraphCtrlTest {
  protected:
    void SetUp() override {
        device_ = &StartCrossover();
        graph_ = Make<CTrellGraphCtrl>();
    }
    CDSPFunction* Function(int channel, std::uint16_t id) {
        return system_->GetFunction(0, static_cast<std::uint16_t>(channel), id, 2);
    }
    // Bands count from 0 here, but their function ids from 1. The result is null if the id belongs
    // to another kind of function.
    CTrellParametricFunction* Band(int channel, int band) {
        return dynamic_cast<CTrellParametricFunction*>(
            Function(channel, static_cast<std::uint16_t>(band + 1)));
    }
    // The band's curve in its channel's group.
    CHf_ParGraphBase* BandCurve(int channel, int band) {
        // An input's group has one curve ahead of its bands (id 0), an output's has two (ids 11
        // and 12). The first band is thus at index 1 for channel 0 and at index 2 for channel 4.
        const int first = channel < CTrellGraphCtrl::INPUTS ? 1 : 2;
        return dynamic_cast<CHf_ParGraphBase*>(
            graph_->ChannelCurves(channel)[static_cast<std::size_t>(first + band)]);
    }
    // Changes the band through its function and not through the curve, so the curve learns of it
    // from the messages that Flush delivers. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    void ShowBand(int channel, int band, double frequency, double gain, double q) {
        Band(channel, band)->SetBypass(false);
        Band(channel, band)->SetParams(frequency, gain, q, 0);
        Flush();
        ASSERT_TRUE(WaitIdle(*graph_));
        ASSERT_TRUE(BandCurve(channel, band)->IsEnabled());
    }
    void Select(int channel) {
        graph_->OnActiveDeviceChanged(0, static_cast<LParam>(channel));
        ASSERT_TRUE(WaitIdle(*graph_));
    }
    // Computes the expected overall response of a channel as the product of its enabled curves,
    // starting from 1. A channel without enabled curves gives a flat 0 dB line.
    ResponseArray OverallOf(int channel) {
        ResponseArray total;
        total.fill(Complex(1.0, 0.0));
        for (CHf_Graph* curve : graph_->ChannelCurves(channel))
            if (curve->IsEnabled()) curve->MultiplyInto(total);
        return total;
    }
    // Uses the graph's own mapping to find where point k of a response is drawn, so the tests hold
    // no pixel positions of their own.
    QColor PixelOf(const QImage& image, const ResponseArray& response, std::size_t k) {
        const GraphMapping& m = graph_->Layout().mapping;
        return image.pixelColor(m.CurveX(k), m.CurveY(response[k]));
    }

    CTrellOfflineDevice* device_ = nullptr;
    CTrellGraphCtrl* graph_ = nullptr;
};

TEST_F(TrellGraphCtrlTest, TwelveGroupsOf140CurvesBoundChannelByChannel) {
    // The order matters as much as the ids: BandCurve relies on the bands following the leading
    // one or two curves without a gap.
    const std::vector<std::uint16_t> input = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14};
    const std::vector<std::uint16_t> output = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14};
    std::size_t total = 0;
    for (int c = 0; c < CTrellGraphCtrl::CHANNELS; ++c) {
        const auto& ids = c < CTrellGraphCtrl::INPUTS ? input : output;
        const auto& group = graph_->ChannelCurves(c);
        ASSERT_EQ(group.size(), ids.size()) << c;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(group[i]->GetFunctionId(), ids[i]) << c << " " << i;
            EXPECT_TRUE(group[i]->IsBoundTo(Function(c, ids[i]))) << c << " " << i;
            EXPECT_TRUE(group[i]->IsHandleVisible());
        }
        total += group.size();
    }
    // Four inputs with 11 curves and eight outputs with 12 make 44 + 96 = 140.
    EXPECT_EQ(total, 140u);
    EXPECT_EQ(graph_->Curves().size(), 140u);
    EXPECT_EQ(graph_->GetSelectedChannel(), 0);
    // One hex digit for each output, the lowest for output 0, with one bit for each input. The
    // digits 1, 1, 2, 2, 4, 4, 8, 8 therefore feed outputs 0 and 1 from input 0, outputs 2 and 3
    // from input 1, and so on.
    EXPECT_EQ(graph_->GetRouting(), 0x88442211u);
}

TEST_F(TrellGraphCtrlTest, DefaultRoutingWithChannel5DrawsOutputs0And1InGrey) {
    // A boost at 200 Hz on one output and a cut at 5000 Hz on the other keep the two responses
    // apart at the points checked, so grey and white cannot cover each other there.
    ShowBand(4, 0, 200.0, 12.0, 2.0);
    ShowBand(5, 0, 5000.0, -12.0, 2.0);
    Select(5);
    EXPECT_EQ(graph_->GreyOutputs(), (std::vector<int>{0, 1}));
    const QImage image = Grab(*graph_);
    // The point indices fit a logarithmic scale of 200 points to a decade: 5000 Hz lies 200 *
    // log10(5), about 140 points, beyond 1000 Hz, which takes 340 to 480.
    const std::size_t at200Hz = 201;
    EXPECT_EQ(PixelOf(image, OverallOf(4), at200Hz), kGrey);
    EXPECT_EQ(PixelOf(image, OverallOf(5), 480), QColor(Qt::white));
    // Output 2 is fed by input 1: none of its response is drawn.
    ShowBand(6, 0, 1000.0, 14.0, 8.0);
    // Outputs 0 and 1 have no peak at 1000 Hz, so a grey pixel at this 14 dB peak could only come
    // from output 2.
    const QImage again = Grab(*graph_);
    EXPECT_NE(PixelOf(again, OverallOf(6), 340), kGrey);
}

TEST_F(TrellGraphCtrlTest, AnOutputFedByTwoInputsShowsNoGreyResponses) {
    auto* state = dynamic_cast<CTrellDeviceState*>(device_->GetState());
    ASSERT_NE(state, nullptr);
    // The lowest digit changes from 1 to 3, which sets the bits of inputs 0 and 1.
    state->SetRouting(0x88442213);  // output 0 from inputs 0 and 1
    graph_->Post(UWM_DEVICE_STATE_CHANGED, 0, 0);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    EXPECT_EQ(graph_->GetRouting(), 0x88442213u);
    Select(4);
    EXPECT_TRUE(graph_->GreyOutputs().empty());
    const QImage image = Grab(*graph_);
    EXPECT_EQ(CountPixels(image, graph_->Layout().plot.ToQRect(), kGrey), 0);
    EXPECT_GT(CountPixels(image, graph_->Layout().plot.ToQRect(), QColor(Qt::white)), 300);
    // Its neighbour, fed by input 0 alone, still shows both.
    Select(5);
    // Output 1 still has the single input 0. Output 0 stays in its list although it now has a
    // second source: sharing the input is enough, and only the selected output must have exactly
    // one.
    EXPECT_EQ(graph_->GreyOutputs(), (std::vector<int>{0, 1}));
    EXPECT_GT(CountPixels(Grab(*graph_), graph_->Layout().plot.ToQRect(), kGrey), 0);
}

TEST_F(TrellGraphCtrlTest, ABandTheOwnerLocksForbidShowsItsCurveButNoHandle) {
    ShowBand(4, 0, 1000.0, 12.0, 2.0);
    CTrellOwnerLocks::OutputRecord record = device_->GetOutputLocks(0);
    record[5] = 0x01;  // output 1's first band
    device_->SetOutputLocks(0, record);
    // Asks for function id 1, the first band, on channel 4, to make sure the bit set in the record
    // is the one this test needs.
    ASSERT_TRUE(device_->IsFunctionIdLocked(1, 4));
    Select(4);
    CHf_ParGraphBase* band = BandCurve(4, 0);
    EXPECT_FALSE(band->IsHandleVisible());
    EXPECT_TRUE(BandCurve(4, 1)->IsHandleVisible());
    const QPoint centre = band->CentrePoint();
    // Covers the right-hand end of the width handle, in the three rows just above the centre's
    // own.
    const QRect widthHandle(centre.x() + band->DrawnWidth() - 2, centre.y() - 3, 6, 3);

    Move(*graph_, centre);
    EXPECT_EQ(graph_->GetHoverCurve(), nullptr);
    ASSERT_FALSE(readouts_.empty());
    // The cursor still gets a readout over the locked band, but not the band's own text.
    EXPECT_FALSE(readouts_.back().startsWith("P_01")) << readouts_.back().toStdString();
    Press(*graph_, centre);
    EXPECT_EQ(graph_->GetDraggedCurve(), nullptr);
    Release(*graph_, centre);
    const QImage locked = Grab(*graph_);
    EXPECT_EQ(CountPixels(locked, widthHandle, kCyan), 0);
    EXPECT_GT(CountPixels(locked, graph_->Layout().plot.ToQRect(), kCyan), 50);  // its curve

    // Output 1's record was not touched, so copying it over output 0's removes the lock. The
    // channel is selected again after either change of the locks, before the handle's visibility
    // is checked.
    device_->SetOutputLocks(0, device_->GetOutputLocks(1));
    Select(4);
    EXPECT_TRUE(band->IsHandleVisible());
    EXPECT_GT(CountPixels(Grab(*graph_), widthHandle, kCyan), 0);
    Move(*graph_, centre);
    EXPECT_EQ(graph_->GetHoverCurve(), band);
}

TEST_F(TrellGraphCtrlTest, FilterCommandsActOnTheCurveWhoseMenuWasOpened) {
    Select(4);
    Function(4, 11)->SetBypass(false);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    auto* highPass = dynamic_cast<CHf_PassFilterGraph*>(graph_->ChannelCurves(4)[0]);
    ASSERT_TRUE(highPass->IsEnabled());
    // Set before the click, because the menu is answered while the press is being handled.
    menuAnswer_ = 32895;  // Linkwitz-Riley 36 dB
    Press(*graph_, highPass->HandlePoint(), Qt::RightButton);
    ASSERT_EQ(menus_.size(), 1u);
    // The context curve has to outlast the click, since the command arrives later as a message and
    // applies to this curve. Handling the command then clears it.
    EXPECT_EQ(graph_->GetContextCurve(), highPass);
    Flush();  // the chosen command arrives after the click
    EXPECT_EQ(graph_->GetContextCurve(), nullptr);
    ASSERT_TRUE(WaitIdle(*graph_));
    int type = 0;
    int order = 0;
    double frequency = 0.0;
    dynamic_cast<CTrellPassFilterFunction*>(Function(4, 11))->GetParams(type, order, frequency);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(order, 6);

    // A parametric band's handle has no menu, but becomes the context all the same; a filter
    // command then changes nothing and clears it.
    ShowBand(4, 2, 3000.0, 6.0, 2.0);
    Press(*graph_, BandCurve(4, 2)->CentrePoint(), Qt::RightButton);
    EXPECT_EQ(graph_->GetContextCurve(), BandCurve(4, 2));
    // Called directly, so the clearing of the context can be checked at once without a Flush.
    graph_->OnCommand(32877);
    EXPECT_EQ(graph_->GetContextCurve(), nullptr);
    ASSERT_TRUE(WaitIdle(*graph_));
    dynamic_cast<CTrellPassFilterFunction*>(Function(4, 11))->GetParams(type, order, frequency);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(order, 6);
    EXPECT_DOUBLE_EQ(BandCurve(4, 2)->GetTargets().frequency, 3000.0);
}

// Only inputs have a graphic equaliser (id 0). With an output selected the getter gives 3.0 and
// setting has no effect, so input 1 keeps the 5.0 chosen last. A device reset, which leaves no
// channel selected, gives 3.0 too.
TEST_F(TrellGraphCtrlTest, TheGraphicEQQIsThatOfTheSelectedInput) {
    Select(1);
    graph_->SetGraphicEQQ(4.5);
    ASSERT_TRUE(WaitIdle(*graph_));
    auto* eq = dynamic_cast<CGraphicEQFunction*>(Function(1, 0));
    EXPECT_DOUBLE_EQ(eq->GetQ(), 4.5);
    EXPECT_DOUBLE_EQ(graph_->GetGraphicEQQ(), 4.5);
    graph_->OnCommand(32806);
    ASSERT_TRUE(WaitIdle(*graph_));
    EXPECT_DOUBLE_EQ(eq->GetQ(), 5.0);

    Select(6);
    EXPECT_DOUBLE_EQ(graph_->GetGraphicEQQ(), 3.0);
    graph_->SetGraphicEQQ(3.5);
    ASSERT_TRUE(WaitIdle(*graph_));
    EXPECT_DOUBLE_EQ(eq->GetQ(), 5.0);
    graph_->OnDeviceReset();
    EXPECT_EQ(graph_->GetSelectedChannel(), CTrellGraphCtrl::NO_CHANNEL);
    EXPECT_DOUBLE_EQ(graph_->GetGraphicEQQ(), 3.0);
}

// On an output the button goes down and up, but takes no snapshot and so leaves nothing to undo.
// On an input the press takes the snapshot and the release starts the flattening.
TEST_F(TrellGraphCtrlTest, FlatOnAnOutputOnlyShowsThePress) {
    Select(4);
    const QPoint flat(16, graph_->Layout().flat.top + 4);
    Press(*graph_, flat);
    EXPECT_TRUE(graph_->IsFlatPressed());
    EXPECT_FALSE(graph_->HasFlatSnapshot());
    Release(*graph_, flat);
    EXPECT_FALSE(graph_->IsFlatPressed());
    EXPECT_FALSE(device_->HasUndo());

    Select(0);
    auto* eq = dynamic_cast<CGraphicEQFunction*>(Function(0, 0));
    CGraphicEQFunction::Gains gains{};
    gains[10] = 8.0;
    eq->SetGains(gains);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    Press(*graph_, flat);
    EXPECT_TRUE(graph_->HasFlatSnapshot());
    Release(*graph_, flat);
    // The gains do not reach zero within the release itself, so they are read again until the
    // raised one is below 0.05 dB.
    ASSERT_TRUE(WaitFor([&] {
        eq->GetGains(gains);
        return std::abs(gains[10]) < 0.05;
    }));
    EXPECT_TRUE(device_->HasUndo());
}

TEST_F(TrellGraphCtrlTest, ChangeMessagesReachOnlyTheCurveBoundToTheirObject) {
    ShowBand(7, 3, 1000.0, 6.0, 2.0);
    CHf_ParGraphBase* band = BandCurve(7, 3);
    CHf_ParGraphBase::Targets targets = band->GetTargets();
    // Moves the curve's targets away from the block's 1000 Hz without a glide. If a message makes
    // the curve read its block again, the targets fall back to 1000; as long as they stay at 4000,
    // no message has reached it.
    targets.frequency = 4000.0;
    band->SetTargets(targets);
    // Band 4 of another output, and an address that points nowhere.
    for (LParam other : {reinterpret_cast<LParam>(Band(8, 3)), LParam{0x10}}) {
        graph_->Post(UWM_TRELL_PARAMETRIC_CHANGED, 0, other);
        graph_->Post(UWM_HIGH_PASS_CHANGED, 0, other);
        Flush();
        ASSERT_TRUE(WaitIdle(*graph_));
        EXPECT_DOUBLE_EQ(band->GetTargets().frequency, 4000.0);
    }
    graph_->Post(UWM_TRELL_PARAMETRIC_CHANGED, 0, reinterpret_cast<LParam>(Band(7, 3)));
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    EXPECT_DOUBLE_EQ(band->GetTargets().frequency, 1000.0);
}

TEST_F(TrellGraphCtrlTest, WithoutAChannelThePlotShowsOnlyTheGrid) {
    // Unlike a reset, this way of losing the device also disables the window.
    system_->SetActiveDevice(0xFFFF, 0, false);
    Flush();
    EXPECT_FALSE(graph_->isEnabled());
    EXPECT_EQ(graph_->GetSelectedChannel(), CTrellGraphCtrl::NO_CHANNEL);
    EXPECT_FALSE(device_->HasViews());
    for (const auto& curve : graph_->Curves()) EXPECT_FALSE(curve->IsBoundTo(Function(0, 0)));
    const QImage image = Grab(*graph_);
    EXPECT_EQ(CountPixels(image, graph_->Layout().plot.ToQRect(), QColor(Qt::white)), 0);
    EXPECT_GT(CountPixels(image, graph_->Layout().plot.ToQRect(), QColor(0, 128, 0)), 500);
    // A detach keeps the window enabled; still "Flat" takes no press.
    graph_->OnActiveDeviceChanged(0, 4);
    graph_->OnDeviceReset();
    EXPECT_TRUE(graph_->isEnabled());
    Press(*graph_, {16, graph_->Layout().flat.top + 4});
    EXPECT_FALSE(graph_->IsFlatPressed());
}

TEST_F(TrellGraphCtrlTest, WithoutAChannelTheCursorLeavesTheReadoutAndTheLabelsAlone) {
    const GraphMapping& m = graph_->Layout().mapping;
    // The bands lie ten to a decade: 1000 Hz is band 16, and 63 Hz, twelve steps lower, is band 4.
    Move(*graph_, {m.HandleX(1000.0), 120});
    ASSERT_FALSE(readouts_.empty());
    const std::size_t shown = readouts_.size();
    const int band = graph_->GetHighlightedBand();
    ASSERT_EQ(band, 16);

    // The window still receives mouse moves in this state, so it is the missing channel, not a
    // disabled window, that must stop the readouts and the highlight.
    graph_->OnDeviceReset();  // detached: enabled still, no channel selected
    ASSERT_TRUE(graph_->isEnabled());
    for (const double frequency : {63.0, 250.0, 8000.0}) {
        Move(*graph_, {m.HandleX(frequency), 200});
        Flush();
    }
    EXPECT_EQ(readouts_.size(), shown);
    EXPECT_EQ(graph_->GetHighlightedBand(), band);
    EXPECT_EQ(graph_->GetHoverCurve(), nullptr);

    Select(4);  // a channel again: the cursor is followed again
    Move(*graph_, {m.HandleX(63.0), 200});
    EXPECT_EQ(readouts_.size(), shown + 1);
    EXPECT_EQ(graph_->GetHighlightedBand(), 4);
}

}  // namespace
