/*
 * Tests the delay form from the keyboard and mouse down to the simulated device's state. Text
 * typed into an edit stays pending, and Enter, Tab or the Apply button converts it to samples at
 * 48 kHz, limits it and sends it, while the spin buttons act at once. The form keeps delays in
 * samples, so a change of unit only alters what is shown, and distances also depend on the
 * temperature through the speed of sound. Inputs are device channels 0 to 3 and output row j is
 * channel j + 4. Totals follow the routing word, which LoadFromDevice reads again.
 */
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "BlockEditorSupport.h"
#include "StripTestSupport.h"
#include "bus/Opcodes.h"
#include "bus/System.h"
#include "controls/NumEdit.h"
#include "model/xover/TrellDeviceState.h"
#include "pages_xover/TrellDelayForm.h"
#include "pages_xover/TrellOutputDelayCtrl.h"
#include "pages_xover/TrellStepButtons.h"

namespace {

class DelayPage : public BlockEditorTest {
  protected:
    // The form is shown before OnInitialUpdate because several tests ask isVisible, which is false
    // for every child of a hidden window, and because typing needs the focus. The flush lets
    // posted updates finish before the first check.
    void Open(std::uint16_t type = DEVICE_TYPE_R40) {
        Start(type);
        page_ = std::make_unique<CTrellDelayForm>(system_.get());
        page_->show();
        page_->OnInitialUpdate();
        Flush();
    }
    // Looked up on each call instead of being kept, so it belongs to whichever device simulator_
    // points to at that moment, also after a test has opened a second model.
    CTrellDeviceState& State() { return *simulator_->GetTrellState(); }
    // Types `text` into an edit as the user does, replacing what it shows.
    static void Type(CNumEdit& edit, const QString& text) {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    static void Press(QWidget& widget, Qt::Key key) { QTest::keyClick(&widget, key); }

    // Refers to system_, so a test that replaces the system has to reset the page first.
    std::unique_ptr<CTrellDelayForm> page_;
};

TEST_F(DelayPage, NineteenDegreesFromTheProfileGiveTheSpeedOfSound) {
    Open();
    EXPECT_EQ(page_->SpeedLabel()->text(), "342.32");
    EXPECT_EQ(page_->SpeedFeetLabel()->text(), "1123.11");
    EXPECT_EQ(page_->CelsiusEdit()->text(), "19.0");
    EXPECT_EQ(page_->FahrenheitEdit()->text(), "66.2");
    // Sent to the device for its front panel.
    EXPECT_EQ(State().GetDelayTemperature(), 190);
}

TEST_F(DelayPage, TypedInputDelaysWaitForEnterAndAreLimited) {
    Open();
    page_->SetUnit(DelayUnit::Milliseconds);
    CNumEdit& a = *page_->InputEdit(0);
    // 600 ms is 600 x 48 = 28800 samples, above the limit of 24000, which is 500 ms. The limit is
    // applied only on Enter; until then the typed text stands in red.
    Type(a, QStringLiteral("600"));
    EXPECT_TRUE(page_->IsPending());
    EXPECT_TRUE(page_->ApplyButton()->isVisible());
    EXPECT_EQ(a.palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    // Only the edit that was typed into turns red. Its neighbour keeps the normal colour.
    EXPECT_EQ(page_->InputEdit(1)->palette().color(QPalette::Active, QPalette::Text),
              QColor(0, 0, 0));
    EXPECT_EQ(State().GetDelay(0), 0);  // nothing sent yet
    const auto before = Memory();
    Press(a, Qt::Key_Return);
    EXPECT_FALSE(page_->IsPending());
    EXPECT_FALSE(page_->ApplyButton()->isVisible());
    EXPECT_EQ(a.palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(page_->InputDelay(0), 24000u);
    EXPECT_EQ(State().GetDelay(0), 24000);
    // The edit is rewritten from the limited value, so the user sees 500.00 and not the 600 that
    // was typed.
    EXPECT_EQ(a.text(), "500.00");
    EXPECT_GT(Changed(before, Memory()), 0u);
}

TEST_F(DelayPage, InSamplesThePageTruncatesAndARowRounds) {
    Open();
    page_->SetUnit(DelayUnit::Samples);
    // An input entry in samples loses its fraction, 2.7 to 2, whereas an output row rounds 2.7 to
    // 3. Tab applies an entry just as Enter does.
    Type(*page_->InputEdit(1), QStringLiteral("2.7"));
    Press(*page_->InputEdit(1), Qt::Key_Tab);
    EXPECT_EQ(State().GetDelay(1), 2);
    CTrellOutputDelayCtrl& row = *page_->OutputRow(2);
    Type(*row.DelayEdit(), QStringLiteral("2.7"));
    EXPECT_TRUE(page_->IsPending());
    page_->ApplyButton()->click();
    // Row 2 is device channel 4 + 2 = 6.
    EXPECT_EQ(State().GetDelay(6), 3);
}

TEST_F(DelayPage, AlignIsLimitedToFiftyMilliseconds) {
    Open();
    page_->SetUnit(DelayUnit::Milliseconds);
    CTrellOutputDelayCtrl& row = *page_->OutputRow(0);
    const auto before = Memory();
    // 60 ms would be 2880 samples. Align has its own, smaller limit of 2400, so both the row and
    // the device hold 2400 and the edit shows 50.00.
    Type(*row.AlignEdit(), QStringLiteral("60"));
    Press(*row.AlignEdit(), Qt::Key_Return);
    EXPECT_EQ(State().GetAlignDelay(4), 2400);
    std::uint32_t d = 0;
    std::uint16_t al = 0;
    row.GetValues(d, al);
    EXPECT_EQ(al, 2400);
    EXPECT_EQ(row.AlignEdit()->text(), "50.00");
    EXPECT_GT(Changed(before, Memory()), 0u);
}

TEST_F(DelayPage, EnteringDistancesAtNineteenDegrees) {
    Open();
    page_->SetUnit(DelayUnit::Meters);
    // 0.3 m at 342.32 m/s is 0.3 x 48000 / 342.32 = 42.07 samples, stored as 42.
    Type(*page_->InputEdit(2), QStringLiteral("0.3"));
    Press(*page_->InputEdit(2), Qt::Key_Return);
    EXPECT_EQ(State().GetDelay(2), 42);
    page_->SetUnit(DelayUnit::Milliseconds);
    Type(*page_->InputEdit(2), QStringLiteral("1"));
    Press(*page_->InputEdit(2), Qt::Key_Return);
    EXPECT_EQ(State().GetDelay(2), 48);
    // The same 48 samples in each unit: 1 ms, 0.342 m, 1.123 ft. Nothing is typed in this loop, so
    // the text changes through the unit alone, and the device is told the unit each time.
    for (const auto& [unit, shown] :
         {std::pair{DelayUnit::Milliseconds, "1.00"}, std::pair{DelayUnit::Meters, "0.34"},
          std::pair{DelayUnit::Feet, "1.12"}, std::pair{DelayUnit::Samples, "48.00"}}) {
        page_->SetUnit(unit);
        EXPECT_EQ(page_->InputEdit(2)->text(), shown);
        EXPECT_EQ(State().GetDelayUnit(), static_cast<std::uint32_t>(unit));
    }
}

TEST_F(DelayPage, EnterWithoutAnEntryDoesNothing) {
    Open();
    // Counted after opening, whose own frames do not matter. Enter on an untouched edit must not
    // send the shown, rounded text back as a new value.
    const std::size_t frames = simulator_->AllFrames().size();
    Press(*page_->InputEdit(0), Qt::Key_Return);
    EXPECT_FALSE(page_->IsPending());
    EXPECT_EQ(simulator_->AllFrames().size(), frames);
}

TEST_F(DelayPage, OnlyTheLastChangedEditIsApplied) {
    Open();
    page_->SetUnit(DelayUnit::Samples);
    Type(*page_->InputEdit(0), QStringLiteral("100"));
    // The form remembers a single pending edit. Typing into the second replaces the first, whose
    // 100 is never sent, and moving the focus between them applies nothing either.
    Type(*page_->InputEdit(1), QStringLiteral("200"));
    page_->ApplyPending();
    EXPECT_EQ(State().GetDelay(0), 0);
    EXPECT_EQ(State().GetDelay(1), 200);
}

TEST_F(DelayPage, StepsMoveByOneSampleWithinTheLimits) {
    Open();
    // The delay starts at 0, so the first step down has to stay at 0 and not wrap round.
    page_->InputSpin(3)->Down()->click();
    EXPECT_EQ(State().GetDelay(3), 0);
    page_->InputSpin(3)->Up()->click();
    EXPECT_EQ(State().GetDelay(3), 1);
    page_->OutputRow(7)->AlignSpin()->Up()->click();
    EXPECT_EQ(State().GetAlignDelay(11), 1);
    // Two steps down from 1: the first reaches 0, the second is held there.
    page_->OutputRow(7)->AlignSpin()->Down()->click();
    page_->OutputRow(7)->AlignSpin()->Down()->click();
    EXPECT_EQ(State().GetAlignDelay(11), 0);
}

TEST_F(DelayPage, TotalsNeedExactlyOneFeedingInput) {
    Open();
    page_->SetUnit(DelayUnit::Samples);
    page_->SetInputDelay(0, 100);
    // The default routing: A feeds outputs 1 and 2.
    Flush();
    // 100 samples from input A plus one step of the output's own delay gives 101, with align still
    // at 0.
    page_->OutputRow(0)->DelaySpin()->Up()->click();
    Flush();
    EXPECT_EQ(page_->OutputRow(0)->Total(), 101);
    EXPECT_EQ(page_->OutputRow(0)->TotalShown().unit, "samples");
    // Each output has four bits of the routing word, output 1 in the lowest, with A = 1, B = 2, C
    // = 4 and D = 8. Output 1 goes from 1 to 3, and with two inputs there is no single total to
    // show.
    State().SetRouting(0x88442211 | 0x2);  // B joins A on output 1
    Flush();
    page_->LoadFromDevice();
    EXPECT_EQ(page_->OutputRow(0)->TotalShown().value, "-------");
}

// An input's delay entered as the user enters it moves the totals of the outputs that input
// feeds by that much, under the default routing and under one the device reports, and leaves
// every other output's total alone.
TEST_F(DelayPage, AnInputsDelayReachesTheTotalsOfTheOutputsItFeeds) {
    Open();
    page_->SetUnit(DelayUnit::Samples);
    // Own delays and aligns on every output, so that a total is more than the input's delay.
    for (int j = 0; j < 8; ++j) {
        CTrellOutputDelayCtrl& row = *page_->OutputRow(j);
        row.DelaySpin()->Up()->click();
        // Row j gets one sample of delay and j + 1 of align, so the own parts run from 2 samples
        // on output 1 to 9 on output 8. Since they all differ, a total written to the wrong row
        // would be noticed.
        for (int k = 0; k <= j; ++k) row.AlignSpin()->Up()->click();
    }
    Flush();
    struct Step {
        const char* name;
        std::uint32_t routing;  // 0: the page's routing as it is
        int input;
        const char* typed;
        std::int64_t samples;
        std::vector<int> fed;
    };
    // Steps build on each other, and each one uses an input whose delay is still 0, so the typed
    // value is also the change. In 0x28441212, read from the lowest digit, the 2s are at outputs
    // 1, 3 and 8, which makes them B's.
    const Step steps[] = {
        // The default routing: A feeds outputs 1 and 2, C feeds 5 and 6.
        {"A by default", 0, 0, "250", 250, {0, 1}},
        {"C by default", 0, 2, "40", 40, {4, 5}},
        // Rerouted: B feeds outputs 1, 3 and 8, A 2 and 4, C 5 and 6, D 7.
        {"B rerouted", 0x28441212, 1, "7", 7, {0, 2, 7}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.routing != 0) {
            State().SetRouting(step.routing);
            Flush();
            page_->LoadFromDevice();
        }
        // Read after any rerouting, because that already changes totals. In the last step output 1
        // moves from A to B and so starts from 2 again, then rises to 9.
        std::array<std::int64_t, 8> before{};
        for (int j = 0; j < 8; ++j)
            before[static_cast<std::size_t>(j)] = page_->OutputRow(j)->Total();
        CNumEdit& edit = *page_->InputEdit(step.input);
        Type(edit, QString::fromLatin1(step.typed));
        Press(edit, Qt::Key_Return);
        // Compares with the totals before the entry. The ASSERT inside leaves only this lambda, so
        // the test itself carries on. It is needed because adding samples to NO_TOTAL would give a
        // number without meaning.
        const auto expectTotals = [&](const char* when) {
            for (int j = 0; j < 8; ++j) {
                const bool fed = std::find(step.fed.begin(), step.fed.end(), j) != step.fed.end();
                ASSERT_NE(before[static_cast<std::size_t>(j)], NO_TOTAL) << "output " << j + 1;
                EXPECT_EQ(page_->OutputRow(j)->Total(),
                          before[static_cast<std::size_t>(j)] + (fed ? step.samples : 0))
                    << "output " << j + 1 << ", " << when;
            }
        };
        // At once, and still once what was posted meanwhile has been handled.
        expectTotals("at once");
        Flush();
        expectTotals("after the events");
        EXPECT_EQ(page_->InputDelay(step.input), static_cast<std::uint32_t>(step.samples));
        EXPECT_EQ(State().GetDelay(step.input), step.samples);
    }
}

TEST_F(DelayPage, TemperatureStepsAndEntriesReachTheDevice) {
    Open();
    // One step is 0.1 degrees, so 190 becomes 191.
    page_->CelsiusSpin()->Up()->click();
    EXPECT_EQ(State().GetDelayTemperature(), 191);
    // 32 °F is 0 °C, where sound travels at 331.00 m/s.
    Type(*page_->FahrenheitEdit(), QStringLiteral("32"));
    Press(*page_->FahrenheitEdit(), Qt::Key_Return);
    EXPECT_EQ(State().GetDelayTemperature(), 0);
    EXPECT_EQ(page_->SpeedLabel()->text(), "331.00");
    // The temperature goes to the profile when the form is destroyed, so the form has to go before
    // the profile is read. The default of 999 tells a stored 0 from an entry that was never
    // written.
    page_.reset();
    EXPECT_EQ(profile_.GetProfileInt("", "Temperature", 999), 0);
}

TEST_F(DelayPage, ThePageStoresOnlyATemperatureTheUserSet) {
    Open();
    // The equaliser delay page stores 25.0 while this one is open; the device's own
    // temperature is shown here, and neither goes over the user's value at closing.
    profile_.WriteProfileInt("", "Temperature", 250);
    State().SetDelayTemperature(215);
    Flush();
    page_->LoadFromDevice();
    EXPECT_DOUBLE_EQ(page_->Temperature(), 21.5);
    // The form shows 21.5 from the device, but the user set nothing, so closing must leave 250 as
    // it is.
    page_.reset();
    EXPECT_EQ(profile_.GetProfileInt("", "Temperature", 999), 250);
}

TEST_F(DelayPage, ADeviceTemperatureOutsideThePagesRangeIsHeldAtItsBound) {
    struct Case {
        std::int16_t tenths;
        double celsius;
    };
    Open();
    // Values are tenths of a degree, held between -50.0 and 50.0. -501 and 501 are just outside,
    // -123 is inside and passes unchanged, -2730 is about absolute zero, and 32767 is the largest
    // 16-bit value.
    for (const Case& c : {Case{-3000, -50.0}, Case{-2730, -50.0}, Case{-501, -50.0},
                          Case{-123, -12.3}, Case{501, 50.0}, Case{32767, 50.0}}) {
        State().SetDelayTemperature(c.tenths);
        Flush();
        page_->LoadFromDevice();
        EXPECT_DOUBLE_EQ(page_->Temperature(), c.celsius) << c.tenths;
        const double speed = SpeedOfSound(c.celsius);
        EXPECT_EQ(page_->SpeedLabel()->text(), QString::fromStdString(FormatFixed(speed, 2)))
            << c.tenths;
        // A typed distance becomes samples at that speed of sound.
        page_->SetUnit(DelayUnit::Meters);
        Type(*page_->InputEdit(0), QStringLiteral("1"));
        Press(*page_->InputEdit(0), Qt::Key_Return);
        // Using the held temperature here shows that the conversion and the label share one speed
        // of sound, and that the device's raw value does not slip into the samples.
        EXPECT_EQ(page_->InputDelay(0),
                  static_cast<std::uint32_t>(std::floor(48000.0 / speed + 0.5)))
            << c.tenths;
    }
}

// A plain TEST, as it needs no page. It shares its suite name with the unit tests of the
// conversions, so test names must not repeat between the two. NaN compares false with any bound,
// so an ordinary range check would let it through. Here it has to end at 0 samples or at the
// lowest temperature.
TEST(DelayUnits, ADistanceAtNoSpeedOfSoundIsHeldNotUndefined) {
    // Without a clamp upstream, 0 or NaN m/s must still give a defined sample count.
    EXPECT_EQ(ClampChannelDelay(UnitToSamples(1.0, DelayUnit::Meters, 0.0, false)),
              MAX_CHANNEL_DELAY);
    EXPECT_EQ(UnitToSamples(1.0, DelayUnit::Feet, std::nan(""), false), 0);
    EXPECT_DOUBLE_EQ(ClampTemperature(std::nan("")), MIN_CELSIUS);
    EXPECT_DOUBLE_EQ(ClampTemperature(-273.0), MIN_CELSIUS);
}

TEST_F(DelayPage, TwoInputModelsHideInputsCAndDAndTheirOutputs) {
    struct Case {
        std::uint16_t type;
        int outputs;
    };
    for (const Case& c : {Case{DEVICE_TYPE_R10, 4}, Case{DEVICE_TYPE_R20, 6}}) {
        // The old system is taken down from the outside in: page, then host, then port, before
        // Open builds the next model. On the first pass there is nothing yet, hence the test of
        // system_.
        page_.reset();
        host_.reset();
        if (system_) system_->ClosePort();
        Open(c.type);
        EXPECT_EQ(page_->InputCount(), 2);
        EXPECT_TRUE(page_->InputEdit(1)->isVisible());
        EXPECT_FALSE(page_->InputEdit(2)->isVisible());
        EXPECT_FALSE(page_->InputSpin(3)->isVisible());
        // Rows are hidden from the end: four outputs leave rows 0 to 3, six leave rows 0 to 5.
        for (int j = 0; j < 8; ++j) EXPECT_EQ(page_->OutputRow(j)->isVisible(), j < c.outputs);
    }
}

TEST_F(DelayPage, LocksDisableTheirEntries) {
    // Start is used instead of Open because the locks must be in the device before the form reads
    // them. The form is never shown, which does not matter for isEnabled.
    Start();
    CTrellOwnerLocks::OutputRecord record{};
    // Delay and align of an output are separate bits of byte 0, so one edit of the row is disabled
    // and the other is not.
    record[0] = 0x02;  // delay, not align
    StoreOutputLocks(*simulator_, 1, record);
    CTrellOwnerLocks::InputRecord input{};
    input[3] = 1;  // delay of the input
    StoreInputLocks(*simulator_, 0, input);
    page_ = std::make_unique<CTrellDelayForm>(system_.get());
    page_->OnInitialUpdate();
    EXPECT_FALSE(page_->OutputRow(1)->DelayEdit()->isEnabled());
    EXPECT_TRUE(page_->OutputRow(1)->AlignEdit()->isEnabled());
    EXPECT_FALSE(page_->InputEdit(0)->isEnabled());
    EXPECT_TRUE(page_->InputEdit(1)->isEnabled());
}

}  // namespace

namespace {

TEST_F(DelayPage, TheUnitRadiosSwitchEveryValueAndTheDevice) {
    Open();
    page_->SetInputDelay(0, 480);
    // Delay, align and total in samples. The row shows the total it is given: 144 / 48 = 3.00 ms.
    page_->OutputRow(3)->SetValues(96, 48, 144);
    QTest::mouseClick(page_->Units()->button(static_cast<int>(DelayUnit::Milliseconds)),
                      Qt::LeftButton);
    EXPECT_EQ(page_->Unit(), DelayUnit::Milliseconds);
    EXPECT_EQ(page_->InputEdit(0)->text(), "10.00");
    EXPECT_EQ(page_->OutputRow(3)->DelayEdit()->text(), "2.00");
    EXPECT_EQ(page_->OutputRow(3)->AlignEdit()->text(), "1.00");
    EXPECT_EQ(page_->OutputRow(3)->TotalShown().value, "3.00");
    EXPECT_EQ(page_->OutputRow(3)->TotalShown().unit, "ms");
    EXPECT_EQ(State().GetDelayUnit(), 0u);
}

}  // namespace
