// The client window with the equaliser family's pages registered: an active equaliser puts
// its block diagram on screen, a crossover its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "LayoutGraphs.h"
#include "app/GuestViewSwitch.h"
#include "app/SystemClientForm.h"
#include "graph/EQGraphCtrl.h"
#include "graph/GraphicEQView.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/SynopticForm.h"
#include "pages_xover/TrellPages.h"

namespace {

using EQBlockDiagram = AppFixture;

// Checks which view the client window shows as the active device and guest mode change. An
// equaliser sits in slot 0 and a crossover in slot 1; SetActiveDevice() starts the change, and the
// tests wait for GetShownFamily() before they look at any visibility, since the view follows
// later. For an equaliser the graph area holds either the response graph or the guest's equaliser,
// and for a crossover the guest's equaliser stays hidden. The last test puts a recording object in
// place of the guest view switch to see which calls the view makes and in what order.
TEST_F(EQBlockDiagram, AnActiveEqualiserShowsItsBlockDiagram) {
    RegisterEQPages(pages_);
    RegisterTrellPages(pages_);
    StartWithEqAndCrossover();
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_EQ; }));
    auto* page = dynamic_cast<CSynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_EQ));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->geometry().size(), QSize(824, 269));
    EXPECT_EQ(page->Floater(CSynopticForm::GRAPHIC_EQ)->Title(), QString("Graphic Equalizer"));
    // Outside guest mode the guest's equaliser stays hidden.
    ASSERT_NE(View().GetGuestView(), nullptr);
    EXPECT_FALSE(View().GetGuestView()->isVisible());

    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    // The page is hidden and not destroyed, so the pointer taken earlier is still good.
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(View().GetBlockDiagram(DEVICE_CLASS_XO)->isVisible());
}

TEST_F(EQBlockDiagram, InGuestModeTheGuestEqualiserIsShownForAnEqualiser) {
    RegisterEQPages(pages_);
    RegisterTrellPages(pages_);
    StartWithEqAndCrossover();
    System().SetGuest(true);
    // Leaves the equaliser first, so that the return to it is a real change of family made while
    // guest mode is already on.
    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    EXPECT_FALSE(View().GetGuestView()->isVisible());
    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_EQ; }));
    EXPECT_TRUE(View().GetGuestView()->isVisible());
    EXPECT_FALSE(EQGraphOf(View())->isVisible()) << "the guest sees no response graph";
    // The guest's equaliser must fill the same rectangle as the graph it replaces, converted to
    // widget geometry first.
    EXPECT_EQ(View().GetGuestView()->geometry(), CChildView::ToWidget(View().GetGraphRect()));
    System().SetGuest(false);
    // The test ends guest mode on the system and switches the view back itself, as two separate
    // steps.
    View().GetGuestViewSwitch()->ShowGuestView(false);
    EXPECT_TRUE(EQGraphOf(View())->isVisible());
    EXPECT_FALSE(View().GetGuestView()->isVisible());
}

// A guest shown another equaliser sees it against that equaliser's own reference.
TEST_F(EQBlockDiagram, AnEqualiserMadeActiveInGuestModeLoadsItsReference) {
    // Logs the calls in order. Changes of compressor access are left out of the log, so they
    // cannot disturb the comparison.
    struct Recording : CGuestViewSwitch {
        void SetCompressorAccess(bool) override {}
        void LoadGuestView() override { calls.push_back("load"); }
        void ShowGuestView(bool guest) override { calls.push_back(guest ? "guest" : "graph"); }
        std::vector<std::string> calls;
    } views;
    StartWithEqAndCrossover();
    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    View().SetGuestViewSwitch(&views);
    System().SetGuest(true);
    SettleBus();  // the guest-mode frames are out: the switch has finished
    // Drops whatever entering guest mode logged, so that the list holds just the calls made by
    // activating the equaliser.
    views.calls.clear();
    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_EQ; }));
    // Comparing the whole list fixes the order as well: the reference is loaded before the guest
    // view is shown, and each happens once.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"load", "guest"}));
    System().SetGuest(false);
    // The recorder is a local object, so the view must let go of its pointer before the test
    // returns.
    View().SetGuestViewSwitch(nullptr);
}

}  // namespace
