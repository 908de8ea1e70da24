// The AES/EBU page against the simulated M20: the output rate into the state block, the lamps
// from status messages, and its registration with the device.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "EQMemoryImage.h"
#include "EQPageFixture.h"
#include "bus/WindowMessages.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "pages_eq/AES_EBUForm.h"

namespace {

constexpr std::uint32_t AES_WORDS = 54;  // input flag, then the output rate choice

// A drawn colour: the offscreen surface may round a channel by a few steps.
bool Near(const QColor& drawn, ColorRef colour) {
    const QColor want = ToQColor(colour);
    return std::abs(drawn.red() - want.red()) <= 8 && std::abs(drawn.green() - want.green()) <= 8 &&
           std::abs(drawn.blue() - want.blue()) <= 8;
}

class AesEbuPage : public EQPageTest {
  protected:
    CAES_EBUForm* MakePage() {
        auto* page = new CAES_EBUForm(Host(330, 310));
        page->SetSystem(system_.get());
        page->OnInitialUpdate();
        page->show();
        return page;
    }
    static void Status(CAES_EBUForm* page, WParam what, std::uint32_t status) {
        page->SendMessage(UWM_DEVICE_STATUS_CHANGED, what, static_cast<LParam>(status));
    }
};

TEST_F(AesEbuPage, TheOutputRateGoesToTheStateBlock) {
    StartEqualiser();
    CAES_EBUForm* page = MakePage();
    EXPECT_EQ(page->OutputRate(), 2) << "the factory choice, 48 kHz";
    EXPECT_EQ(page->OutputRateGroup()->checkedId(), 2);
    QTest::mouseClick(page->OutputRateGroup()->button(3), Qt::LeftButton);  // "96kHz"
    EXPECT_EQ(device_->GetEQState()->GetAESSampleRate(), 3);
    EXPECT_EQ(StateWord(peer_, AES_WORDS + 1), 3);
    EXPECT_EQ(StateWord(peer_, AES_WORDS), 0) << "the input selection is kept";
}

TEST_F(AesEbuPage, LampsFollowTheDevicesStatusMessages) {
    StartEqualiser();
    CAES_EBUForm* page = MakePage();
    EXPECT_EQ(page->InputRate(), 0);
    Status(page, 0, 0x00240000);
    EXPECT_EQ(page->InputRate(), 2);
    const auto lamps = page->Lamps();
    EXPECT_EQ(lamps[2], std::optional<ColorRef>(LAMP_GREEN));
    EXPECT_EQ(lamps[AES_RATE_LAMPS + 1], std::optional<ColorRef>(LAMP_ORANGE));
    // Display lines changed: the lamps stay as they are.
    Status(page, 1, 0);
    EXPECT_EQ(page->Status(), 0x00240000u);

    // What is drawn: the 44.1 kHz lamp green, the no-lock lamp dark.
    const QImage image = page->grab().toImage();
    const QPoint lit = page->LampRect(2).center();
    const QPoint dark = page->LampRect(AES_RATE_LAMPS).center();
    EXPECT_TRUE(Near(image.pixelColor(lit), LAMP_GREEN))
        << image.pixelColor(lit).name().toStdString();
    EXPECT_FALSE(Near(image.pixelColor(dark), LAMP_RED));
    Status(page, 0, 0);
    const QImage unlocked = page->grab().toImage();
    EXPECT_TRUE(Near(unlocked.pixelColor(dark), LAMP_RED));
    EXPECT_FALSE(Near(unlocked.pixelColor(lit), LAMP_GREEN));
}

TEST_F(AesEbuPage, TheStatusPollReachesThePageThroughTheDevice) {
    StartEqualiser();
    CAES_EBUForm* page = MakePage();
    EXPECT_EQ(page->RegisteredIndex(), device_->GetSlotIndex());
    device_->NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0, 0x002C0000);
    Flush();
    EXPECT_EQ(page->Status(), 0x002C0000u);
    EXPECT_EQ(page->Lamps()[AES_RATE_LAMPS + 2], std::optional<ColorRef>(LAMP_GREEN));
}

TEST_F(AesEbuPage, OneDeviceRegistrationDroppedOnDetachAndOnDestruction) {
    StartEqualiser();
    CAES_EBUForm* page = MakePage();
    EXPECT_TRUE(device_->HasViews());
    // Loading again moves the registration, never doubles it: one detach drops it.
    page->LoadFromDevice();
    page->LoadFromDevice();
    page->SendMessage(UWM_DEVICE_DETACHED, 0, 0);
    EXPECT_EQ(page->RegisteredIndex(), DEVICE_INDEX_NONE);
    EXPECT_FALSE(device_->HasViews());
    // No device: the rate choice goes nowhere.
    QTest::mouseClick(page->OutputRateGroup()->button(0), Qt::LeftButton);
    EXPECT_EQ(device_->GetEQState()->GetAESSampleRate(), 2);

    page->LoadFromDevice();
    EXPECT_EQ(page->RegisteredIndex(), device_->GetSlotIndex());
    EXPECT_TRUE(device_->HasViews());
    delete page;
    EXPECT_FALSE(device_->HasViews()) << "the page goes with no registration left behind";
}

}  // namespace
