// The crossover block diagram's floaters host the block pages the family registers.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/Floater.h"
#include "model/xover/TrellDeviceFactory.h"
#include "pages_xover/SnapPropertySheet.h"
#include "pages_xover/TrellDelayForm.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/TrellPropertyPage.h"
#include "pages_xover/TrellSheetHosts.h"
#include "pages_xover/Trell_SynopticForm.h"

namespace {

// Starts the program on the offline port with a simulated device, so the block diagram has a
// crossover device to show without a serial line.
class XoverFloaterPages : public AppFixture {
  protected:
    XoverFloaterPages() {
        // Set in the constructor because both must be in place before the test body calls Start.
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
    }
};

TEST_F(XoverFloaterPages, EachBlockFloaterHoldsItsPage) {
    RegisterTrellPages(pages_);
    Start();
    ASSERT_TRUE(WaitForActive(0));
    auto* diagram = dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
    ASSERT_NE(diagram, nullptr);
    using F = CTrell_SynopticForm;
    // A cast gives null for a missing page as well as for one of the wrong class, so each check
    // covers both.
    EXPECT_NE(dynamic_cast<CTrellDelayForm*>(diagram->Floater(F::DELAY)->Page()), nullptr);
    EXPECT_NE(dynamic_cast<CTrell_EQFrom*>(diagram->Floater(F::EQ)->Page()), nullptr);
    EXPECT_NE(dynamic_cast<CTrellParametricForm*>(diagram->Floater(F::PARAMETRIC)->Page()),
              nullptr);
    EXPECT_NE(dynamic_cast<CTrellShelvingForm*>(diagram->Floater(F::SHELVING)->Page()), nullptr);
    auto* passes = dynamic_cast<CTrellHPLPForm*>(diagram->Floater(F::HPLP)->Page());
    ASSERT_NE(passes, nullptr);
    // The sheet's floater is fitted to it; the pages follow the simulated R40.
    CFloater* floater = diagram->Floater(F::HPLP);
    EXPECT_EQ(floater->size(), passes->Sheet()->size());
    floater->show();
    // The page takes the floater's size only once events have been handled after show, hence the
    // wait; the floater itself must still have the sheet's size afterwards.
    ASSERT_TRUE(WaitUntil([&] { return passes->size() == floater->size(); }));
    EXPECT_EQ(floater->size(), passes->Sheet()->size());
    EXPECT_EQ(passes->PageChannels().size(), 8u);
    // Choosing channel 6 of device 0 must bring the page for channel 6 to the front of the sheet.
    System().SetActiveDevice(0, 6, false);
    ASSERT_TRUE(WaitUntil([&] { return passes->ActivePage()->GetChannel() == 6; }));
}

}  // namespace
