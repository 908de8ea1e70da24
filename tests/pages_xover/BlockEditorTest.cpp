/*
 * Drives the crossover's parametric, shelving, pass-filter and input-equaliser pages against a
 * simulated device. A test calls Start first, opens a page for one channel, edits a control, and
 * then compares the page's controls with the parameters of the function behind them and with the
 * simulator's memory or frames. Parametric and bypass edits are read back straight away, while
 * shelving and pass-filter values glide to their target and are polled with WaitUntil. Channels 0
 * to 3 are inputs and those from 4 up are outputs, so output record n locks channel n + 4.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "BlockEditorSupport.h"
#include "StripTestSupport.h"
#include "bus/System.h"
#include "controls/SpinValueCtrl.h"
#include "model/ShelvingFunction.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/Trell_PPageHPLP.h"
#include "pages_xover/Trell_PPageInEQ.h"
#include "pages_xover/Trell_PPageParametric.h"
#include "pages_xover/Trell_PPageShelving.h"

namespace {

class BlockEditor : public BlockEditorTest {
  protected:
    // The id and F have to belong together: dynamic_cast gives null for a function of another
    // class, and the tests use the result without looking. The pointer is only borrowed from the
    // system.
    template <class F>
    F* FunctionOf(int channel, int id) {
        return dynamic_cast<F*>(system_->GetFunction(-1, static_cast<std::uint16_t>(channel),
                                                     static_cast<std::uint16_t>(id),
                                                     xo::CLASS_MASK));
    }
    // Calls OnInitDialog by hand, as no surrounding dialog does it here, and flushes so that
    // posted updates are handled before the test reads a control. Locks that a page is to show
    // must be stored before this call. The caller owns the page, and as a local of the test it
    // goes before the fixture's system.
    template <class Page>
    std::unique_ptr<Page> Open(int channel) {
        auto page = std::make_unique<Page>(channel, system_.get());
        page->OnInitDialog();
        Flush();
        return page;
    }
};

TEST_F(BlockEditor, ParametricAsymSendsTheBandWithItsValues) {
    Start();
    auto page = Open<CTrell_PPageParametric>(5);
    // Outputs are numbered from 1 after the four inputs, so channel 5 reads 5 - 4 + 1 = 2.
    EXPECT_EQ(page->Caption(), "2");
    auto* band = FunctionOf<CTrellParametricFunction>(5, 2);
    double f = 0, g = 0, q = 0;
    int form = 0;
    band->GetParams(f, g, q, form);
    ASSERT_EQ(form, 0);
    // Taken after the page has opened, so that only the edit below can account for a difference.
    const auto before = Memory();
    page->FormCombo(2)->setCurrentIndex(1);
    page->OnCommand(CTrell_PPageParametric::FormId(2));
    double f2 = 0, g2 = 0, q2 = 0;
    int form2 = 0;
    band->GetParams(f2, g2, q2, form2);
    EXPECT_EQ(form2, 1);
    // The whole band is sent with the form, and its values come from the boxes. They match the
    // boxes exactly, but the earlier function values only to within the boxes' rounding.
    EXPECT_EQ(f2, page->FrequencyBox(2)->GetValue());
    EXPECT_EQ(q2, page->QBox(2)->GetValue());
    EXPECT_NEAR(f2, f, 0.5);  // the loaded values, as the boxes show them
    EXPECT_GT(Changed(before, Memory()), 0u);
}

TEST_F(BlockEditor, ParametricQAndBandwidthFollowEachOther) {
    Start();
    auto page = Open<CTrell_PPageParametric>(0);
    CSpinValueCtrl* q = page->QBox(1);
    // Bandwidth in octaves is 2 / ln 2 x asinh(1 / (2Q)). For Q = 0.5 that is 2.885 x asinh(1) =
    // 2.885 x 0.8814 = 2.543.
    q->SetValue(0.5);
    page->OnCommand(CTrell_PPageParametric::QId(1));
    EXPECT_EQ(page->BandwidthBox(1)->Text(), "2.543");
    // The way back: 1 / (2 sinh(0.288 x ln 2 / 2)) is about 5.001, which the Q box turns into 5.0.
    // That snapped value, not the raw one, must also be what the function receives.
    page->BandwidthBox(1)->SetValue(0.288);
    page->OnCommand(CTrell_PPageParametric::BandwidthId(1));
    EXPECT_EQ(q->GetValue(), 5.0);  // snapped to the box's 0.1 steps
    double f = 0, g = 0, sentQ = 0;
    int form = 0;
    FunctionOf<CTrellParametricFunction>(0, 1)->GetParams(f, g, sentQ, form);
    EXPECT_EQ(sentQ, 5.0);
}

TEST_F(BlockEditor, ALockedBandIsDisabledAndTheOthersStayEditable) {
    Start();
    CTrellOwnerLocks::OutputRecord record{};
    // One bit per band, counted from bit 0, so 0x02 is band 2 alone. Bands 1 and 3 are checked
    // below because they are the neighbours that a shifted bit would hit.
    record[5] = 0x02;  // band P2 of the output
    StoreOutputLocks(*simulator_, 0, record);
    auto page = Open<CTrell_PPageParametric>(4);
    EXPECT_FALSE(page->GainBox(2)->isEnabled());
    EXPECT_FALSE(page->FrequencyBox(2)->isEnabled());
    EXPECT_FALSE(page->QBox(2)->isEnabled());
    EXPECT_FALSE(page->BandwidthBox(2)->isEnabled());
    EXPECT_FALSE(page->OnCheck(2)->isEnabled());
    EXPECT_FALSE(page->FormCombo(2)->isEnabled());
    EXPECT_TRUE(page->GainBox(1)->isEnabled());
    EXPECT_TRUE(page->FormCombo(3)->isEnabled());
}

TEST_F(BlockEditor, ShelvingGlidesTheFunctionToTheBoxes) {
    Start();
    auto page = Open<CTrell_PPageShelving>(1);
    auto* bass = FunctionOf<CShelvingFunction>(1, xo::FUNC_BASS);
    const auto before = Memory();
    // Both boxes are set before the single command. The command carries only the frequency's id,
    // yet the gain has to arrive too, so the glide takes its target from all the boxes of the
    // filter.
    page->BassFrequency()->SetValue(2000.0);
    page->BassGain()->SetValue(-12.0);
    page->OnCommand(CTrell_PPageShelving::ID_BASS_FREQUENCY);
    // The glide is still under way when OnCommand returns, so the function is polled. Comparing
    // doubles with == is right here: the last step has to land on the target itself, not merely
    // near it.
    ASSERT_TRUE(WaitUntil([&] {
        double f = 0, g = 0;
        int n = 0;
        bass->GetParams(f, g, n);
        return f == 2000.0 && g == -12.0;
    }));
    // One frame per step: the gain needs five steps of 3 dB from +3 dB.
    EXPECT_GE(simulator_->AllFrames().size(), 5u);
    EXPECT_GT(Changed(before, Memory()), 0u);
}

TEST_F(BlockEditor, ShelvingOnChecksSwitchTheBypassAtOnce) {
    Start();
    auto page = Open<CTrell_PPageShelving>(6);
    auto* treble = FunctionOf<CShelvingFunction>(6, xo::FUNC_TREBLE);
    // The starting state is read rather than assumed, so the test holds whether the treble filter
    // starts bypassed or not.
    const bool was = treble->IsBypassed();
    const auto before = Memory();
    QTest::mouseClick(page->TrebleOn(), Qt::LeftButton);
    // No wait and no flush before this check: unlike the values, the bypass does not glide and
    // must have changed when the click returns.
    EXPECT_NE(treble->IsBypassed(), was);
    EXPECT_GT(Changed(before, Memory()), 0u);
}

TEST_F(BlockEditor, LinkwitzRileyMovesAnOddSlopeUpBeforeTheGlide) {
    Start();
    auto page = Open<CTrell_PPageHPLP>(4);
    auto* hp = FunctionOf<CTrellPassFilterFunction>(4, xo::FUNC_HIGH_PASS);
    using F = CTrell_PPageHPLP;
    // Slope button i stands for filter order i + 1 at 6 dB per order: button 4 is order 5 or 30
    // dB, button 5 is order 6 or 36 dB.
    page->Types(F::HIGH)->button(PASS_BUTTERWORTH)->click();
    page->Slopes(F::HIGH)->button(4)->click();  // 30 dB, which Butterworth has
    // The odd order must have reached the function before the type changes, otherwise the test
    // would not start from a settled 30 dB Butterworth filter.
    ASSERT_TRUE(WaitUntil([&] {
        int t = 0, n = 0;
        double f = 0;
        hp->GetParams(t, n, f);
        return t == PASS_BUTTERWORTH && n == 5;
    }));
    // Linkwitz-Riley has even orders only, so order 5 cannot stay. The page moves to the next one
    // up, order 6, and shows it at once, while the function follows by gliding.
    page->Types(F::HIGH)->button(PASS_LINKWITZ_RILEY)->click();
    EXPECT_EQ(page->SlopeIndex(F::HIGH), 5);  // 36 dB
    EXPECT_EQ(page->Slopes(F::HIGH)->checkedId(), 5);
    EXPECT_FALSE(page->Slopes(F::HIGH)->button(4)->isEnabled());
    ASSERT_TRUE(WaitUntil([&] {
        int t = 0, n = 0;
        double f = 0;
        hp->GetParams(t, n, f);
        return t == PASS_LINKWITZ_RILEY && n == 6;
    }));
    page->Types(F::HIGH)->button(PASS_BESSEL)->click();
    EXPECT_EQ(page->SlopeIndex(F::HIGH), 5);  // Bessel keeps 36
    page->Slopes(F::HIGH)->button(1)->click();
    EXPECT_EQ(page->SlopeIndex(F::HIGH), 1);
    // Bessel offers no first order, so button 0 is disabled and button 1, 12 dB, is the lowest
    // that can be chosen.
    EXPECT_FALSE(page->Slopes(F::HIGH)->button(0)->isEnabled());
}

TEST_F(BlockEditor, HighPassGlidesInQuarterStepsToTheBox) {
    Start();
    auto page = Open<CTrell_PPageHPLP>(7);
    auto* hp = FunctionOf<CTrellPassFilterFunction>(7, xo::FUNC_HIGH_PASS);
    using F = CTrell_PPageHPLP;
    // Brings the filter to a known 100 Hz first, since the number of steps counted further down
    // depends on where the glide starts.
    page->FrequencyBox(F::HIGH)->SetValue(100.0);
    page->OnCommand(F::IDS[F::HIGH].frequency);
    ASSERT_TRUE(WaitUntil([&] {
        int t = 0, n = 0;
        double f = 0;
        hp->GetParams(t, n, f);
        return f == 100.0;
    }));
    // Drops the frames of the first glide. This is only meaningful after the wait above, as a
    // glide still running would add its frames to the count of the second.
    simulator_->Clear();
    const auto before = Memory();
    page->FrequencyBox(F::HIGH)->SetValue(1000.0);
    page->OnCommand(F::IDS[F::HIGH].frequency);
    ASSERT_TRUE(WaitUntil([&] {
        int t = 0, n = 0;
        double f = 0;
        hp->GetParams(t, n, f);
        return f == 1000.0;
    }));
    // 125, 156.25, ..., 953.67, 1000: eleven steps, each one frame.
    EXPECT_EQ(simulator_->AllFrames().size(), 11u);
    EXPECT_GT(Changed(before, Memory()), 0u);
}

TEST_F(BlockEditor, AHighPassLockLeavesTheLowPassEditable) {
    Start();
    CTrellOwnerLocks::OutputRecord record{};
    // Output record 2 belongs to channel 6, the page opened below. The lock has to be there before
    // the page is built.
    record[1] = 1;  // high-pass
    StoreOutputLocks(*simulator_, 2, record);
    auto page = Open<CTrell_PPageHPLP>(6);
    using F = CTrell_PPageHPLP;
    EXPECT_FALSE(page->OnCheck(F::HIGH)->isEnabled());
    EXPECT_FALSE(page->FrequencyBox(F::HIGH)->isEnabled());
    // The lock covers every type and slope button of the group, not just the checked one.
    for (QAbstractButton* b : page->Types(F::HIGH)->buttons()) EXPECT_FALSE(b->isEnabled());
    for (QAbstractButton* b : page->Slopes(F::HIGH)->buttons()) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(page->OnCheck(F::LOW)->isEnabled());
    EXPECT_TRUE(page->FrequencyBox(F::LOW)->isEnabled());
    EXPECT_TRUE(page->Types(F::LOW)->button(0)->isEnabled());
}

TEST_F(BlockEditor, AGlideJobHoldsItsDeviceUntilThePageLetsItGo) {
    Start();
    host_.reset();  // the block diagram follows the device too; without it only a glide holds it
    ASSERT_FALSE(simulator_->HasViews());
    // Shelving and pass filters alike: from the edit on, the device that the glide reaches
    // cannot be deleted under it, even when it is replaced in its slot meanwhile.
    {
        // The inner scope ends the page's life before the check that follows it, so HasViews can
        // be seen both with the page alive and after it has gone.
        auto page = Open<CTrell_PPageShelving>(1);
        page->BassFrequency()->SetValue(2000.0);
        page->OnCommand(CTrell_PPageShelving::ID_BASS_FREQUENCY);
        EXPECT_TRUE(simulator_->HasViews()) << "shelving";
    }
    EXPECT_FALSE(simulator_->HasViews()) << "shelving page gone";
    {
        auto page = Open<CTrell_PPageHPLP>(7);
        using F = CTrell_PPageHPLP;
        page->FrequencyBox(F::HIGH)->SetValue(100.0);
        page->OnCommand(F::IDS[F::HIGH].frequency);
        EXPECT_TRUE(simulator_->HasViews()) << "pass filters";
    }
    EXPECT_FALSE(simulator_->HasViews()) << "pass-filter page gone";
}

TEST_F(BlockEditor, DeletingAGlidingPageStopsItsSends) {
    Start();
    auto page = Open<CTrell_PPageHPLP>(4);
    using F = CTrell_PPageHPLP;
    page->FrequencyBox(F::LOW)->SetValue(50.0);
    page->OnCommand(F::IDS[F::LOW].frequency);
    // The count is taken only after the join, when the glide thread can add nothing more. The
    // flush then handles whatever the glide had posted, and none of it may send on behalf of the
    // deleted page.
    page.reset();  // joins the glide, wherever it was
    const std::size_t sent = simulator_->AllFrames().size();
    Flush();
    EXPECT_EQ(simulator_->AllFrames().size(), sent);
}

TEST_F(BlockEditor, InputEqualiserCheckSwitchesTheBypass) {
    Start();
    auto page = Open<CTrell_PPageInEQ>(2);
    EXPECT_EQ(page->Caption(), "C");
    auto* eq = FunctionOf<CDSPFunction>(2, xo::FUNC_GRAPHIC_EQ);
    const bool was = eq->IsBypassed();
    // The check box means "on" and the function stores "bypassed", so the two are opposites both
    // here and after the click.
    EXPECT_EQ(page->OnCheck()->isChecked(), !was);
    const auto before = Memory();
    QTest::mouseClick(page->OnCheck(), Qt::LeftButton);
    EXPECT_EQ(eq->IsBypassed(), !was);
    EXPECT_GT(Changed(before, Memory()), 0u);
}

TEST_F(BlockEditor, TurningToAPageSelectsItsChannel) {
    Start();
    auto page = Open<CTrell_PPageShelving>(9);
    // Called directly, as a property sheet would do when the user turns to the page. Opening the
    // page alone is not what this test relies on.
    page->OnSetActive();
    Flush();
    unsigned selected = 0;
    system_->GetActiveDevice(&selected);
    EXPECT_EQ(selected, 9u);
}

}  // namespace

namespace {

TEST_F(BlockEditor, ParametricBoxesStartAtTheirInitialValues) {
    Start();
    // With no device active, the page has nothing to load and the boxes show the values they were
    // made with. Q 5.0 and bandwidth 0.288 are the same width in two notations.
    system_->SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    Flush();
    auto page = Open<CTrell_PPageParametric>(0);
    EXPECT_EQ(page->BandwidthBox(1)->Text(), "0.288");
    EXPECT_EQ(page->QBox(8)->Text(), "5.0");
    EXPECT_EQ(page->FrequencyBox(3)->Text(), "30");
    EXPECT_EQ(page->GainBox(3)->Text(), "1.0");
}

TEST_F(BlockEditor, ShelvingLocksGreyTheirFilterOnly) {
    Start();
    CTrellOwnerLocks::InputRecord record{};
    // Input records have their own layout: byte 8 is the treble lock here, and input record 3 is
    // channel 3 without an offset.
    record[8] = 1;  // treble of the input
    StoreInputLocks(*simulator_, 3, record);
    auto page = Open<CTrell_PPageShelving>(3);
    EXPECT_FALSE(page->TrebleGain()->isEnabled());
    EXPECT_FALSE(page->TrebleFrequency()->isEnabled());
    EXPECT_FALSE(page->TrebleOn()->isEnabled());
    for (QAbstractButton* b : page->TrebleSlope()->buttons()) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(page->BassGain()->isEnabled());
    EXPECT_TRUE(page->BassOn()->isEnabled());
    for (QAbstractButton* b : page->BassSlope()->buttons()) EXPECT_TRUE(b->isEnabled());
}

TEST_F(BlockEditor, TheInputEqualiserCheckFollowsActivationsOnly) {
    Start();
    auto page = Open<CTrell_PPageInEQ>(0);
    auto* eq = FunctionOf<CDSPFunction>(0, xo::FUNC_GRAPHIC_EQ);
    const bool on = page->OnCheck()->isChecked();
    // The box shows the opposite of the bypass, so passing its own state as the bypass flips the
    // function. The box is now out of date and must stay so, even after the flush.
    eq->SetBypass(on);  // switched elsewhere
    Flush();
    EXPECT_EQ(page->OnCheck()->isChecked(), on);
    // Activating another channel of the same device is enough to make this page read its function
    // again, although the page belongs to channel 0.
    system_->SetActiveDevice(0, 1, false);
    Flush();
    EXPECT_EQ(page->OnCheck()->isChecked(), !on);
}

TEST_F(BlockEditor, PagesAreDisabledWithoutACrossover) {
    Start();
    auto page = Open<CTrell_PPageHPLP>(5);
    EXPECT_TRUE(page->isEnabled());
    // The page outlives the loss of its device: it is disabled on the notification and enabled
    // again when device 0 returns, without being opened anew.
    system_->SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    Flush();
    EXPECT_FALSE(page->isEnabled());
    system_->SetActiveDevice(0, 5, false);
    Flush();
    EXPECT_TRUE(page->isEnabled());
}

}  // namespace
