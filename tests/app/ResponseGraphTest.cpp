// The response graphs in the main window, offline: where they sit, and a drag on the crossover
// graph reaching the simulated processor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "AppFixture.h"
#include "LayoutGraphs.h"
#include "app/CommandIds.h"
#include "graph/EQGraphCtrl.h"
#include "graph/GraphEngine.h"
#include "graph/ParGraph.h"
#include "graph/TrellGraphCtrl.h"
#include "model/GraphicEQFunction.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellOutputDSP.h"
#include "model/xover/TrellParametricFunction.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_SynopticForm.h"

namespace {

class ResponseGraph : public AppFixture {
  protected:
    ResponseGraph() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
    }
    CTrellOfflineDevice& Simulator() {
        return *dynamic_cast<CTrellOfflineDevice*>(System().GetSlot(0));
    }
    std::vector<std::uint16_t> Image() {
        // The outputs' configuration image, where section writes to an output land.
        return Simulator().ImageWords(CTrellOutputDSP::IMAGE_ADDRESS, CTrellDSP::IMAGE_WORDS);
    }
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint point, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(ResponseGraph, TheCrossoverLayoutShowsTheCrossoverGraphBelowItsBlockDiagram) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    CTrellGraphCtrl* trell = TrellGraphOf(View());
    CEQGraphCtrl* eq = EQGraphOf(View());
    ASSERT_NE(trell, nullptr);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(trell->geometry(), CChildView::ToWidget(CChildView::TRELL_GRAPH_RECT));
    EXPECT_EQ(eq->geometry(), CChildView::ToWidget(RectFromEdges(0, 269, 824, 596)));
    EXPECT_TRUE(trell->isVisible());
    EXPECT_FALSE(eq->isVisible());
    EXPECT_EQ(trell->Layout().plot.Width(), 780);
    EXPECT_EQ(trell->GetDeviceIndex(), 0);
    EXPECT_TRUE(trell->isEnabled());
    // No equaliser on the line: its graph waits, disabled.
    EXPECT_FALSE(eq->isEnabled());
    EXPECT_EQ(eq->GetDeviceIndex(), 0xFFFF);
}

TEST_F(ResponseGraph, DraggingAParametricHandleChangesTheSimulatedProcessor) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    CTrellGraphCtrl& graph = *TrellGraphOf(View());
    System().SetActiveDevice(0, 5, false);  // output 2
    ASSERT_TRUE(WaitUntil([&] { return graph.GetSelectedChannel() == 5; }));
    auto* band = dynamic_cast<CTrellParametricFunction*>(System().GetFunction(0, 5, 3, 2));
    ASSERT_NE(band, nullptr);
    band->SetBypass(false);
    band->SetParams(400.0, 0.0, 2.0, 0);
    auto* curve = dynamic_cast<CHf_ParGraphBase*>(graph.ChannelCurves(5)[4]);  // band 3
    ASSERT_NE(curve, nullptr);
    // The band's own updates served first: a glide asked for while one is still pending is
    // dropped, and that update would then put the targets back.
    ASSERT_TRUE(WaitUntil([&] {
        return curve->IsEnabled() && curve->GetTargets().frequency == 400.0 &&
               curve->IsHandleVisible() &&
               graph.Engine().GetPendingState(curve) == CHf_GraphEngine::PENDING_NONE &&
               curve->GetDoneEvent().IsSet();
    }));
    const std::vector<std::uint16_t> before = Image();
    ASSERT_FALSE(before.empty());

    const GraphMapping& m = graph.Layout().mapping;
    const QPoint from = curve->CentrePoint();
    const QPoint to(m.HandleX(3000.0), m.HandleY(9.0));
    Mouse(graph, QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_EQ(graph.GetDraggedCurve(), curve);
    Mouse(graph, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(graph, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(graph, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(graph.GetDraggedCurve(), nullptr);

    double f = 0.0;
    double g = 0.0;
    double q = 0.0;
    int form = 0;
    ASSERT_TRUE(WaitUntil([&] {
        band->GetParams(f, g, q, form);
        return std::abs(std::log10(f / 3000.0)) < 0.01 && std::abs(g - 9.0) < 0.3;
    }));
    // Each glide step was a block write the simulator took into its memory.
    const std::vector<std::uint16_t> after = Image();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_GT(changed, 0u);
    EXPECT_TRUE(Simulator().HasUndo());
}

// The cursor over the crossover graph reads out on the crossover block-diagram page.
TEST_F(ResponseGraph, TheCursorReadoutGoesToTheBlockDiagramPage) {
    RegisterTrellPages(pages_);
    Start();
    ASSERT_TRUE(WaitForActive(0));
    auto* page = dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
    ASSERT_NE(page, nullptr);
    CTrellGraphCtrl& graph = *TrellGraphOf(View());
    ASSERT_TRUE(WaitUntil([&] { return graph.isEnabled(); }));
    const GraphMapping& m = graph.Layout().mapping;
    Mouse(graph, QEvent::MouseMove, {m.HandleX(250.0), m.HandleY(-20.0)}, Qt::NoButton);
    const QString text = page->CursorReadout()->text();
    EXPECT_TRUE(text.startsWith("24")) << text.toStdString();  // 24x Hz: the pixel's own
    EXPECT_TRUE(text.endsWith(", -20.0") || text.endsWith(", -19.9")) << text.toStdString();
}

// The "Equalizer Q-factor" items set and mark the Q of the crossover input the graph shows.
TEST_F(ResponseGraph, TheQFactorItemsFollowTheShownInput) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    CTrellGraphCtrl& graph = *TrellGraphOf(View());
    ASSERT_TRUE(WaitUntil([&] { return graph.GetDeviceIndex() == 0; }));
    ASSERT_LT(graph.GetSelectedChannel(), CTrellGraphCtrl::INPUTS);
    auto* eq = dynamic_cast<CGraphicEQFunction*>(
        System().GetFunction(0, graph.GetSelectedChannel(), 0, 2));
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(Ui(ID_EQ_Q_FIRST).Enabled(), std::optional<bool>(true));

    ASSERT_TRUE(Router().Execute(ID_EQ_Q_FIRST + 3));
    ASSERT_TRUE(WaitUntil([&] { return eq->GetQ() == 4.5; }));
    EXPECT_EQ(Ui(ID_EQ_Q_FIRST + 3).Checked(), std::optional<bool>(true));
    EXPECT_EQ(Ui(ID_EQ_Q_FIRST).Checked(), std::optional<bool>(false));

    Simulator().SetGlobalLocks(0x08);  // the graphic equaliser's Q
    EXPECT_EQ(Ui(ID_EQ_Q_FIRST).Enabled(), std::optional<bool>(false));
    Simulator().SetGlobalLocks(0x00);
    System().SetActiveDevice(0, 5, false);  // an output has no graphic equaliser
    ASSERT_TRUE(WaitUntil([&] { return graph.GetSelectedChannel() == 5; }));
    EXPECT_EQ(Ui(ID_EQ_Q_FIRST).Enabled(), std::optional<bool>(false));
}

// With both families on the line, each layout shows its own graph, and each graph stays with
// the last device of its family.
using ResponseGraphLayout = AppFixture;

TEST_F(ResponseGraphLayout, EachFamilyShowsItsGraphAndEachGraphKeepsItsLastDevice) {
    StartWithEqAndCrossover();
    CEQGraphCtrl& eq = *EQGraphOf(View());
    CTrellGraphCtrl& trell = *TrellGraphOf(View());
    ASSERT_TRUE(WaitUntil([&] { return eq.GetDeviceIndex() == 0; }));
    EXPECT_TRUE(eq.isVisible());
    EXPECT_TRUE(eq.isEnabled());
    EXPECT_FALSE(trell.isVisible());

    // The equaliser's Q items are there; with no equaliser block to set they change nothing.
    EXPECT_EQ(Ui(ID_EQ_Q_FIRST).Enabled(), std::optional<bool>(true));
    EXPECT_TRUE(Router().Execute(ID_EQ_Q_FIRST + 2));

    ChooseActive(1);
    ASSERT_TRUE(WaitUntil([&] { return trell.GetDeviceIndex() == 1; }));
    EXPECT_TRUE(trell.isVisible());
    EXPECT_FALSE(eq.isVisible());
    EXPECT_EQ(eq.GetDeviceIndex(), 0);
    EXPECT_TRUE(System().GetSlot(0)->HasViews());

    ChooseActive(0);
    ASSERT_TRUE(WaitUntil([&] { return eq.isVisible(); }));
    EXPECT_FALSE(trell.isVisible());
    EXPECT_EQ(trell.GetDeviceIndex(), 1);
}

TEST_F(ResponseGraphLayout, ShowRtaMakesTheEqualiserGraphAnewAtTheOtherHeight) {
    StartWithEqAndCrossover();
    ASSERT_TRUE(WaitUntil([&] { return EQGraphOf(View())->GetDeviceIndex() == 0; }));
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));
    CEQGraphCtrl& tall = *EQGraphOf(View());
    EXPECT_EQ(tall.geometry(), CChildView::ToWidget(RectFromEdges(0, 269, 824, 720)));
    EXPECT_EQ(tall.Layout().plot.bottom, 451 - 15);
    EXPECT_EQ(tall.GetDeviceIndex(), 0);  // bound at once to the active equaliser
    EXPECT_TRUE(tall.isVisible());
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));
    EXPECT_EQ(EQGraphOf(View())->geometry(), CChildView::ToWidget(RectFromEdges(0, 269, 824, 596)));
    int graphs = 0;
    for (QWidget* child : View().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        graphs += dynamic_cast<CEQGraphCtrl*>(child) != nullptr;
    EXPECT_EQ(graphs, 1);  // the old ones are gone
}

}  // namespace
