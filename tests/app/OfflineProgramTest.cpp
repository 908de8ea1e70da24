// The program as a user meets it offline: the simulated R40 becomes the active device and the
// crossover block-diagram page shows it.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/SystemClientForm.h"
#include "bus/Device.h"
#include "model/xover/TrellDeviceFactory.h"
#include "pages_xover/TrellPages.h"

namespace {

class OfflineProgram : public AppFixture {
  protected:
    OfflineProgram() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
    }
    bool RouteHasRuleFor(int id) {
        for (CommandTarget* target : View().Route()) {
            if (target->FindUpdateRule(id) != nullptr) return true;
        }
        return false;
    }
};

TEST_F(OfflineProgram, SimulatedCrossoverIsActiveAndItsPageShown) {
    RegisterTrellPages(pages_);
    Start();
    ASSERT_TRUE(WaitForActive(0));
    CDevice* device = System().GetSlot(0);
    EXPECT_EQ(device->GetSerialNumber(), SERIAL_OFFLINE);
    EXPECT_TRUE(device->IsValid());
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    CSystemClientForm* page = View().GetBlockDiagram(DEVICE_CLASS_XO);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(page->geometry().size(), QSize(824, 393));
    // The page takes part in command routing while its family is on screen: its rule for the
    // preset-owner command is on the route (the command stays greyed until its dialog lands).
    EXPECT_TRUE(RouteHasRuleFor(ID_PRESET_OWNER_SETTINGS));
    EXPECT_EQ(Ui(ID_PRESET_OWNER_SETTINGS).Enabled(), std::optional<bool>(false));
    EXPECT_FALSE(View().GetNoDeviceFloater()->isVisible());
}

TEST_F(OfflineProgram, WithoutARegisteredPageTheRectangleStaysEmpty) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    EXPECT_EQ(View().GetBlockDiagram(DEVICE_CLASS_XO), nullptr);
    EXPECT_FALSE(RouteHasRuleFor(ID_PRESET_OWNER_SETTINGS));
}

}  // namespace
