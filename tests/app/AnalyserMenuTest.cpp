// The analyser's menu on a simulated M20 over a pseudo-terminal: the measuring point read from
// and written to the routing function, and the check marks of the menu.
#include <gtest/gtest.h>

#include <QTest>

#include "app/RTAWnd.h"
#include "bus/System.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/RoutingFunction.h"
#include "pages_eq/EQShellPorts.h"
#include "platform/qt/PopupMenu.h"
#include "support/SimulatedEqualiserLine.h"

namespace {
// Gives each test a simulated line of its own, registered and with its device made active.
class AnalyserMenu : public ::testing::Test {
  protected:
    // Closes the port while line_ still exists; members are destroyed only after this body.
    ~AnalyserMenu() override { line_.system->ClosePort(); }
    void SetUp() override {
        line_.Register(SimulatedEqualiserLine::Dsp::Keep);
        // Slot() is read after Register, which puts the device on the line.
        line_.system->SetActiveDevice(static_cast<std::uint16_t>(line_.Slot()), 0, false);
    }
    // Null when the function is absent or of another type, so the test asserts on it before the
    // first use.
    CRoutingFunction* Routing() {
        return dynamic_cast<CRoutingFunction*>(
            line_.system->GetFunction(-1, 0xFFFF, eq::FUNC_ROUTING, DEVICE_CLASS_EQ));
    }

    SimulatedEqualiserLine line_;
};

// A missing entry counts as unchecked, so a true result also proves that the entry exists.
bool Checked(const MenuEntries& menu, int id) {
    const MenuEntry* item = FindMenuItem(menu, id);
    return item != nullptr && item->checked;
}
}  // namespace

// Goes through both directions in one window: first the tap word is set and the menu must follow,
// then menu entries are chosen and the tap word must follow, or stay when the choice concerns the
// scale.
TEST_F(AnalyserMenu, TheSourceFollowsTheRoutingFunctionsTapWord) {
    FamilyPorts ports;
    RegisterEQShellPorts(ports);
    CRTAWnd window;
    window.SetSourcePorts(&ports.analyserSources);
    window.SetSystem(line_.system.get());
    window.resize(824, 124);
    int answer = 0;
    // Stands in for the user. It holds answer by reference, so each assignment below decides what
    // the next right click chooses; 0 chooses nothing.
    window.SetMenuRunner([&](const MenuEntries&, QPoint) { return answer; });

    struct Case {
        std::uint32_t tap;
        int source;
    };
    // Tap words 2, 61 and 0 select sources 0, 1 and 2. The last case, 7, is none of these and must
    // give source 0; it follows source 2, so a source merely left unchanged would fail.
    for (const Case& c : {Case{2, 0}, Case{61, 1}, Case{0, 2}, Case{7, 0}}) {
        ASSERT_NE(Routing(), nullptr);
        Routing()->SetAnalyzerSource(c.tap);
        QTest::mouseClick(&window, Qt::RightButton);
        EXPECT_EQ(window.GetSource(), c.source) << c.tap;
        EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SOURCE_FIRST + c.source)) << c.tap;
    }
    // Nothing has chosen a release time or a scale so far, so these two are the window's initial
    // settings.
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_RELEASE_FIRST + 3)) << "Ultra fast";
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SCALE_FIRST + 2)) << "0 ... -80";
    EXPECT_NE(FindMenuText(window.LastMenu(), "Release time"), nullptr);
    EXPECT_NE(FindMenuText(window.LastMenu(), "Sidechain"), nullptr);

    // Choosing "Output" writes its tap word; choosing a scale only redraws.
    answer = CRTAWnd::ID_SOURCE_FIRST + 1;
    QTest::mouseClick(&window, Qt::RightButton);
    // Output is source 1, and its tap word 61 is the one that gave source 1 in the cases above.
    EXPECT_EQ(Routing()->GetAnalyzerSource(), 61u);
    EXPECT_EQ(window.GetSource(), 1);
    answer = CRTAWnd::ID_SCALE_FIRST;
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_EQ(window.Levels().GetScaleIndex(), 0);
    // The tap word must be untouched by the scale choice.
    EXPECT_EQ(Routing()->GetAnalyzerSource(), 61u);
    // The menu of the previous click was built before its choice took effect, so one more click
    // that chooses nothing is needed to see the new check marks.
    answer = 0;
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SOURCE_FIRST + 1));
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SCALE_FIRST));
}
