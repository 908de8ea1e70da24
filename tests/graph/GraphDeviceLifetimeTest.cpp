// The response graphs and the devices they show: a device the graph lets go of outlives every
// request of the curve engine that may still use one of its functions, and binding never
// waits on the GUI thread for what the engine is doing.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "GraphCtrlFixture.h"
#include "bus/Device.h"
#include "graph/EQGraphCtrl.h"
#include "graph/ParGraph.h"
#include "model/ParametricFunction.h"
#include "platform/Event.h"
#include "support/TestDeadline.h"

namespace {

// The line the equalisers below answer on, and what the tests learn about them. Each device
// made gets the next number.
struct SlowLine {
    static constexpr auto kLate = std::chrono::milliseconds(300);

    std::atomic<bool> slow{false};     // the first device's sends are answered kLate after
    std::atomic<bool> holding{false};  // every send waits at the gate (at most TEST_DEADLINE)
    Event gate{true, false};
    std::atomic<int> waiting{0};  // sends waiting at the gate now
    std::atomic<int> made{0};
    std::array<std::atomic<int>, 4> sends{};  // by device number; polls are not counted
    std::atomic<int> deleted{0};
    // The curve whose glide must not outlive the device it sends to (null: none watched).
    std::atomic<const CHf_Graph*> watched{nullptr};
    std::atomic<int> deletedWhileGliding{0};
};

// An offline equaliser on that line.
class SlowEqualiser : public OfflineEqualiser {
  public:
    SlowEqualiser(CSystem* system, std::shared_ptr<SlowLine> line)
        : OfflineEqualiser(system), line_(std::move(line)), number_(line_->made++) {}
    ~SlowEqualiser() override {
        const CHf_Graph* watched = line_->watched.load();
        if (watched != nullptr && watched->IsBusy()) ++line_->deletedWhileGliding;
        ++line_->deleted;
    }
    void SimulateMessage(CSerialMessage* message) override {
        if (message != &StatusPollMessage() && message != &LivePollMessage()) {
            ++line_->sends.at(static_cast<std::size_t>(number_));
            if (line_->holding) {
                ++line_->waiting;
                line_->gate.WaitFor(TEST_DEADLINE);
                --line_->waiting;
            } else if (line_->slow && number_ == 0) {
                std::this_thread::sleep_for(SlowLine::kLate);  // the line itself is late
            }
        }
        OfflineEqualiser::SimulateMessage(message);
    }

  private:
    std::shared_ptr<SlowLine> line_;
    int number_;
};

class GraphDeviceLifetime : public GraphCtrlTest {
  protected:
    void SetUp() override {
        Start([line = line_](CSystem* system) { return new SlowEqualiser(system, line); });
        system_->SetActiveDevice(0, 0, false);
        Flush();
        graph_ = Make<CEQGraphCtrl>();
        // Band 1 switched in low down, so that a drag to the right end glides for many steps.
        Band(0)->SetBypass(false);
        Band(0)->SetParams(40.0, 6.0, 2.0);
        Flush();
        ASSERT_TRUE(WaitIdle(*graph_));
    }
    void TearDown() override {
        line_->gate.Set();
        line_->watched = nullptr;
    }
    CDSPFunction* Function(std::uint16_t id, std::uint16_t channel = 0) {
        return system_->GetFunction(0, channel, id, 1);
    }
    CParametricFunction* Band(int band, std::uint16_t channel = 0) {
        return dynamic_cast<CParametricFunction*>(
            Function(static_cast<std::uint16_t>(band + 1), channel));
    }
    // Drags band 1 from its handle to the right end of the plot and keeps the button down.
    void DragBandToTheRightEnd() {
        CHf_ParGraph* curve = graph_->ParametricCurve(0);
        const QPoint centre = curve->CentrePoint();
        Press(*graph_, centre);
        ASSERT_EQ(graph_->GetDraggedCurve(), curve);
        Move(*graph_, {graph_->Layout().plot.right - 2, centre.y()}, Qt::LeftButton);
    }
    void ExpectBoundToChannel(std::uint16_t channel) {
        for (const auto& curve : graph_->Curves())
            EXPECT_TRUE(curve->IsBoundTo(Function(curve->GetFunctionId(), channel)))
                << "function " << curve->GetFunctionId();
    }

    std::shared_ptr<SlowLine> line_ = std::make_shared<SlowLine>();
    CEQGraphCtrl* graph_ = nullptr;
};

TEST_F(GraphDeviceLifetime, ADeviceReplacedMidGlideLivesUntilTheGlideHasEnded) {
    CDevice* old = system_->GetSlot(0);
    CHf_ParGraph* curve = graph_->ParametricCurve(0);
    line_->watched = curve;
    line_->slow = true;
    const int before = line_->sends[0];
    DragBandToTheRightEnd();
    Release(*graph_, {graph_->Layout().plot.right - 2, curve->CentrePoint().y()});
    // Some 28 steps of 300 ms each: well past any wait for the glide.
    ASSERT_TRUE(WaitFor([&] { return curve->IsBusy() && line_->sends[0] > before; }));

    // Offline mode anew: the old device is detached and a new one takes its slot, while the
    // glide still sends to the old one.
    ASSERT_TRUE(system_->StartOffline());
    system_->SetActiveDevice(0, 0, false);
    ASSERT_NE(system_->GetSlot(0), old);
    Flush();  // the graph lets go of the old device and follows the new one
    const int atReset = line_->sends[0];

    ASSERT_TRUE(WaitFor([&] { return line_->deleted == 1; }));
    EXPECT_EQ(line_->deletedWhileGliding, 0);
    // The glide ended at its next step: at most the step on its way went out.
    EXPECT_LE(line_->sends[0] - atReset, 1);
    ASSERT_TRUE(WaitIdle(*graph_));
    EXPECT_EQ(graph_->GetDeviceIndex(), 0);
    ExpectBoundToChannel(0);
    EXPECT_TRUE(system_->GetSlot(0)->HasViews());
}

TEST_F(GraphDeviceLifetime, RebindingWhileASendHangsWaitsForNothing) {
    double frequency = 0, gain = 0, q = 0;
    Band(0, 1)->GetParams(frequency, gain, q);
    line_->holding = true;
    DragBandToTheRightEnd();
    ASSERT_TRUE(WaitFor([&] { return line_->waiting == 1; }));
    // Every other curve asks for an update, queued behind the glide that hangs.
    for (const auto& curve : graph_->Curves()) curve->RequestUpdate();
    const int atRebind = line_->sends[0];

    graph_->OnActiveDeviceChanged(0, 1);  // the other channel of the same device
    // Back while the send still hangs: no curve waited for the engine, none gave up.
    EXPECT_EQ(line_->waiting, 1);
    ExpectBoundToChannel(1);
    for (const auto& curve : graph_->Curves())
        EXPECT_EQ(graph_->Engine().GetPendingState(curve.get()), CHf_GraphEngine::PENDING_UPDATE)
            << "function " << curve->GetFunctionId();

    line_->gate.Set();
    Release(*graph_, {graph_->Layout().plot.right - 2, 50});
    ASSERT_TRUE(WaitIdle(*graph_));
    // The glide of the band of channel 0 ended at its next step, which found it unbound.
    EXPECT_EQ(line_->sends[0], atRebind);
    // Nor did it go on with the new binding: channel 1's band is as it was.
    double now = 0;
    Band(0, 1)->GetParams(now, gain, q);
    EXPECT_DOUBLE_EQ(now, frequency);
}

}  // namespace
