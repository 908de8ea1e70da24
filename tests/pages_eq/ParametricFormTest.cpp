// The parametric page against the simulated M20: what it shows, what its edits write into the
// processor's channel image, and the two views of a band's width.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "FilterPageSupport.h"
#include "bus/WindowMessages.h"
#include "model/ParametricFunction.h"
#include "model/PeakingDesign.h"
#include "model/eq/EQDevice.h"
#include "pages_eq/ParametricForm.h"

namespace {

// Edits bands through their boxes and checks, then compares the function's parameters, the boxes
// and the coefficients in the simulated processor's image. The usual order is StartEqualiser,
// SetParams on a band, Open, then an edit; Function() and the image helpers need the running
// device, and Box() needs the opened page. Expected coefficients come from Packed, which runs the
// model's own design and packing functions, so images can be compared for exact equality. Bands
// are numbered from 1, and the same number serves as the function id and the bypass bit.
class ParametricPage : public FilterPageTest {
  protected:
    CParametricForm* Open() {
        page_ = new CParametricForm(Host(340, 280));
        page_->SetSystem(system_.get());
        page_->show();
        page_->OnInitialUpdate();
        // Handles what opening the page has posted, so that a test starts with settled boxes.
        Flush();
        return page_;
    }
    // Gives null if the id belongs to another kind of function; callers use the result unchecked,
    // so pass band numbers from 1 to PARAMETRIC_BANDS.
    CParametricFunction* Function(int band) const {
        return dynamic_cast<CParametricFunction*>(device_->GetFunction(0, band));
    }
    // The band's four values in channel 0's image.
    std::array<float, 4> ImageBand(int band) const {
        // Four floats a band from index 105 on: band 1 starts at 105, band 3 at 105 + 4 x 2 = 113.
        return ImageFloats<4>(105 + 4 * static_cast<std::size_t>(band - 1));
    }
    static std::array<float, 4> Packed(double f, double gain, double q) {
        SectionCoefficients b{};
        SectionCoefficients a{};
        ParametricCoefficients(f, gain, q, b, a);
        return PackParametric(b, a);
    }
    CSpinValueCtrl* Box(int band, ParametricRole role) const { return page_->Box(band, role); }

    CParametricForm* page_ = nullptr;
};

TEST_F(ParametricPage, ShowsEveryBandOfTheSelectedChannel) {
    StartEqualiser();
    Function(4)->SetParams(1234.0, -6.5, 2.0);
    Open();
    EXPECT_TRUE(page_->isEnabled());
    for (int band = 1; band <= PARAMETRIC_BANDS; ++band) {
        SCOPED_TRACE(band);
        double f = 0.0, g = 0.0, q = 0.0;
        Function(band)->GetParams(f, g, q);
        // The boxes show values snapped to their own range and step, while the function may hold
        // finer ones, so the expectation is snapped the same way.
        EXPECT_EQ(Box(band, ParametricRole::Frequency)->GetValue(), ClampAndSnap(f, 20, 19200, 1));
        EXPECT_EQ(Box(band, ParametricRole::Gain)->GetValue(), ClampAndSnap(g, -40, 15, 0.1));
        EXPECT_EQ(Box(band, ParametricRole::Q)->GetValue(), ClampAndSnap(q, 0.5, 32, 0.1));
        EXPECT_EQ(Box(band, ParametricRole::Bandwidth)->GetValue(), BandwidthBoxForQ(q));
        EXPECT_EQ(page_->OnOff(band)->isChecked(), !Function(band)->IsBypassed());
    }
    EXPECT_EQ(Box(4, ParametricRole::Frequency)->Text(), "1234");
    EXPECT_EQ(Box(4, ParametricRole::Gain)->Text(), "-6.5");
    EXPECT_EQ(Box(4, ParametricRole::Q)->Text(), "2.0");
    // Bandwidth in octaves is 2 asinh(1 / (2Q)) / ln 2; for Q = 2 that is 0.714, shown with two
    // decimals.
    EXPECT_EQ(Box(4, ParametricRole::Bandwidth)->Text(), "0.71");
}

TEST_F(ParametricPage, AGainStepWritesTheBandIntoTheChannelImage) {
    StartEqualiser();
    Function(3)->SetParams(800.0, 2.0, 4.0);
    Open();
    ClickUp(Box(3, ParametricRole::Gain));
    double f = 0.0, g = 0.0, q = 0.0;
    Function(3)->GetParams(f, g, q);
    EXPECT_EQ(f, 800.0);
    EXPECT_NEAR(g, 2.1, 1e-12);
    EXPECT_EQ(q, 4.0);
    // Packs the gain read back from the function, not the literal 2.1: the two may differ in the
    // last bits, and this comparison is exact.
    EXPECT_EQ(ImageBand(3), Packed(800.0, g, 4.0));
    // The other bands are left as they were.
    double f2 = 0.0, g2 = 0.0, q2 = 0.0;
    Function(2)->GetParams(f2, g2, q2);
    EXPECT_EQ(ImageBand(2), Packed(f2, g2, q2));
}

TEST_F(ParametricPage, QAndBandwidthBoxesFollowEachOtherAndTheSnappedQIsSent) {
    StartEqualiser();
    Open();
    Drag(Box(5, ParametricRole::Q), 0.5);
    // Q = 0.5 is the box's lower end and gives the widest band, 2 asinh(1) / ln 2 = 2.543 octaves.
    EXPECT_EQ(Box(5, ParametricRole::Bandwidth)->Text(), "2.54");
    double f = 0.0, g = 0.0, q = 0.0;
    Function(5)->GetParams(f, g, q);
    EXPECT_EQ(q, 0.5);

    // One octave: Q = 1.414..., held and sent as 1.4.
    Drag(Box(5, ParametricRole::Bandwidth), 1.0);
    EXPECT_EQ(Box(5, ParametricRole::Q)->Text(), "1.4");
    Function(5)->GetParams(f, g, q);
    EXPECT_NEAR(q, 1.4, 1e-12);
    // Exact on purpose: the function must hold the very number the Q box holds, not the unrounded
    // 1.414 that one octave gives.
    EXPECT_EQ(q, Box(5, ParametricRole::Q)->GetValue());
    EXPECT_EQ(ImageBand(5), Packed(f, g, q));

    // Three octaves is beyond the box: it holds 2.543, whose Q is 0.5.
    Drag(Box(5, ParametricRole::Bandwidth), 3.0);
    EXPECT_NEAR(Box(5, ParametricRole::Bandwidth)->GetValue(), 2.543, 1e-12);
    EXPECT_EQ(Box(5, ParametricRole::Q)->GetValue(), 0.5);
    Function(5)->GetParams(f, g, q);
    EXPECT_EQ(q, 0.5);
}

TEST_F(ParametricPage, AChangeMessageRereadsAllTenBands) {
    StartEqualiser();
    Function(1)->SetParams(1000.0, 0.0, 5.0);
    Open();
    // Boxes that no longer show the device, as after an edit elsewhere.
    Box(6, ParametricRole::Frequency)->SetValue(19000);
    Box(9, ParametricRole::Gain)->SetValue(-39);
    double f6 = 0.0, g6 = 0.0, q6 = 0.0;
    Function(6)->GetParams(f6, g6, q6);
    double f9 = 0.0, g9 = 0.0, q9 = 0.0;
    Function(9)->GetParams(f9, g9, q9);
    // These two make sure that the SetValue calls above changed the boxes alone; had the device
    // followed, the reread below would prove nothing.
    ASSERT_NE(f6, 19000.0);
    ASSERT_NE(g9, -39.0);

    ClickUp(Box(1, ParametricRole::Gain));  // band 1 changes and announces it
    Flush();
    EXPECT_EQ(Box(6, ParametricRole::Frequency)->GetValue(), ClampAndSnap(f6, 20, 19200, 1));
    EXPECT_EQ(Box(9, ParametricRole::Gain)->GetValue(), ClampAndSnap(g9, -40, 15, 0.1));
}

TEST_F(ParametricPage, UncheckingABandBypassesItAndLeavesItsValues) {
    StartEqualiser();
    // Sets the bypass explicitly, so the test does not lean on the state the device starts in.
    Function(3)->SetBypass(false);
    Function(3)->SetParams(500.0, -3.0, 2.0);
    Open();
    ASSERT_TRUE(page_->OnOff(3)->isChecked());
    ASSERT_FALSE(Bypassed(3));
    const std::array<float, 4> before = ImageBand(3);
    const bool band4 = Bypassed(4);

    Click(page_->OnOff(3));
    EXPECT_TRUE(Function(3)->IsBypassed());
    EXPECT_TRUE(Bypassed(3));
    // Bypassing flips a bit in the mask and leaves the coefficients in place, so switching the
    // band on again needs no new values.
    EXPECT_EQ(ImageBand(3), before);
    double f = 0.0, g = 0.0, q = 0.0;
    Function(3)->GetParams(f, g, q);
    EXPECT_EQ(f, 500.0);
    EXPECT_EQ(g, -3.0);
    EXPECT_EQ(q, 2.0);
    EXPECT_EQ(Bypassed(4), band4) << "only band 3";

    Click(page_->OnOff(3));
    EXPECT_FALSE(Bypassed(3));
}

TEST_F(ParametricPage, EditsTheSelectedChannel) {
    StartEqualiser();
    Open();
    // Selects channel 1 of the same device; the flush lets the page follow before anything is read
    // from it.
    system_->SetActiveDevice(static_cast<std::uint16_t>(device_->GetSlotIndex()), 1, false);
    Flush();
    ASSERT_EQ(device_->GetSelectedChannel(), 1);
    auto* second = dynamic_cast<CParametricFunction*>(device_->GetFunction(1, 2));
    second->SetParams(2500.0, 4.0, 8.0);
    Flush();
    EXPECT_EQ(Box(2, ParametricRole::Frequency)->GetValue(), 2500.0) << "shows the second channel";
    const std::array<float, 4> first = ImageBand(2);

    Drag(Box(2, ParametricRole::Frequency), 3000.0);
    double f = 0.0, g = 0.0, q = 0.0;
    second->GetParams(f, g, q);
    EXPECT_EQ(f, 3000.0);
    // Band 2 starts at float 105 + 4 = 109, and a float takes 4 address units, so the offset is
    // 436. The 8 words read are four floats of two 16-bit words each.
    const ConfigImage image(Words(SimulatedEqualiserPeer::CHANNEL1_IMAGE + 4 * (105 + 4), 8));
    EXPECT_EQ(image.Floats<4>(0), Packed(3000.0, 4.0, 8.0));
    EXPECT_EQ(ImageBand(2), first) << "the first channel is untouched";
}

TEST_F(ParametricPage, StaysDisabledWhileACrossoverIsActive) {
    StartCrossover();
    Open();
    EXPECT_FALSE(page_->isEnabled());
    // Activates a slot explicitly after the page is open: the page must stay disabled on this path
    // as well as on its first load.
    system_->SetActiveDevice(0, 0, false);
    Flush();
    EXPECT_FALSE(page_->isEnabled());
}

}  // namespace
