// The equaliser graph and the equaliser block diagram together in the program: the cursor over
// the graph reads out on the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "EqualiserProgram.h"
#include "LayoutGraphs.h"
#include "graph/EQGraphCtrl.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/SynopticForm.h"

namespace {

using EQGraphReadout = EqualiserProgram;

TEST_F(EQGraphReadout, TheCursorOverTheGraphReadsOutOnTheBlockDiagram) {
    RegisterEQPages(pages_);
    StartEqualiser();
    auto* page = dynamic_cast<CSynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_EQ));
    ASSERT_NE(page, nullptr);
    CEQGraphCtrl& graph = *EQGraphOf(View());
    ASSERT_TRUE(WaitUntil([&] { return graph.isVisible() && graph.isEnabled(); }));
    const GraphMapping& m = graph.Layout().mapping;
    const QPoint at(m.HandleX(1000.0), m.HandleY(6.0));
    QMouseEvent move(QEvent::MouseMove, QPointF(at), graph.mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&graph, &move);
    const QString text = page->CursorReadout()->text();
    // The pixel's own frequency and level, within a pixel of 1 kHz and +6 dB.
    EXPECT_TRUE(text.startsWith("99") || text.startsWith("100")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(", +06.0") || text.endsWith(", +06.1") || text.endsWith(", +05.9"))
        << text.toStdString();
}

}  // namespace
