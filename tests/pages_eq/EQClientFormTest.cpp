// The base of the equaliser pages: which active device enables and loads a page.
#include <gtest/gtest.h>

#include "EQPageFixture.h"
#include "app/kit/EQFamily.h"
#include "bus/BusConstants.h"
#include "model/eq/EQDevice.h"
#include "pages_eq/EQClientForm.h"

namespace {

// Counts the loads in place of reading a device, so the tests see when the base class asks for
// one.
class CountingPage : public CEQClientForm {
  public:
    using CEQClientForm::CEQClientForm;
    void LoadFromDevice() override { ++loads; }
    int loads = 0;
};

using EQClientForm = EQPageTest;

TEST_F(EQClientForm, AnEqualiserEnablesAndLoadsThePage) {
    CEQDevice& device = StartEqualiser();
    auto* page = new CountingPage(Host(200, 100));
    page->SetSystem(system_.get());
    // Disabled first, so that the enabled state below can only come from the device change.
    page->EnableForm(false);
    page->OnActiveDeviceChanged(static_cast<unsigned>(device.GetSlotIndex()));
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(page->loads, 1);
    EXPECT_EQ(EQAccess(system_.get()).Active(), &device);

    page->OnActiveDeviceChanged(DEVICE_INDEX_NONE);
    // Losing the device disables the page without a load, which would have nothing to read from.
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(page->loads, 1) << "no device: nothing to load";
}

TEST_F(EQClientForm, ACrossoverKeepsThePageDisabled) {
    StartCrossover();
    auto* page = new CountingPage(Host(200, 100));
    page->SetSystem(system_.get());
    page->OnActiveDeviceChanged(0);
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(page->loads, 0);
    // A device is active here, but Active() answers with equalisers only, which is why the page is
    // neither enabled nor loaded.
    EXPECT_EQ(EQAccess(system_.get()).Active(), nullptr);
}

}  // namespace
