// The system-limiter page against the simulated M20.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "EQMemoryImage.h"
#include "EQPageFixture.h"
#include "bus/BusConstants.h"
#include "bus/WindowMessages.h"
#include "controls/SegmentMeter.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/HardLimiterFunction.h"
#include "pages_eq/CompressorLogic.h"
#include "pages_eq/HardLimiterForm.h"
#include "pages_eq/UpDownCtrl.h"
#include "platform/MemBlock.h"
#include "support/TestDeadline.h"

namespace {

// Drives the limiter page through its controls and checks that the control, the function object in
// the device model and the simulated processor's image agree. Each test calls StartEqualiser
// first, because the page and Function() work on the device it starts; values that the page should
// load are set before MakePage. Both sliders run backwards: the threshold position is -80 minus
// the decibels, the release position 10000 minus the milliseconds. The live-data tests feed
// hand-made replies to the meter, first directly and then through the device manager.
constexpr std::uint32_t LIMITER = 401;

class HardLimiterPage : public EQPageTest {
  protected:
    CHardLimiterFrom* MakePage() {
        auto* page = new CHardLimiterFrom(Host(300, 230));
        page->SetSystem(system_.get());
        page->OnInitialUpdate();
        page->show();
        return page;
    }
    CHardLimiterFunction& Function() {
        // The cast is unchecked, so this may be called once an equaliser is running, whose channel
        // 0 holds a limiter under this id.
        return *static_cast<CHardLimiterFunction*>(device_->GetFunction(0, eq::FUNC_LIMITER));
    }
};

TEST_F(HardLimiterPage, LoadsThresholdAndRelease) {
    StartEqualiser();
    Function().threshold = -12.0;
    Function().release = 2500.0;
    CHardLimiterFrom* page = MakePage();
    EXPECT_EQ(page->ThresholdUpDown()->Pos(), -12);
    // -80 - (-12) = -68; the release below likewise gives 10000 - 2500 = 7500.
    EXPECT_EQ(page->ThresholdSlider()->value(), -68);
    EXPECT_EQ(page->ReleaseText()->text(), "2500");
    EXPECT_EQ(page->ReleaseSlider()->value(), 7500);
    EXPECT_EQ(page->OnCheck()->isChecked(), !Function().IsBypassed());
}

TEST_F(HardLimiterPage, SliderEditsReachTheImage) {
    StartEqualiser();
    CHardLimiterFrom* page = MakePage();
    page->ThresholdSlider()->setValue(-74);  // -6 dB
    EXPECT_DOUBLE_EQ(Function().threshold, -6.0);
    // The image holds a linear factor, not decibels: 10^(-6/20) = 0.501187.
    EXPECT_NEAR(ImageFloat(peer_, LIMITER), 0.501187f, 1e-6);
    page->ReleaseSlider()->setValue(9000);  // 1000 ms
    EXPECT_DOUBLE_EQ(Function().release, 1000.0);
    // The expected value is about 4.6e-5, so the tolerance has to be far finer than the
    // threshold's 1e-6 to prove anything.
    EXPECT_NEAR(ImageFloat(peer_, LIMITER + 1), 2.2f / 48000.0f, 1e-9);
    EXPECT_EQ(page->ReleaseText()->text(), "1000");
    // The slider's top stops at the smallest release the limiter takes.
    page->ReleaseSlider()->setValue(10000);
    EXPECT_DOUBLE_EQ(Function().release, 100.0);
    page->ThresholdSlider()->setValue(-80);  // 0 dB: just below full scale
    EXPECT_FLOAT_EQ(ImageFloat(peer_, LIMITER), CHardLimiterFunction::ZERO_DB_THRESHOLD);
}

TEST_F(HardLimiterPage, UpDownStepsSendAndOnOffBypasses) {
    StartEqualiser();
    Function().threshold = -10.0;
    CHardLimiterFrom* page = MakePage();
    page->ThresholdUpDown()->Step(-1);
    EXPECT_DOUBLE_EQ(Function().threshold, -11.0);
    EXPECT_NEAR(ImageFloat(peer_, LIMITER), std::pow(10.0, -11.0 / 20.0), 1e-6);
    // Read before the click, so the test holds for either starting state. A checked box means not
    // bypassed, hence the click leaves the bypass equal to the old check.
    const bool wasOn = page->OnCheck()->isChecked();
    QTest::mouseClick(page->OnCheck(), Qt::LeftButton);
    EXPECT_EQ(Function().IsBypassed(), wasOn);
    EXPECT_EQ((ImageWord32(peer_, 511) >> eq::FUNC_LIMITER) & 1u, wasOn ? 1u : 0u);
}

TEST_F(HardLimiterPage, LiveLevelsWhileOnAndRestWhileOff) {
    StartEqualiser();
    CHardLimiterFrom* page = MakePage();
    MemBlock reply(172);
    reply.SetWord(43, 16384);  // -6.0 dB
    reply.SetWord(83, 32767);  // 0 dB
    page->OnCheck()->setChecked(true);
    page->OnLiveData(reply);
    EXPECT_DOUBLE_EQ(page->Meter()->LevelA(), 6.0) << "stored negated";
    page->OnCheck()->setChecked(false);
    // The same reply again: the check is all that differs, so the drop to 0.0 comes from the page
    // and not from the data.
    page->OnLiveData(reply);
    EXPECT_DOUBLE_EQ(page->Meter()->LevelA(), 0.0);
}

// What the device manager posts to the page's registration: its function's change message
// reloads it, a live reply reaches the meter.
TEST_F(HardLimiterPage, HearsItsChangeMessageAndLiveDataThroughTheDeviceManager) {
    StartEqualiser();
    CHardLimiterFrom* page = MakePage();
    const int shown = page->ThresholdUpDown()->Pos();
    // Takes whichever end of the range is not on show; with an equal value the final comparison
    // would pass without any reload.
    const int changed = shown == LIMITER_THRESHOLD_RANGE.minimum ? LIMITER_THRESHOLD_RANGE.maximum
                                                                 : LIMITER_THRESHOLD_RANGE.minimum;
    Function().threshold = changed;
    system_->Broadcast(DEVICE_CLASS_EQ, UWM_HARD_LIMITER_CHANGED, 0, 0);
    Flush();
    EXPECT_EQ(page->ThresholdUpDown()->Pos(), changed);

    page->OnCheck()->setChecked(true);
    MemBlock reply(172);
    reply.SetWord(43, 16384);  // -6.0 dB
    // The processor's own live data, polled meanwhile, reads no reduction: the test's comes
    // last once polling has stopped.
    system_->SetPolling(false);
    // Posts the reply anew on each try, so a polled reply still queued from before can spoil one
    // try but not the test.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            system_->PostLiveData(reply, DEVICE_CLASS_EQ);
            Flush();
            return page->Meter()->LevelA() == 6.0;
        },
        TEST_DEADLINE_MS));
    EXPECT_DOUBLE_EQ(page->Meter()->LevelA(), 6.0);
}

}  // namespace
