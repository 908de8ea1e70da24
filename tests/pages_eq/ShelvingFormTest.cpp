// The shelving page against the simulated M20: its glides, as the processor receives them and
// as they end up in its channel image, its checks, and a held box.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <cmath>

#include "FilterPageSupport.h"
#include "model/ShelvingDesign.h"
#include "model/ShelvingFunction.h"
#include "model/eq/EQDevice.h"
#include "pages_eq/ShelvingForm.h"

namespace {

// Checks the shelving page, whose frequency and gain edits are not sent at once but glide to their
// target in steps sent by a worker. A test notes FrameCount() as a mark, edits, waits for the
// worker to go idle, and then takes the section writes sent since the mark and recovers frequency
// and gain from their coefficients. The end state is checked in the function's parameters and in
// the channel image. Slope changes and on/off checks are covered too, as are a held box and
// closing the page in mid-glide.
constexpr std::size_t BASS_INDEX = 165;
// A shelf takes five floats, so the bass fills 165 to 169 and the treble follows directly.
constexpr std::size_t TREBLE_INDEX = 170;
using Shelf = CShelvingForm::Shelf;

class ShelvingPage : public FilterPageTest {
  protected:
    void Open() {
        page_ = new CShelvingForm(Host(260, 180));
        page_->SetSystem(system_.get());
        page_->show();
        page_->OnInitialUpdate();
        Flush();
    }
    CShelvingFunction* Function(Shelf shelf) const {
        // The bass shelf is function 13 and the treble 14; the same numbers are their bits in the
        // bypass mask.
        return dynamic_cast<CShelvingFunction*>(
            device_->GetFunction(0, shelf == Shelf::Bass ? 13 : 14));
    }
    ShelfSetting Params(Shelf shelf) const {
        ShelfSetting s;
        Function(shelf)->GetParams(s.frequency, s.gain, s.order);
        return s;
    }
    // Until the glide the edits woke has sent its last step.
    void WaitForGlide() {
        // ASSERT_TRUE may stand here because the function returns void. The flush after it
        // delivers what the glide has posted to the page.
        ASSERT_TRUE(WaitUntil([&] { return !page_->Worker().IsBusy(); }));
        Flush();
    }
    // Builds the expected section with the model's own design functions, so it can be compared
    // exactly with the image; high selects the treble's design.
    static PackedSection Packed(bool high, const ShelfSetting& s) {
        SectionCoefficients b{};
        SectionCoefficients a{};
        if (high) {
            HighShelvingCoefficients(s.frequency, s.gain, s.order, b, a);
        } else {
            ShelvingCoefficients(s.frequency, s.gain, s.order, b, a);
        }
        return PackSection(b, a);
    }

    CShelvingForm* page_ = nullptr;
};

TEST_F(ShelvingPage, ShowsBothShelvesWithTwelveDecibelsAtFirst) {
    StartEqualiser();
    Function(Shelf::Bass)->SetParams(120.0, -4.5, 1);
    Function(Shelf::Treble)->SetParams(8000.0, 6.0, 2);
    Open();
    EXPECT_EQ(page_->FrequencyBox(Shelf::Bass)->GetValue(), 120.0);
    EXPECT_NEAR(page_->GainBox(Shelf::Bass)->GetValue(), -4.5, 1e-12);
    // Button ids are the order less one: order 1 is button 0, order 2 is button 1.
    EXPECT_EQ(page_->Slopes(Shelf::Bass)->checkedId(), 0);
    EXPECT_EQ(page_->FrequencyBox(Shelf::Treble)->Text(), "8000");
    EXPECT_EQ(page_->GainBox(Shelf::Treble)->Text(), "6.0");
    EXPECT_EQ(page_->Slopes(Shelf::Treble)->checkedId(), 1);
    EXPECT_EQ(page_->OnOff(Shelf::Bass)->isChecked(), !Function(Shelf::Bass)->IsBypassed());

    // Without a device the page starts disabled, with both slopes at "12dB".
    auto* idle = new CShelvingForm(page_->parentWidget());
    // This page was given neither a system nor an initial update, so it shows what its constructor
    // set.
    EXPECT_EQ(idle->Slopes(Shelf::Bass)->checkedId(), 1);
    EXPECT_EQ(idle->Slopes(Shelf::Treble)->checkedId(), 1);
}

TEST_F(ShelvingPage, BassFrequencyGlidesUpByAQuarterAStep) {
    StartEqualiser();
    Function(Shelf::Bass)->SetParams(100.0, 0.0, 2);
    Open();
    // Taken after Open and before the edit, so that writes from setting up are not counted as
    // glide steps.
    const std::size_t mark = FrameCount();
    Drag(page_->FrequencyBox(Shelf::Bass), 1000.0);
    WaitForGlide();

    const auto writes = SectionWrites<5>(BASS_INDEX, mark);
    // Ten steps of x 1.25 lead from 100 Hz to 931.3 Hz; another would give 1164 Hz, so the
    // eleventh write lands on 1000 Hz itself.
    ASSERT_EQ(writes.size(), 11u);
    for (std::size_t k = 0; k < writes.size(); ++k) {
        const ShelfParams read = RecoverLowShelf(writes[k]);
        const double expected = k + 1 < writes.size() ? 100.0 * std::pow(1.25, k + 1) : 1000.0;
        // The frequency is recovered from single-precision coefficients, so it is compared within
        // a thousandth of its value.
        EXPECT_NEAR(read.frequency, expected, 1e-3 * expected) << k;
        EXPECT_NEAR(read.gain, 0.0, 1e-3) << k;
    }
    EXPECT_EQ(Params(Shelf::Bass), (ShelfSetting{1000.0, 0.0, 2}));
    EXPECT_EQ(ImageFloats<5>(BASS_INDEX), Packed(false, {1000.0, 0.0, 2}));
    EXPECT_TRUE(SectionWrites<5>(TREBLE_INDEX, mark).empty()) << "the treble was not touched";
    EXPECT_EQ(page_->FrequencyBox(Shelf::Bass)->GetValue(), 1000.0);
}

TEST_F(ShelvingPage, AGlideHoldsItsDeviceUntilThePageLetsItGo) {
    StartEqualiser();
    Function(Shelf::Bass)->SetParams(100.0, 0.0, 2);
    Open();
    // Opening the page does not hold the device yet; without this check the next one could pass
    // for the wrong reason.
    ASSERT_FALSE(device_->HasViews());
    Drag(page_->FrequencyBox(Shelf::Bass), 1000.0);
    // From the edit on, a device replaced in its slot is not deleted under the glide.
    EXPECT_TRUE(device_->HasViews());
    WaitForGlide();
    // The page has to go before the last check, since it is the page that gives up the hold.
    // Clearing page_ keeps a dangling pointer out of the fixture.
    delete page_;
    page_ = nullptr;
    EXPECT_FALSE(device_->HasViews());
}

TEST_F(ShelvingPage, TrebleGainGlidesInThreeDecibelSteps) {
    StartEqualiser();
    Function(Shelf::Treble)->SetParams(4000.0, -20.0, 2);
    Open();
    const std::size_t mark = FrameCount();
    Drag(page_->GainBox(Shelf::Treble), 10.0);
    WaitForGlide();

    const auto writes = SectionWrites<5>(TREBLE_INDEX, mark);
    // From -20 to 10 dB are 30 dB, ten steps of 3: the first write is at -17 dB and the tenth at
    // -17 + 27 = 10 dB.
    ASSERT_EQ(writes.size(), 10u);
    for (std::size_t k = 0; k < writes.size(); ++k) {
        const ShelfParams read = RecoverHighShelf(writes[k]);
        EXPECT_NEAR(read.gain, -17.0 + 3.0 * static_cast<double>(k), 1e-3) << k;
        EXPECT_NEAR(read.frequency, 4000.0, 0.5) << k;
    }
    EXPECT_EQ(ImageFloats<5>(TREBLE_INDEX), Packed(true, {4000.0, 10.0, 2}));
}

TEST_F(ShelvingPage, ASlopeChangeIsSentAtOnceInOneStep) {
    StartEqualiser();
    Function(Shelf::Bass)->SetParams(300.0, 5.0, 2);
    Open();
    const std::size_t mark = FrameCount();
    Click(qobject_cast<QAbstractButton*>(page_->Slopes(Shelf::Bass)->button(0)));
    WaitForGlide();
    // The order has no values in between to glide through, so one write carries the whole change.
    ASSERT_EQ(SectionWrites<5>(BASS_INDEX, mark).size(), 1u);
    EXPECT_EQ(Params(Shelf::Bass), (ShelfSetting{300.0, 5.0, 1}));
    EXPECT_EQ(ImageFloats<5>(BASS_INDEX), Packed(false, {300.0, 5.0, 1}));
}

TEST_F(ShelvingPage, ChecksSwitchTheBypassAtOnceAndLeaveTheValues) {
    StartEqualiser();
    Function(Shelf::Treble)->SetBypass(false);
    Open();
    ASSERT_TRUE(page_->OnOff(Shelf::Treble)->isChecked());
    const PackedSection before = ImageFloats<5>(TREBLE_INDEX);
    const std::size_t mark = FrameCount();
    Click(page_->OnOff(Shelf::Treble));
    EXPECT_TRUE(Bypassed(14));
    EXPECT_TRUE(Function(Shelf::Treble)->IsBypassed());
    EXPECT_EQ(ImageFloats<5>(TREBLE_INDEX), before);
    // Read without waiting first: a wait would let a glide finish and hide that the check had
    // started one.
    EXPECT_FALSE(page_->Worker().IsBusy()) << "a check wakes no glide";
    EXPECT_TRUE(SectionWrites<5>(TREBLE_INDEX, mark).empty());
    Click(page_->OnOff(Shelf::Treble));
    EXPECT_FALSE(Bypassed(14));
}

TEST_F(ShelvingPage, AHeldBoxIsNotReloadedByChangeMessages) {
    StartEqualiser();
    Function(Shelf::Bass)->SetParams(200.0, 1.0, 2);
    Open();
    CSpinValueCtrl* gain = page_->GainBox(Shelf::Bass);
    // Five pixels inside the value field's left edge and half way down, so that the press takes
    // hold of the value.
    const QPoint value(gain->Layout().value.left + 5, gain->height() / 2);
    Mouse(gain, QEvent::MouseButtonPress, value, Qt::LeftButton);
    Function(Shelf::Bass)->SetParams(200.0, 7.0, 2);  // announces the change
    Flush();
    EXPECT_NEAR(gain->GetValue(), 1.0, 1e-12) << "held: not reloaded";

    Mouse(gain, QEvent::MouseButtonRelease, value, Qt::NoButton);
    // A fresh change to 8 dB rather than the missed 7 dB: the test asks that reloading works again
    // after the release, not that the release itself reloads.
    Function(Shelf::Bass)->SetParams(200.0, 8.0, 2);
    Flush();
    EXPECT_NEAR(gain->GetValue(), 8.0, 1e-12) << "released: reloaded";
}

TEST_F(ShelvingPage, AnEditOfOneValueGlidesOnlyThatValue) {
    StartEqualiser();
    Function(Shelf::Bass)->SetParams(150.0, 3.0, 2);
    Open();
    Drag(page_->GainBox(Shelf::Bass), 4.0);
    WaitForGlide();
    // The glide must be over and settled before the outside change, because that change is to
    // reach an idle page.
    ASSERT_EQ(Params(Shelf::Bass), (ShelfSetting{150.0, 4.0, 2}));
    // A change from elsewhere (another page, a graph) while the page is idle becomes its base.
    Function(Shelf::Bass)->SetParams(250.0, 4.0, 1);
    Flush();
    ASSERT_EQ(page_->FrequencyBox(Shelf::Bass)->GetValue(), 250.0);
    Drag(page_->GainBox(Shelf::Bass), 6.0);
    WaitForGlide();
    // Had the page kept its old base, this gain edit would have sent 150 Hz and order 2 back over
    // the outside change.
    EXPECT_EQ(Params(Shelf::Bass), (ShelfSetting{250.0, 6.0, 1}));
}

TEST_F(ShelvingPage, ClosingThePageDuringAGlideWaitsForItsWorker) {
    StartEqualiser();
    // Picks a long way to go: at x 1.25 a step, 20 Hz to 20000 Hz takes 31 steps, so the page is
    // closed well before the glide could end.
    Function(Shelf::Bass)->SetParams(20.0, -30.0, 2);
    Open();
    Drag(page_->FrequencyBox(Shelf::Bass), 20000.0);
    Drag(page_->GainBox(Shelf::Bass), 16.0);
    delete page_;  // joins the worker, wherever its glide is
    page_ = nullptr;
    // Which step the glide had reached is left open; what counts is that the value no longer moves
    // afterwards.
    const ShelfSetting left = Params(Shelf::Bass);
    // A round trip on the bus: a glide still running would have sent more steps meanwhile.
    Function(Shelf::Treble)->SetParams(5000.0, 1.0, 2);
    EXPECT_EQ(Params(Shelf::Bass), left);
    Flush();  // what was posted to the page went with it
}

}  // namespace
