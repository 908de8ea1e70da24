// The block floaters of the crossover block diagram host the family's gain, limiter and AES/EBU
// pages in the whole program, offline.
#include <gtest/gtest.h>

#include <QTest>

#include "AppFixture.h"
#include "app/Floater.h"
#include "controls/LcdFader.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellSetupBlock.h"
#include "pages_xover/TrellAES_EBUForm.h"
#include "pages_xover/TrellGainForm.h"
#include "pages_xover/TrellLimiterForm.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellGainStrip.h"

namespace {

class BlockFloaters : public AppFixture {
  protected:
    // These settings have to be in place before Start(): the stored offline port makes the shell
    // build its device with makeOffline_, here a simulator, and the registered pages fill the
    // diagram and its floaters.
    BlockFloaters() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
        RegisterTrellPages(pages_);
    }
    CTrell_SynopticForm* Diagram() {
        return dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
    }
};

TEST_F(BlockFloaters, HostTheirPagesAndAGainEditReachesTheSimulator) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    CTrell_SynopticForm* diagram = Diagram();
    ASSERT_NE(diagram, nullptr);
    // Each cast doubles as a check that the floater hosts the right kind of page, since a
    // different one gives null.
    auto* gain = dynamic_cast<CTrellGainForm*>(diagram->Floater(CTrell_SynopticForm::GAIN)->Page());
    ASSERT_NE(gain, nullptr);
    EXPECT_NE(
        dynamic_cast<CTrellLimiterForm*>(diagram->Floater(CTrell_SynopticForm::LIMITER)->Page()),
        nullptr);
    EXPECT_NE(
        dynamic_cast<CTrellAES_EBUForm*>(diagram->Floater(CTrell_SynopticForm::AES_EBU)->Page()),
        nullptr);

    CFloater* floater = diagram->Floater(CTrell_SynopticForm::GAIN);
    floater->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floater));
    // The page must be enabled and follow slot 0 before the click, or the edit would not reach the
    // simulator.
    ASSERT_TRUE(WaitUntil([&] { return gain->isEnabled() && gain->WatchedDevice() == 0; }));
    CLcdFader* fader = gain->Strip(4)->Fader();
    // The centre of the fader's up key, taken from its layout so that the test does not depend on
    // pixel positions.
    const QPoint up = fader->Layout().up.ToQRect().center();
    QTest::mousePress(fader, Qt::LeftButton, {}, up);
    QTest::mouseRelease(fader, Qt::LeftButton, {}, up);
    auto* simulator = dynamic_cast<CTrellOfflineDevice*>(System().GetSlot(0));
    ASSERT_NE(simulator, nullptr);
    // Gains lie two addresses apart, so strip 4 is found at offset 8 from the first. One press of
    // the up key must leave the value 1 there.
    EXPECT_EQ(simulator->ImageWords(trell_setup::ADDRESS + trell_setup::GAINS + 2 * 4, 1).at(0), 1);
}

}  // namespace
