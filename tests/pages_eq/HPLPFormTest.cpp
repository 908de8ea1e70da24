// The high-pass and low-pass page against the simulated M20: slope rules, glides of type,
// order and frequency into the channel image, and the checks.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <cmath>

#include "FilterPageSupport.h"
#include "model/PassFilterDesign.h"
#include "model/PassFilterFunction.h"
#include "model/eq/EQDevice.h"
#include "pages_eq/HPLPForm.h"
#include "support/ReadBackTolerance.h"

namespace {

using Pass = CHPLPForm::Pass;
// Indices count 32-bit values in the channel image. Each filter has ten packed floats, so the
// high-pass takes 145 to 154 and the low-pass starts right after it at 155.
constexpr std::size_t HIGH_INDEX = 145;
constexpr std::size_t LOW_INDEX = 155;
// One 32-bit value per filter holds the type in its upper half and the order in its lower half:
// type 2 with order 4 reads as (2 << 16) + 4.
constexpr std::size_t HIGH_TYPE_WORD = 448;
constexpr std::size_t LOW_TYPE_WORD = 449;

class HPLPPage : public FilterPageTest {
  protected:
    void Open() {
        // The page gets its system before OnInitialUpdate, which needs it to load the device.
        // Tests set the filters' parameters before calling this, so that the first load shows
        // them.
        page_ = new CHPLPForm(Host(360, 300));
        page_->SetSystem(system_.get());
        page_->show();
        page_->OnInitialUpdate();
        Flush();
    }
    CPassFilterFunction* Function(Pass pass) const {
        // Function ids 11 and 12 are also the bit positions of these filters in the bypass mask,
        // as the last test uses them.
        return dynamic_cast<CPassFilterFunction*>(
            device_->GetFunction(0, pass == Pass::High ? 11 : 12));
    }
    PassSetting Params(Pass pass) const {
        PassSetting s;
        Function(pass)->GetParams(s.type, s.order, s.frequency);
        return s;
    }
    void WaitForGlide() {
        // Flush comes after the wait so that messages the glide queued reach the page before a
        // test looks at it. A timeout here leaves only this helper; the calling test carries on
        // and its own checks then run.
        ASSERT_TRUE(WaitUntil([&] { return !page_->Worker().IsBusy(); }));
        Flush();
    }
    QAbstractButton* Type(Pass pass, int t) const { return page_->Types(pass)->button(t); }
    // Slope ids count from 0 while orders count from 1: order 3, 18 dB per octave, is button 2.
    // Type ids equal the filter's type number.
    QAbstractButton* Slope(Pass pass, int s) const { return page_->Slopes(pass)->button(s); }
    std::vector<bool> SlopesEnabled(Pass pass) const {
        std::vector<bool> enabled;
        for (int s = 0; s < 4; ++s) enabled.push_back(Slope(pass, s)->isEnabled());
        return enabled;
    }

    // The cut-off that ten packed values of a high-pass read as, and how far float rounding
    // lets that reading stray.
    static double HighPassFrequency(int type, int order, const std::array<float, 10>& values) {
        // Values that cannot be read as this type and order give 0 Hz, which then fails the
        // comparison with the expected cut-off instead of throwing.
        return RecoverPassFilterFrequency(PassKind::HighPass, type, order, values).value_or(0.0);
    }
    static double Tolerance(int type, int order, const std::array<float, 10>& values) {
        return ReadBackTolerance(values, [&](const std::array<float, 10>& v) {
            return HighPassFrequency(type, order, v);
        });
    }

    CHPLPForm* page_ = nullptr;
};

TEST_F(HPLPPage, LinkwitzRileyTurnsEighteenIntoTwentyFourBeforeTheGlide) {
    StartEqualiser();
    Function(Pass::High)->SetParams(0, 3, 80.0);
    Open();
    ASSERT_EQ(page_->Slopes(Pass::High)->checkedId(), 2);
    // The mark is taken after the page has opened, so only frames sent from the click onward are
    // counted.
    const std::size_t mark = FrameCount();
    Click(Type(Pass::High, 2));
    EXPECT_EQ(page_->Slopes(Pass::High)->checkedId(), 3) << "at once, on the page";
    EXPECT_EQ(SlopesEnabled(Pass::High), (std::vector<bool>{false, true, false, true}));
    WaitForGlide();
    EXPECT_EQ(Params(Pass::High), (PassSetting{2, 4, 80.0}));
    EXPECT_EQ(ImageValue(HIGH_TYPE_WORD), (2u << 16) + 4u);
    // One step, already of the allowed order: Linkwitz-Riley of order 3 never went out.
    const auto writes = SectionWrites<10>(HIGH_INDEX, mark);
    ASSERT_EQ(writes.size(), 1u);
    const std::array<float, 10> image = ImageFloats<10>(HIGH_INDEX);
    // The packed floats are compared exactly, because the last write must be what the image holds.
    // Only the cut-off decoded from them needs a tolerance.
    EXPECT_EQ(writes[0], image);
    EXPECT_NEAR(HighPassFrequency(2, 4, image), 80.0, Tolerance(2, 4, image));
}

TEST_F(HPLPPage, BesselRaisesSixToTwelveAndButterworthOffersAll) {
    StartEqualiser();
    Function(Pass::Low)->SetParams(0, 1, 5000.0);
    Open();
    EXPECT_EQ(SlopesEnabled(Pass::Low), (std::vector<bool>{true, true, true, true}));
    // Order 1 is button 0, which Bessel does not offer. The page moves to button 1, and the device
    // must end with order 2 at an unchanged 5000 Hz.
    Click(Type(Pass::Low, 1));
    EXPECT_EQ(page_->Slopes(Pass::Low)->checkedId(), 1);
    EXPECT_EQ(SlopesEnabled(Pass::Low), (std::vector<bool>{false, true, true, true}));
    WaitForGlide();
    EXPECT_EQ(Params(Pass::Low), (PassSetting{1, 2, 5000.0}));
    EXPECT_EQ(ImageValue(LOW_TYPE_WORD), (1u << 16) + 2u);

    Click(Type(Pass::Low, 0));
    EXPECT_EQ(SlopesEnabled(Pass::Low), (std::vector<bool>{true, true, true, true}));
    // Going back to Butterworth enables 6 dB again but does not select it, so the slope needs its
    // own click. Both clicks come before the wait, and only the final parameters are checked, not
    // the number of writes.
    Click(Slope(Pass::Low, 0));
    WaitForGlide();
    EXPECT_EQ(Params(Pass::Low), (PassSetting{0, 1, 5000.0}));
}

TEST_F(HPLPPage, ALoadShowsTheDeviceAndOffersWhatItsTypeAllows) {
    StartEqualiser();
    // The two filters get different types, orders and frequencies, so a page that mixed them up
    // would fail the checks below.
    Function(Pass::High)->SetParams(2, 2, 120.0);
    Function(Pass::Low)->SetParams(1, 4, 9000.0);
    Open();
    EXPECT_EQ(page_->Types(Pass::High)->checkedId(), 2);
    EXPECT_EQ(page_->Slopes(Pass::High)->checkedId(), 1);
    EXPECT_EQ(page_->FrequencyBox(Pass::High)->Text(), "120");
    EXPECT_EQ(page_->Types(Pass::Low)->checkedId(), 1);
    EXPECT_EQ(page_->Slopes(Pass::Low)->checkedId(), 3);
    EXPECT_EQ(page_->FrequencyBox(Pass::Low)->GetValue(), 9000.0);
    EXPECT_EQ(SlopesEnabled(Pass::High), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(SlopesEnabled(Pass::Low), (std::vector<bool>{false, true, true, true}));
    // Disabled and enabled again (no device, then the device): the rule still holds.
    page_->OnActiveDeviceChanged(DEVICE_INDEX_NONE);
    // Button 1 is a slope that Linkwitz-Riley allows, so it can only be disabled here because no
    // device is active. Enabling the page again must not simply enable all four.
    EXPECT_FALSE(Slope(Pass::High, 1)->isEnabled());
    page_->OnActiveDeviceChanged(static_cast<unsigned>(device_->GetSlotIndex()));
    EXPECT_EQ(SlopesEnabled(Pass::High), (std::vector<bool>{false, true, false, true}));
}

// Each filter announces its own change; the page reloads on either, one filter at a time.
TEST_F(HPLPPage, EachFiltersChangeMessageReloadsThePage) {
    StartEqualiser();
    Open();
    Function(Pass::High)->SetParams(1, 2, 250.0);
    // The change message is delivered here; without it the page would still show the old values.
    Flush();
    EXPECT_EQ(page_->Types(Pass::High)->checkedId(), 1);
    EXPECT_EQ(page_->FrequencyBox(Pass::High)->GetValue(), 250.0);
    Function(Pass::Low)->SetParams(2, 4, 7000.0);
    Flush();
    EXPECT_EQ(page_->Types(Pass::Low)->checkedId(), 2);
    EXPECT_EQ(page_->FrequencyBox(Pass::Low)->GetValue(), 7000.0);
}

TEST_F(HPLPPage, FrequencyGlidesInBoundedStepsToTheBox) {
    StartEqualiser();
    Function(Pass::High)->SetParams(0, 2, 40.0);
    Function(Pass::Low)->SetParams(0, 4, 19600.0);  // beyond the box, which shows 19200
    Open();
    const std::size_t mark = FrameCount();
    // The box jumps to 1000 in one go, so the intermediate frequencies in the writes come from the
    // glide and not from the drag.
    Drag(page_->FrequencyBox(Pass::High), 1000.0);
    WaitForGlide();
    const auto writes = SectionWrites<10>(HIGH_INDEX, mark);
    ASSERT_EQ(writes.size(), 15u);  // 40 x 1.25^14 = 908.9, then 1000
    for (std::size_t k = 0; k < writes.size(); ++k) {
        // The first write is 40 x 1.25 = 50 Hz and each later one is a quarter higher. The next
        // step after the fourteenth would be about 1137 Hz, past the target, so the fifteenth is
        // exactly 1000.
        const double expected = k + 1 < writes.size() ? 40.0 * std::pow(1.25, k + 1) : 1000.0;
        EXPECT_NEAR(HighPassFrequency(0, 2, writes[k]), expected, Tolerance(0, 2, writes[k])) << k;
    }
    EXPECT_EQ(Params(Pass::High), (PassSetting{0, 2, 1000.0}));
    // The device holds 19600 Hz and the box 19200. A glide that took this difference for an edit
    // would send low-pass writes, so none may appear.
    EXPECT_TRUE(SectionWrites<10>(LOW_INDEX, mark).empty()) << "the low-pass was already there";
}

TEST_F(HPLPPage, ChecksSwitchEachFilterAtOnce) {
    StartEqualiser();
    // Both filters start bypassed, so that switching one on also shows that the other's bit stays
    // set.
    Function(Pass::Low)->SetBypass(true);
    Function(Pass::High)->SetBypass(true);
    Open();
    ASSERT_FALSE(page_->OnOff(Pass::Low)->isChecked());
    Click(page_->OnOff(Pass::Low));
    // The mask is read straight after the click, without a wait: the switch must already be in the
    // image, and the worker must have no glide to run.
    EXPECT_FALSE(Bypassed(12));
    EXPECT_TRUE(Bypassed(11));
    EXPECT_FALSE(Function(Pass::Low)->IsBypassed());
    EXPECT_FALSE(page_->Worker().IsBusy());
}

}  // namespace
