// The compressor page against the simulated M20: loading, edits into the processor's
// configuration image, band layout, live data.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "EQMemoryImage.h"
#include "EQPageFixture.h"
#include "app/Floater.h"
#include "bus/BusConstants.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "controls/SegmentMeter.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "model/eq/EQFunctionIds.h"
#include "pages_eq/CompressorGraph.h"
#include "pages_eq/CompressorLimiterForm.h"
#include "pages_eq/UpDownCtrl.h"
#include "platform/MemBlock.h"
#include "support/FrameBuilder.h"
#include "support/TestDeadline.h"

namespace {

using P = CompressorParam;
// Indices into the configuration image count 32-bit values, not bytes. The two bands have the same
// layout 8 values apart, so an offset such as +3, the inverse ratio, holds for both.
constexpr std::uint32_t BAND1 = 413;  // knee start, knee end, ... of band 1
constexpr std::uint32_t BAND2 = 421;
constexpr std::uint32_t LINK = 434;
constexpr std::uint32_t SIDE_CHAIN = 431;

// The on check as the page shows it, without a click (which would switch the bypass).
void SetCheckedOn(CCompressorLimiterFrom* page, bool on) { page->OnCheck()->setChecked(on); }

class CompressorPage : public EQPageTest {
  protected:
    // The system must be set before the initial update so that there is a device to load from. The
    // page shows the function's values when this returns, so a test that wants particular values
    // at the start sets them before calling it.
    CCompressorLimiterFrom* MakePage() {
        auto* page = new CCompressorLimiterFrom(Host(780, 460));
        page->SetSystem(system_.get());
        page->OnInitialUpdate();
        page->show();
        return page;
    }
    // The reference is to the device's own function object, the one the page edits, so a test can
    // keep it and see later edits through it. The cast is unchecked and needs a device, so call
    // this after StartEqualiser.
    CCompressorFunction& Function() {
        return *static_cast<CCompressorFunction*>(device_->GetFunction(0, eq::FUNC_COMPRESSOR));
    }
    // Counts the section writes addressed to the simulated unit in all frames recorded so far,
    // with either write opcode. Earlier traffic is included, so tests compare the count before and
    // after a step. The size check comes first because the opcode is the third word.
    std::size_t SectionWrites() const {
        std::size_t count = 0;
        for (const auto& frame : peer_.Frames()) {
            const auto w = FrameBuilder::Words(frame);
            if (w.size() > 2 && w[0] == peer_.Serial() &&
                (OpcodeOf(w[2]) == OP_WRITE_SECTIONS ||
                 OpcodeOf(w[2]) == OP_WRITE_SECTIONS_BYPASSED)) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(CompressorPage, ShowsTheFunctionsValues) {
    StartEqualiser();
    CCompressorFunction& f = Function();
    f.bands[0].kneeStart = -30.0;
    f.bands[0].kneeEnd = -20.0;
    // Above the displayable maximum on purpose: the page shows 100.0, while the function keeps
    // 150.0 until something is edited.
    f.bands[0].ratio = 150.0;
    f.bands[1].release = 250.0;
    // The fraction shows that the page cuts the frequency to whole units and does not round it:
    // 1234.7 reads 1234, not 1235.
    f.crossoverFrequency = 1234.7;
    f.sideChainCode = 3;
    f.bandMode = 1;
    CCompressorLimiterFrom* page = MakePage();
    EXPECT_EQ(page->Text(0, P::Threshold)->text(), "-25.0");
    EXPECT_EQ(page->Text(0, P::Knee)->text(), "5.0");
    EXPECT_EQ(page->Text(0, P::Ratio)->text(), "100.0");
    // The slider is reversed: -600 - (-250) = -350.
    EXPECT_EQ(page->Slider(0, P::Threshold)->value(), -600 + 250);
    EXPECT_EQ(page->Slider(0, P::Ratio)->value(), 200);
    EXPECT_EQ(page->Text(1, P::Release)->text(), "250");
    EXPECT_EQ(page->CrossoverUnits(), 1234);
    EXPECT_EQ(page->SideChainCombo()->currentIndex(), 2);
    EXPECT_TRUE(page->DualBandRadio()->isChecked());
    EXPECT_EQ(page->BandLabel()->text(), "Low Band Compressor");
    EXPECT_DOUBLE_EQ(page->Graph(0)->Curve().KneeStart(), -30.0);
    EXPECT_DOUBLE_EQ(page->Graph(1)->Curve().KneeEnd(), f.bands[1].kneeEnd);
    EXPECT_TRUE(page->LinkCheck()->isHidden()) << "only in linked mode";

    // The next edit sends the ratio as shown.
    page->UpDown(0, P::Attack)->Step(+1);
    EXPECT_DOUBLE_EQ(f.bands[0].ratio, 100.0);
    EXPECT_FLOAT_EQ(ImageFloat(peer_, BAND1 + 3), 0.01f);
}

TEST_F(CompressorPage, AKneeEditWritesBothKneePointsIntoTheImage) {
    StartEqualiser();
    CCompressorFunction& f = Function();
    f.bands[0].kneeStart = -30.0;
    f.bands[0].kneeEnd = -20.0;
    CCompressorLimiterFrom* page = MakePage();
    // A knee of 5.0 dB to 6.0 dB, ten steps of the up-down control.
    for (int i = 0; i < 10; ++i) page->UpDown(0, P::Knee)->Step(+1);
    // Ten steps of 0.1 dB widen the knee by 1.0 dB on each side, and the threshold stays at -25.0.
    // Function and image are checked before Flush: the edit reaches both without waiting for the
    // posted change message.
    EXPECT_DOUBLE_EQ(f.bands[0].kneeStart, -31.0);
    EXPECT_DOUBLE_EQ(f.bands[0].kneeEnd, -19.0);
    EXPECT_FLOAT_EQ(ImageFloat(peer_, BAND1), -31.0f);
    EXPECT_FLOAT_EQ(ImageFloat(peer_, BAND1 + 1), -19.0f);
    // The change message comes back and refreshes the texts.
    Flush();
    EXPECT_EQ(page->Text(0, P::Knee)->text(), "6.0");
}

TEST_F(CompressorPage, SlidersGoThroughTheirUpDownControls) {
    StartEqualiser();
    // Dual band has to be chosen before the page loads, as this test works on the second band's
    // controls.
    Function().bandMode = 1;
    CCompressorLimiterFrom* page = MakePage();
    // The value set on the slider must arrive in the up-down control, converted to its units: -600
    // - (-600) = 0.
    page->Slider(1, P::Threshold)->setValue(-600);  // the top: 0.0 dB
    EXPECT_EQ(page->UpDown(1, P::Threshold)->Pos(), 0);
    page->Slider(1, P::Ratio)->setValue(100);  // ratio 10
    EXPECT_EQ(page->UpDown(1, P::Ratio)->Pos(), 100);
    CCompressorFunction& f = Function();
    EXPECT_DOUBLE_EQ(f.bands[1].ratio, 10.0);
    // Band values: x0, x1, curvature, 1/r, ...
    EXPECT_FLOAT_EQ(ImageFloat(peer_, BAND2 + 3), 0.1f);
    // The function stores no threshold, only the knee points, so the threshold is checked as their
    // midpoint. This also holds whatever the knee's width is.
    EXPECT_DOUBLE_EQ((f.bands[1].kneeStart + f.bands[1].kneeEnd) / 2.0, 0.0);
    page->Slider(1, P::Threshold)->setValue(0);  // the bottom: -60.0 dB
    EXPECT_DOUBLE_EQ((f.bands[1].kneeStart + f.bands[1].kneeEnd) / 2.0, -60.0);
}

TEST_F(CompressorPage, TheCrossOverSliderWritesTheSplitFilterInBothPlaces) {
    StartEqualiser();
    Function().bandMode = 1;
    CCompressorLimiterFrom* page = MakePage();
    page->CrossoverSlider()->setValue(1000);
    EXPECT_DOUBLE_EQ(Function().crossoverFrequency, 1000.0);
    // The image holds two copies of the same split filter, from 175 and from 195. Both have to
    // change with the frequency, or the copies would disagree.
    const auto split = CCompressorFunction::SplitFilterCoefficients(1000.0);
    for (std::uint32_t k = 0; k < split.size(); ++k) {
        EXPECT_FLOAT_EQ(ImageFloat(peer_, 175 + k), split[k]) << k;
        EXPECT_FLOAT_EQ(ImageFloat(peer_, 195 + k), split[k]) << k;
    }
}

TEST_F(CompressorPage, SideChainChoiceAndDefaults) {
    StartEqualiser();
    CCompressorLimiterFrom* page = MakePage();
    page->SideChainCombo()->setCurrentIndex(1);
    // Setting a combo's index from code does not emit activated, which Qt reserves for a choice by
    // the user. The test emits it by hand so that the page reacts; index 1 stands for code 2.
    emit page->SideChainCombo()->activated(1);
    EXPECT_EQ(ImageWord32(peer_, SIDE_CHAIN), 2u);

    // Single band is chosen first so that the defaults have something to undo: they must bring
    // back band mode 1. The side chain, changed above to code 2, must likewise return to 51.
    QTest::mouseClick(page->SingleBandRadio(), Qt::LeftButton);
    page->OnDefaultSettings();
    CCompressorFunction& f = Function();
    EXPECT_EQ(f.bandMode, 1);
    EXPECT_EQ(f.sideChainCode, 51u);
    EXPECT_DOUBLE_EQ(f.crossoverFrequency, 300.0);
    for (const auto& band : f.bands) {
        EXPECT_DOUBLE_EQ(band.kneeStart, -35.0);
        EXPECT_DOUBLE_EQ(band.kneeEnd, -25.0);
        EXPECT_DOUBLE_EQ(band.ratio, 5.0);
        EXPECT_DOUBLE_EQ(band.attack, 5.0);
        EXPECT_DOUBLE_EQ(band.release, 250.0);
        EXPECT_DOUBLE_EQ(band.makeupGain, 0.0);
    }
    EXPECT_FALSE(f.linked) << "not in linked mode";
    EXPECT_EQ(ImageWord32(peer_, SIDE_CHAIN), 51u);
    // The second band is read from the image to show that the defaults reach the device for both
    // bands and do not stay in the function object.
    EXPECT_FLOAT_EQ(ImageFloat(peer_, BAND2), -35.0f);
}

TEST_F(CompressorPage, AStaleLinkOutsideLinkedModeIsClearedAtOnce) {
    StartEqualiser();
    CCompressorLimiterFrom* page = MakePage();
    CCompressorFunction& f = Function();
    // The flag is set behind the page's back, after it has loaded, so the reload below is what
    // finds a link that does not belong to the current mode.
    f.linked = true;
    const std::size_t before = SectionWrites();
    page->LoadFromDevice();
    EXPECT_FALSE(f.linked);
    // Exactly one write: the correction is sent during the load itself, without an edit by the
    // user.
    EXPECT_EQ(SectionWrites(), before + 1);
    EXPECT_EQ(ImageWord32(peer_, LINK), 0u);
    // Nothing stale: a reload sends nothing more.
    page->LoadFromDevice();
    EXPECT_EQ(SectionWrites(), before + 1);

    // In linked mode the link is the user's: shown, kept, and sent as checked.
    device_->GetEQState()->SetSelectedChannel(2);
    f.linked = true;
    page->LoadFromDevice();
    EXPECT_FALSE(page->LinkCheck()->isHidden());
    EXPECT_TRUE(page->LinkCheck()->isChecked());
    EXPECT_TRUE(f.linked);
    // Loading a legitimate link sends nothing; only the click below adds a write.
    EXPECT_EQ(SectionWrites(), before + 1);
    QTest::mouseClick(page->LinkCheck(), Qt::LeftButton);
    EXPECT_FALSE(f.linked);
    EXPECT_EQ(SectionWrites(), before + 2);
}

// The check and the bypass are opposites, and so is the bit in the mask: 1 means bypassed. The
// expectations are built from the state found at the start, so the test holds whether the
// compressor begins on or off.
TEST_F(CompressorPage, OnOffSwitchesTheBypass) {
    StartEqualiser();
    CCompressorLimiterFrom* page = MakePage();
    CCompressorFunction& f = Function();
    const bool wasOn = page->OnCheck()->isChecked();
    EXPECT_EQ(wasOn, !f.IsBypassed());
    QTest::mouseClick(page->OnCheck(), Qt::LeftButton);
    EXPECT_EQ(f.IsBypassed(), wasOn);
    const std::uint32_t mask = ImageWord32(peer_, 511);
    EXPECT_EQ((mask >> eq::FUNC_COMPRESSOR) & 1u, wasOn ? 1u : 0u);
}

TEST_F(CompressorPage, LiveDataPlacesTheOperatingPointsOrRestsWhileOff) {
    StartEqualiser();
    CCompressorLimiterFrom* page = MakePage();
    MemBlock reply(172);
    // Input words count 0.625 dB, so -32 is -20 dB; reduction words count 1/256 dB, so -768 is -3
    // dB.
    reply.SetWord(7, static_cast<std::uint16_t>(-32));    // band 1 input, -20 dB
    reply.SetWord(41, static_cast<std::uint16_t>(-768));  // band 1 reduction, -3 dB
    reply.SetWord(47, static_cast<std::uint16_t>(-16));   // second channel, -10 dB

    // Set without a click, so that only the display state changes and no bypass is sent.
    SetCheckedOn(page, true);
    page->OnLiveData(reply);
    // The meter takes the reduction as a positive amount: -3 dB in the reply becomes 3.0.
    EXPECT_DOUBLE_EQ(page->Meter(0)->LevelA(), 3.0);
    // The expected point is computed from the widget's actual size and its current curve, so the
    // test does not depend on the page's layout.
    const GraphPlot plot = GraphPlot::OfClient(page->Graph(0)->width(), page->Graph(0)->height());
    const auto at = plot.OperatingPoint(page->Graph(0)->Curve(), -20.0);
    EXPECT_EQ(page->Graph(0)->OperatingPoints()[0], QPoint(at[0], at[1]));

    SetCheckedOn(page, false);
    // The same reply again, now with the compressor shown as off: its values must be ignored. The
    // meters go to zero and both operating points rest at -80 dB, below the -60 dB where the plot
    // begins.
    page->OnLiveData(reply);
    EXPECT_DOUBLE_EQ(page->Meter(0)->LevelA(), 0.0);
    EXPECT_DOUBLE_EQ(page->Meter(1)->LevelB(), 0.0);
    const auto rest = plot.OperatingPoint(page->Graph(0)->Curve(), -80.0);
    for (const QPoint& point : page->Graph(0)->OperatingPoints()) {
        EXPECT_EQ(point, QPoint(rest[0], rest[1]));
    }
}

// What the device manager posts to the page's registration: its function's change message
// reloads it, a live reply reaches the meters.
TEST_F(CompressorPage, HearsItsChangeMessageAndLiveDataThroughTheDeviceManager) {
    StartEqualiser();
    CCompressorLimiterFrom* page = MakePage();
    // Takes whichever end of the range the page does not show, so the check after the message
    // cannot pass on the old value.
    const int changed = page->CrossoverUnits() == CROSSOVER_RANGE.minimum ? CROSSOVER_RANGE.maximum
                                                                          : CROSSOVER_RANGE.minimum;
    // Written straight into the function, so the page learns of it only through the broadcast,
    // which Flush delivers.
    Function().crossoverFrequency = changed;
    system_->Broadcast(DEVICE_CLASS_EQ, UWM_COMPRESSOR_CHANGED, 0, 0);
    Flush();
    EXPECT_EQ(page->CrossoverUnits(), changed);

    SetCheckedOn(page, true);
    MemBlock reply(172);
    reply.SetWord(41, static_cast<std::uint16_t>(-768));  // band 1 reduction, -3 dB
    // The processor's own live data, polled meanwhile, reads no reduction: the test's comes
    // last once polling has stopped.
    system_->SetPolling(false);
    // A polled reply may still be queued when polling stops and would overwrite the meter. The
    // test's reply is therefore posted again on each try until the meter shows it or the deadline
    // passes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            system_->PostLiveData(reply, DEVICE_CLASS_EQ);
            Flush();
            return page->Meter(0)->LevelA() == 3.0;
        },
        TEST_DEADLINE_MS));
    // Repeats the wait's condition so that a failure prints the level the meter held.
    EXPECT_DOUBLE_EQ(page->Meter(0)->LevelA(), 3.0);
}

TEST_F(CompressorPage, SingleBandShrinksTheFloaterToTheFirstBand) {
    StartEqualiser();
    CCompressorLimiterFrom* page = nullptr;
    // The floater builds its page through the callback, with itself as the parent. The test keeps
    // the pointer the callback stores, which stays null until the page is created.
    CFloater floater(
        "Compressor",
        [&](CFloater& parent) {
            page = new CCompressorLimiterFrom(&parent);
            return page;
        },
        system_.get(), nullptr);
    floater.Create("Compressor", {}, QRect(50, 50, 800, 480));
    // Fatal, since everything below uses the page.
    ASSERT_NE(page, nullptr);
    // Clicking dual band first gives a known layout to compare with, whatever mode the page
    // started in.
    QTest::mouseClick(page->DualBandRadio(), Qt::LeftButton);
    const QPoint dual = page->LayoutCorner();
    // The floater's outer size follows the page's layout corner by a fixed margin, 15 across and
    // 32 down, in both modes. A change to the layout must therefore resize the window too.
    EXPECT_EQ(floater.OuterRect().size(), QSize(dual.x() + 15, dual.y() + 32));
    EXPECT_FALSE(page->Text(1, P::Gain)->isHidden());

    QTest::mouseClick(page->SingleBandRadio(), Qt::LeftButton);
    const QPoint single = page->LayoutCorner();
    // The corner must really move in: a page that hid the second band's controls but kept its
    // width would fail here.
    EXPECT_LT(single.x(), dual.x() * 2 / 3);
    EXPECT_EQ(floater.OuterRect().size(), QSize(single.x() + 15, single.y() + 32));
    EXPECT_TRUE(page->Text(1, P::Gain)->isHidden());
    EXPECT_EQ(page->BandLabel()->text(), "Single Band Compressor");
    EXPECT_EQ(Function().bandMode, 0);

    // Going back must show the second band again and store the mode, so shrinking is not a one-way
    // step.
    QTest::mouseClick(page->DualBandRadio(), Qt::LeftButton);
    EXPECT_FALSE(page->Text(1, P::Gain)->isHidden());
    EXPECT_EQ(Function().bandMode, 1);
}

TEST_F(CompressorPage, StaysDisabledOnACrossover) {
    StartCrossover();
    CCompressorLimiterFrom* page = MakePage();
    // Being told of the active device is not enough to enable the page: the device here is a
    // crossover, not an equaliser.
    page->OnActiveDeviceChanged(0);
    EXPECT_FALSE(page->isEnabled());
}

}  // namespace
