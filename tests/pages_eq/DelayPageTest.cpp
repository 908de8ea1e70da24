// The delay page against the simulated M20: typed values, slider and fine steps into the state
// block, the temperature in the profile.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "EQMemoryImage.h"
#include "EQPageFixture.h"
#include "bus/Opcodes.h"
#include "controls/NumEdit.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "pages_eq/DelayForm.h"
#include "pages_eq/DelayLogic.h"
#include "pages_eq/UpDownCtrl.h"
#include "support/FrameBuilder.h"

namespace {

// The first channel's delay in the state block: twice the samples, low word first.
std::uint32_t StoredDelay(const SimulatedEqualiserPeer& peer) {
    // Long delays need both words: 240000 samples are stored as 480000, or 0x75300, with 0x5300 in
    // word 44 and 7 in word 45.
    return StateWord(peer, 44) | static_cast<std::uint32_t>(StateWord(peer, 45)) << 16;
}

class DelayPage : public EQPageTest {
  protected:
    // The page needs its system before OnInitialUpdate. Call this once per test: Host() replaces
    // the host window, and a page made earlier is destroyed with the old one.
    CDelayForm* MakePage() {
        auto* page = new CDelayForm(Host(380, 220), &profile_);
        page->SetSystem(system_.get());
        page->OnInitialUpdate();
        page->show();
        return page;
    }
    // Selecting everything first makes the typed text replace the shown value instead of being
    // inserted into it.
    void Type(CNumEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // One key at a time, with the events of each handled before the next.
    static void TypeKeys(CNumEdit* edit, const QString& text) {
        // Half-typed entries such as "-" and "-0." get their posted events handled here, so a page
        // that rewrote the text between two keys would spoil the rest of the entry.
        edit->setFocus();
        edit->selectAll();
        for (const QChar key : text) {
            QTest::keyClicks(edit, QString(key));
            QCoreApplication::processEvents();
        }
    }
    CEQDeviceState& State() { return *device_->GetEQState(); }
    // Counts the frames that carry a delay opcode, so a test can tell a repeated write of the same
    // value from no write at all. The opcode sits in the third word, hence the size check before
    // w[2] is read.
    std::size_t DelayWrites() const {
        std::size_t count = 0;
        for (const auto& frame : peer_.Frames()) {
            const auto w = FrameBuilder::Words(frame);
            if (w.size() > 2 && OpcodeOf(w[2]) == OP_SET_DELAY) ++count;
        }
        return count;
    }
};

TEST_F(DelayPage, TypedMillisecondsWaitForEnterThenGoToTheDevice) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    Type(page->MsEdit(), "1");
    EXPECT_TRUE(page->IsPending());
    EXPECT_FALSE(page->ApplyButton()->isHidden());
    EXPECT_EQ(page->MsEdit()->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_EQ(StoredDelay(peer_), 0u) << "nothing sent while pending";

    QTest::keyClick(page->MsEdit(), Qt::Key_Return);
    EXPECT_FALSE(page->IsPending());
    EXPECT_TRUE(page->ApplyButton()->isHidden());
    EXPECT_EQ(page->MsEdit()->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(page->Samples(), 48u);
    EXPECT_EQ(State().GetDelay(), 48u);
    // 1 ms is 48 samples, stored doubled as 96.
    EXPECT_EQ(StoredDelay(peer_), 96u);
    EXPECT_EQ(page->MsEdit()->text(), "1.00");
    EXPECT_EQ(page->Slider()->value(), 1);
}

TEST_F(DelayPage, EnterElsewhereOnThePageAppliesAndGoesNoFurther) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    Type(page->MsEdit(), "2");
    // The key goes to the slider while the pending text is in the milliseconds edit, so the page
    // itself has to handle Enter and not just the edit.
    QTest::keyClick(page->Slider(), Qt::Key_Return);
    EXPECT_FALSE(page->IsPending());
    EXPECT_EQ(StoredDelay(peer_), 2u * 96u);
    // Nothing pending: Enter changes nothing.
    const std::size_t writes = DelayWrites();
    QTest::keyClick(page->MsEdit(), Qt::Key_Return);
    EXPECT_EQ(page->Samples(), 96u);
    // The samples would read 96 after a needless resend too; only the frame count shows that
    // nothing was sent.
    EXPECT_EQ(DelayWrites(), writes);
}

TEST_F(DelayPage, OneMetreAtTheDefaultTemperatureIs140Samples) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    EXPECT_DOUBLE_EQ(page->Temperature(), 22.0) << "nothing in the profile";
    EXPECT_EQ(page->SpeedText()->text(), "344.08");
    Type(page->MetresEdit(), "1");
    QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(page->Samples(), 140u);
    EXPECT_EQ(StoredDelay(peer_), 280u);
    // 140 / 48 = 2.9167 ms: the edit shows the rounded sample count converted back, not the metre
    // that was typed.
    EXPECT_EQ(page->MsEdit()->text(), "2.92");
}

TEST_F(DelayPage, LeavingADistanceEditApplies) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    Type(page->FeetEdit(), "10");
    ASSERT_TRUE(page->IsPending());
    // Without the focus here, the setFocus below would take none away from the edit and the test
    // would prove nothing.
    ASSERT_TRUE(page->FeetEdit()->hasFocus());
    page->OnCheck()->setFocus();
    EXPECT_FALSE(page->IsPending());
    EXPECT_EQ(page->Samples(), delay::SamplesFromFeet(10.0, page->Speed()));
}

TEST_F(DelayPage, TheTemperatureChangesTheDistanceButNotTheSamples) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    page->ShowDelay(4800);
    page->SendDelay();
    // 4800 samples are 34.4 m at 22 degrees C and 33.1 m at 0, so this text has to change while
    // the samples stay.
    const QString metres = page->MetresEdit()->text();
    Type(page->CelsiusEdit(), "0");
    QTest::keyClick(page->CelsiusEdit(), Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(page->Temperature(), 0.0);
    EXPECT_EQ(page->SpeedText()->text(), "331.00");
    EXPECT_NE(page->MetresEdit()->text(), metres);
    EXPECT_EQ(page->FahrenheitEdit()->text(), "32.0");
    EXPECT_EQ(page->Samples(), 4800u);
    EXPECT_EQ(StoredDelay(peer_), 9600u);
    // A step of the Fahrenheit up-down: 32.1 degrees F.
    page->FahrenheitUpDown()->Step(+1);
    // The up-down moves in tenths of a degree: 32.0 becomes 32.1 degrees F, about 0.056 degrees C.
    // The comparison allows for the conversion between the scales.
    EXPECT_NEAR(page->Temperature(), delay::ToCelsius(32.1), 1e-9);
    EXPECT_EQ(page->Samples(), 4800u);
}

TEST_F(DelayPage, SliderAndFineSteps) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    page->Slider()->setValue(10);
    EXPECT_EQ(page->Samples(), 480u);
    EXPECT_EQ(StoredDelay(peer_), 960u);
    // Down past 0 borrows from the previous millisecond.
    page->FineUpDown(0)->Step(-1);
    // 480 - 1 = 479 = 9 x 48 + 47, which puts the slider at 9 and the fine position at 47. The
    // position is read from a different up-down than the one stepped, because they all show the
    // same value.
    EXPECT_EQ(page->Samples(), 479u);
    EXPECT_EQ(page->Slider()->value(), 9);
    EXPECT_EQ(page->FineUpDown(1)->Pos(), 47);
    page->FineUpDown(2)->Step(+1);
    // 47 + 1 = 48 carries into the next millisecond: 9 x 48 + 48 = 480.
    EXPECT_EQ(page->Samples(), 480u);
    EXPECT_EQ(StoredDelay(peer_), 960u);
}

TEST_F(DelayPage, FineStepsInTheFirstMillisecondMoveOneSample) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    page->ShowDelay(0);
    page->FineUpDown(0)->Step(-1);
    EXPECT_EQ(page->Samples(), 0u) << "0 stays 0";
    page->FineUpDown(0)->Step(+1);
    EXPECT_EQ(page->Samples(), 1u);
    page->FineUpDown(0)->Step(+1);
    // The second step moves the position from 1 to 2, and 0 x 48 + 2 = 2. Adding the position to
    // the current samples would give 3.
    EXPECT_EQ(page->Samples(), 2u);
    EXPECT_EQ(StoredDelay(peer_), 4u);
}

TEST_F(DelayPage, OnOffAndTheLongestDelay) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    page->ShowDelay(240001);
    // 240001 is one sample past the five-second limit and is held at it.
    EXPECT_EQ(page->Samples(), 240000u);
    const bool wasOn = page->OnCheck()->isChecked();
    QTest::mouseClick(page->OnCheck(), Qt::LeftButton);
    // The click inverts the box, so a delay that was on is now bypassed. The test holds for either
    // starting state, and bit 0 of word 53 set means bypassed.
    EXPECT_EQ(State().IsDelayBypassed(), wasOn);
    EXPECT_EQ(StateWord(peer_, 53) & 1u, wasOn ? 1u : 0u);
    EXPECT_EQ(StoredDelay(peer_), 480000u);
}

TEST_F(DelayPage, ReloadsWhenTheStateChanges) {
    StartEqualiser();
    CDelayForm* page = MakePage();
    State().SetDelay(96, false);
    // The page hears of the change through posted events, so it still holds the old delay until
    // they are handled.
    Flush();
    EXPECT_EQ(page->Samples(), 96u);
    EXPECT_EQ(page->MsEdit()->text(), "2.00");
    EXPECT_TRUE(page->OnCheck()->isChecked());
}

TEST_F(DelayPage, ATemperatureTheUserSetsIsStoredAtOnce) {
    // No equaliser is started: the temperature belongs to the profile and needs no device.
    CDelayForm* page = MakePage();
    TypeKeys(page->CelsiusEdit(), "-0.05");
    QTest::keyClick(page->CelsiusEdit(), Qt::Key_Return);
    // The default of 999 tells a stored 0 from a value that was not written at all.
    EXPECT_EQ(profile_.GetProfileInt("", "Temperature", 999), 0) << "-0.05 is stored as 0";
    page->CelsiusUpDown()->Step(+1);
    // -0.05 counts as step 0, so one step up lands on 0.1 degrees C, stored as 1.
    EXPECT_EQ(profile_.GetProfileInt("", "Temperature", 999), 1);
    page->FahrenheitUpDown()->Step(+1);  // 32.3 degrees F
    // 32.3 degrees F are about 0.167 degrees C, so the stored value is again 1, with the fraction
    // cut off.
    EXPECT_EQ(profile_.GetProfileInt("", "Temperature", 999),
              delay::TemperatureTenths(page->Temperature()));
    // A later page starts from it.
    profile_.WriteProfileInt("", "Temperature", 305);
    // The temperature is read on construction; this page gets no system and no OnInitialUpdate.
    CDelayForm next(nullptr, &profile_);
    EXPECT_DOUBLE_EQ(next.Temperature(), 30.5);
}

TEST_F(DelayPage, APageStoresNoTemperatureTheUserDidNotSet) {
    // Unset, or set meanwhile by the crossover delay page: closing this page keeps it so.
    {
        // A profile of its own, with the page in an inner block, so that the check runs after the
        // page is destroyed and would catch a store on closing.
        MemoryProfile profile;
        { CDelayForm page(nullptr, &profile); }
        EXPECT_FALSE(profile.Has("", "Temperature"));
    }
    MemoryProfile profile;
    profile.WriteProfileInt("", "Temperature", 190);
    {
        CDelayForm page(nullptr, &profile);
        // Setting the temperature the page already has must not count as a change by the user. If
        // it did, closing could put 190 back over the 250 written next.
        page.SetTemperature(page.Temperature(), true);
        profile.WriteProfileInt("", "Temperature", 250);
    }
    EXPECT_EQ(profile.GetProfileInt("", "Temperature", 999), 250);
}

TEST_F(DelayPage, AShownPageTakesTheTemperatureTheOtherPageStored) {
    CDelayForm* page = MakePage();
    page->ShowDelay(4800);
    page->hide();
    profile_.WriteProfileInt("", "Temperature", 250);
    // Showing the page again is what makes it read the profile; the write itself does not notify
    // it. The speed and distances have to follow, while the 4800 samples stay.
    page->show();
    EXPECT_DOUBLE_EQ(page->Temperature(), 25.0);
    EXPECT_EQ(page->CelsiusEdit()->text(), "25.0");
    EXPECT_EQ(page->SpeedText()->text(), QString::asprintf("%.2f", delay::SpeedOfSound(25.0)));
    EXPECT_EQ(page->MetresEdit()->text(),
              QString::asprintf("%.3f", delay::Metres(4800, delay::SpeedOfSound(25.0))));
    EXPECT_EQ(page->Samples(), 4800u);
}

}  // namespace
