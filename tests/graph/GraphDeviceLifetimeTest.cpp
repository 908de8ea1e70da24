// The response graphs and the devices they show: a device the graph lets go of outlives every
// request of the curve engine that may still use one of its functions, and binding never
// waits on the GUI thread for what the engine is doing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "GraphCtrlFixture.h"
#include "bus/Device.h"
#include "bus/Opcodes.h"
#include "graph/EQGraphCtrl.h"
#include "graph/ParGraph.h"
#include "graph/TrellGraphCtrl.h"
#include "model/ParametricFunction.h"
#include "model/eq/EQDevice.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellParametricFunction.h"
#include "pages_eq/curves/EQCurvePorts.h"
#include "platform/CorvanixError.h"
#include "platform/Event.h"
#include "support/FrameBuilder.h"
#include "support/PtyLine.h"
#include "support/SimulatedEqualiserLine.h"
#include "support/SimulatedEqualiserPeer.h"
#include "support/TestDeadline.h"

namespace {

// The line the offline equaliser below answers on: while holding, every send it is given
// waits at the gate (at most TEST_DEADLINE), as on a line that does not answer.
struct HangingLine {
    std::atomic<bool> holding{false};
    Event gate{true, false};
    std::atomic<int> waiting{0};  // sends waiting at the gate now
    std::atomic<int> sends{0};    // polls are not counted
};

class HangingEqualiser : public OfflineEqualiser {
  public:
    HangingEqualiser(CSystem* system, std::shared_ptr<HangingLine> line)
        : OfflineEqualiser(system), line_(std::move(line)) {}
    void SimulateMessage(CSerialMessage* message) override {
        if (message != &StatusPollMessage() && message != &LivePollMessage()) {
            ++line_->sends;
            if (line_->holding) {
                ++line_->waiting;
                line_->gate.WaitFor(TEST_DEADLINE);
                --line_->waiting;
            }
        }
        OfflineEqualiser::SimulateMessage(message);
    }

  private:
    std::shared_ptr<HangingLine> line_;
};

class GraphDeviceLifetime : public GraphCtrlTest {
  protected:
    void SetUp() override {
        Start([line = line_](CSystem* system) { return new HangingEqualiser(system, line); });
        system_->SetActiveDevice(0, 0, false);
        Flush();
        graph_ = Make<CEQGraphCtrl>();
        // Band 1 switched in low down, so that a drag to the right end glides for many steps.
        Band(0)->SetBypass(false);
        Band(0)->SetParams(40.0, 6.0, 2.0);
        Flush();
        ASSERT_TRUE(WaitIdle(*graph_));
    }
    void TearDown() override { line_->gate.Set(); }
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

    std::shared_ptr<HangingLine> line_ = std::make_shared<HangingLine>();
    CEQGraphCtrl* graph_ = nullptr;
};

TEST_F(GraphDeviceLifetime, RebindingWhileASendHangsWaitsForNothing) {
    double frequency = 0, gain = 0, q = 0;
    Band(0, 1)->GetParams(frequency, gain, q);
    line_->holding = true;
    DragBandToTheRightEnd();
    ASSERT_TRUE(WaitFor([&] { return line_->waiting == 1; }));
    // Every other curve asks for an update, queued behind the glide that hangs.
    for (const auto& curve : graph_->Curves()) curve->RequestUpdate();
    const int atRebind = line_->sends;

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
    EXPECT_EQ(line_->sends, atRebind);
    // Nor did it go on with the new binding: channel 1's band is as it was.
    double now = 0;
    Band(0, 1)->GetParams(now, gain, q);
    EXPECT_DOUBLE_EQ(now, frequency);
}

// The simulated crossover on a line that can hang the same way.
class HangingCrossover : public CTrellOfflineDevice {
  public:
    HangingCrossover(CSystem* system, std::shared_ptr<HangingLine> line)
        : CTrellOfflineDevice(system), line_(std::move(line)) {}
    void SimulateMessage(CSerialMessage* message) override {
        if (message != &StatusPollMessage() && message != &LivePollMessage() && line_->holding) {
            ++line_->waiting;
            line_->gate.WaitFor(TEST_DEADLINE);
            --line_->waiting;
        }
        CTrellOfflineDevice::SimulateMessage(message);
    }

  private:
    std::shared_ptr<HangingLine> line_;
};

class CrossoverGraphLifetime : public GraphCtrlTest {
  protected:
    void TearDown() override { line_->gate.Set(); }

    std::shared_ptr<HangingLine> line_ = std::make_shared<HangingLine>();
};

TEST_F(CrossoverGraphLifetime, LettingGoOf140QueuedCurvesWaitsForNothing) {
    Start([line = line_](CSystem* system) { return new HangingCrossover(system, line); });
    CDevice* device = system_->GetSlot(0);
    device->CheckFirmware();
    system_->SetActiveDevice(0, 4, false);
    Flush();
    auto* graph = Make<CTrellGraphCtrl>();
    ASSERT_EQ(graph->GetSelectedChannel(), 4);
    auto* band = dynamic_cast<CTrellParametricFunction*>(system_->GetFunction(0, 4, 1, 2));
    ASSERT_NE(band, nullptr);
    band->SetBypass(false);
    band->SetParams(1000.0, 6.0, 2.0, 0);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph));

    // Output 1's first band glides and its first send hangs; every curve queues behind it.
    line_->holding = true;
    auto* curve = dynamic_cast<CHf_ParGraphBase*>(graph->ChannelCurves(4)[2]);
    ASSERT_NE(curve, nullptr);
    CHf_ParGraphBase::Targets targets = curve->GetTargets();
    targets.frequency = 8000.0;
    curve->SetTargets(targets);
    curve->RequestGlide();
    ASSERT_TRUE(WaitFor([&] { return line_->waiting == 1; }));
    for (const auto& c : graph->Curves()) c->RequestUpdate();

    graph->OnActiveDeviceChanged(0xFFFF, 0);  // no device active any more
    // Back while the send still hangs, with every curve unbound and nothing left queued.
    EXPECT_EQ(line_->waiting, 1);
    EXPECT_EQ(graph->GetDeviceIndex(), 0xFFFF);
    for (const auto& c : graph->Curves()) {
        EXPECT_THROW(c->GetFunction(), CorvanixError);
        EXPECT_EQ(graph->Engine().GetPendingState(c.get()), CHf_GraphEngine::PENDING_NONE);
    }
    // The device is kept for the glide step on its way, and let go once it has been served.
    EXPECT_TRUE(device->HasViews());
    line_->gate.Set();
    EXPECT_TRUE(WaitFor([&] { return !device->HasViews(); }));
    EXPECT_TRUE(WaitIdle(*graph));
}

// What a test learns of the equaliser objects made for the line below.
struct DeviceWatch {
    std::atomic<int> deleted{0};
    // The curve whose glide must not outlive the device it sends to; null for none.
    std::atomic<const CHf_Graph*> gliding{nullptr};
    std::atomic<int> deletedWhileGliding{0};
};

class WatchedEqualiser : public CEQDevice {
  public:
    WatchedEqualiser(CSystem* system, std::uint16_t serial, std::uint16_t type,
                     std::shared_ptr<DeviceWatch> watch)
        : CEQDevice(system, serial, type), watch_(std::move(watch)) {}
    ~WatchedEqualiser() override {
        const CHf_Graph* curve = watch_->gliding.load();
        if (curve != nullptr && curve->IsBusy()) ++watch_->deletedWhileGliding;
        ++watch_->deleted;
    }

  private:
    std::shared_ptr<DeviceWatch> watch_;
};

bool IsSectionWrite(const PtyPeer::Frame& frame) {
    const std::vector<std::uint16_t> w = FrameBuilder::Words(frame);
    if (w.size() < 3) return false;
    const std::uint16_t opcode = OpcodeOf(w[2]);
    return (opcode >= OP_WRITE_SECTIONS && opcode <= OP_WRITE_SECTIONS + 2) ||
           (opcode >= OP_WRITE_SECTIONS_BYPASSED && opcode <= OP_WRITE_SECTIONS_BYPASSED + 2);
}

// The equaliser graph on the product's port and bus worker, against a simulated M20 on a
// pseudo-terminal whose section writes (the sends of a glide) can be made to answer late.
class GraphOnASlowLine : public ::testing::Test {
  protected:
    static constexpr auto kLate = std::chrono::milliseconds(300);

    GraphOnASlowLine() : line_(0x0042, Services(watch_)) { LoadFactoryState(line_.peer); }
    void SetUp() override {
        auto& device = dynamic_cast<CEQDevice&>(line_.Open());
        device.CheckFirmware();
        ASSERT_TRUE(device.IsValid());
        device.LoadConfiguration(true);
        slot_ = static_cast<std::uint16_t>(line_.Slot());
        line_.system->SetActiveDevice(slot_, 0, false);
        host_ = std::make_unique<QWidget>();
        host_->resize(824, 327);
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
        graph_ = new CEQGraphCtrl(ports_.Ports(), host_.get());
        graph_->setGeometry(0, 0, 824, 327);
        graph_->SetMenuRunner([](const MenuEntries&, QPoint) { return 0; });
        graph_->Initialize(line_.system.get(), [](const QString&) {});
        graph_->show();
        ASSERT_EQ(graph_->GetDeviceIndex(), slot_);
    }
    void TearDown() override {
        line_.peer.SetLateReplies({}, std::chrono::milliseconds(0));
        // The graph's engine is stopped and joined before the line goes.
        host_.reset();
        watch_->gliding = nullptr;
    }
    static SystemServices Services(std::shared_ptr<DeviceWatch> watch) {
        SystemServices services;
        services.makeDevice = [watch](CSystem* system, std::uint16_t serial,
                                      std::uint16_t type) -> CDevice* {
            if (type != DEVICE_TYPE_M20) return nullptr;
            return new WatchedEqualiser(system, serial, type, watch);
        };
        return services;
    }
    static bool WaitFor(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, TEST_DEADLINE_MS);
    }
    // A mouse event as the window system gives it.
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(point), graph_->mapToGlobal(QPointF(point)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(graph_, &event);
    }
    CParametricFunction* Band(int band) {
        return dynamic_cast<CParametricFunction*>(
            line_.system->GetFunction(slot_, 0, static_cast<std::uint16_t>(band + 1), 1));
    }
    std::size_t SectionWrites() const {
        std::size_t n = 0;
        for (const auto& frame : line_.peer.Frames()) n += IsSectionWrite(frame);
        return n;
    }

    std::shared_ptr<DeviceWatch> watch_ = std::make_shared<DeviceWatch>();
    PtyLine<SimulatedEqualiserPeer> line_;
    std::uint16_t slot_ = 0;
    EQCurvePorts ports_;  // outlives the graph
    std::unique_ptr<QWidget> host_;
    CEQGraphCtrl* graph_ = nullptr;
};

TEST_F(GraphOnASlowLine, ADeviceReplacedMidGlideLivesUntilTheGlideHasEnded) {
    CDevice* old = line_.system->GetSlot(slot_);
    const CDSPFunction* oldBand = Band(0);
    Band(0)->SetBypass(false);
    Band(0)->SetParams(40.0, 6.0, 2.0);
    CHf_ParGraph* curve = graph_->ParametricCurve(0);
    // The band's own change messages served first: a glide asked for while its update is
    // still pending would be dropped.
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents();
        return graph_->Engine().GetPendingState(curve) == CHf_GraphEngine::PENDING_NONE &&
               curve->GetDoneEvent().IsSet() && curve->IsEnabled() &&
               curve->GetTargets().frequency == 40.0;
    }));
    watch_->gliding = curve;

    // Answered 300 ms late, every attempt of every glide step times out: the first step costs
    // its retries and then the device, and the glide goes on sending.
    line_.peer.SetLateReplies(&IsSectionWrite, kLate);
    const std::size_t before = SectionWrites();
    const QPoint centre = curve->CentrePoint();
    const QPoint end(graph_->Layout().plot.right - 2, centre.y());
    Mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(graph_->GetDraggedCurve(), curve);
    Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(graph_->Engine().GetPendingState(curve), CHf_GraphEngine::PENDING_UPDATE);
    Mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    // Without serving the GUI thread's events: the graph hears of the lost device only when the
    // test lets it, however the threads are scheduled.
    ASSERT_TRUE(Eventually([&] { return !old->IsPresent(); }));
    // Into the second step before the graph hears of it, so that its glide outlives the
    // letting go.
    ASSERT_TRUE(
        Eventually([&] { return SectionWrites() >= before + CSystem::TRANSACT_RETRIES + 2; }));
    QCoreApplication::sendPostedEvents();  // the graph lets go of the lost device
    QCoreApplication::processEvents();
    EXPECT_FALSE(curve->IsBoundTo(oldBand));

    // Answering discovery again, the processor is registered anew: a new object takes the slot
    // and the old one is let go of, while the glide may still be sending to it.
    line_.peer.Restart();
    ASSERT_TRUE(WaitFor([&] {
        CDevice* now = line_.system->GetSlot(slot_);
        return now != old && now->IsPresent();
    }));
    ASSERT_TRUE(WaitFor([&] { return watch_->deleted == 1; }));
    EXPECT_EQ(watch_->deletedWhileGliding, 0);
    line_.peer.SetLateReplies({}, std::chrono::milliseconds(0));
    EXPECT_TRUE(WaitFor([&] { return !curve->IsBusy(); }));
}

}  // namespace
