// The equaliser's setup page against the simulated M20: trims, nominal levels, links, the
// microphone and the readout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "EQMemoryImage.h"
#include "EQPageFixture.h"
#include "bus/Opcodes.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "pages_eq/DeviceSetupForm.h"
#include "support/FrameBuilder.h"

namespace {

using S = CDeviceSetupForm;
// Word numbers within the state block, as StateWord takes them. A trim word holds two channels,
// the right one in the high byte and the left one in the low byte.
constexpr std::uint32_t SIDECHAIN_WORD = 2;
constexpr std::uint32_t INPUT_WORD = 3;
constexpr std::uint32_t OUTPUT_WORD = 4;
constexpr std::uint32_t LEVEL_WORD = 52;
// Three two-bit codes, the input's in bits 4-5, the output's in bits 2-3 and the last stage's in
// bits 0-1. Code 2 is "0 dBu", so the whole word is 0x2A.
constexpr std::uint16_t ALL_ZERO_DBU = (2 << 4) + (2 << 2) + 2;

class DeviceSetupPage : public EQPageTest {
  protected:
    // The equaliser with the factory trims and every nominal level at "0 dBu" in its block.
    void StartAtZeroDbu() {
        // SetWords changes the simulated memory behind the device's back, so the state block has
        // to be read again afterwards. StartEqualiser comes first because it sets device_.
        StartEqualiser();
        peer_.SetWords(SimulatedEqualiserPeer::STATE_BLOCK + 2 * LEVEL_WORD, {ALL_ZERO_DBU});
        device_->GetEQState()->ReadStateBlock();
    }
    CDeviceSetupForm* MakePage() {
        auto* page = new CDeviceSetupForm(Host(520, 380));
        page->SetSystem(system_.get());
        page->OnInitialUpdate();
        page->show();
        return page;
    }
    // The button id is also the nominal level's code in the level word: 0 for "+6 dBu", 2 for "0
    // dBu", 3 for "-10 dBV".
    void ClickNominal(CDeviceSetupForm* page, int stage, int nominal) {
        QTest::mouseClick(page->NominalGroup(stage)->button(nominal), Qt::LeftButton);
    }
    // The opcodes of the frames sent to the processor from `from` on.
    std::vector<std::uint16_t> OpcodesSince(std::size_t from) const {
        std::vector<std::uint16_t> opcodes;
        const auto frames = peer_.Frames();
        for (std::size_t i = from; i < frames.size(); ++i) {
            const auto w = FrameBuilder::Words(frames[i]);
            // Identify and live-poll frames are not caused by the page's controls and would upset
            // an exact comparison of the list. The size check has to come first, as w[2] is read
            // after it.
            if (w.size() > 2 && w[0] == peer_.Serial() && OpcodeOf(w[2]) != OP_IDENTIFY &&
                OpcodeOf(w[2]) != OP_LIVE_POLL) {
                opcodes.push_back(OpcodeOf(w[2]));
            }
        }
        return opcodes;
    }
};

TEST_F(DeviceSetupPage, FactoryTrimsAtZeroDbuShowZero) {
    StartAtZeroDbu();
    CDeviceSetupForm* page = MakePage();
    for (int s = 0; s < S::SLIDERS; ++s) {
        EXPECT_EQ(page->TrimSlider(s)->value(), 0) << s;
        EXPECT_EQ(page->TrimValue(s)->text(), "0.0") << s;
    }
    for (int stage = 0; stage < S::STAGES; ++stage) {
        EXPECT_EQ(page->NominalGroup(stage)->checkedId(), 2);
        // Linking joins the left and right trims, so it is offered only when both channels are
        // selected.
        EXPECT_FALSE(page->LinkCheck(stage)->isEnabled()) << "one channel selected";
        EXPECT_FALSE(page->LinkCheck(stage)->isChecked());
    }
    EXPECT_TRUE(page->IdentityLabel()->text().startsWith("Serial Number\n   00066\n"));
}

TEST_F(DeviceSetupPage, NominalLevelsSendTheirTrimWords) {
    StartAtZeroDbu();
    CDeviceSetupForm* page = MakePage();
    ClickNominal(page, 0, 0);  // input "+6 dBu"
    // A step of the byte is half a dB and the input's 0 dB trim is 0xC4: 6 dB is 12 steps, and
    // 0xC4 - 12 = 0xB8. "-10 dBV" lies 16 steps the other way, at 0xD4.
    EXPECT_EQ(StateWord(peer_, INPUT_WORD), 0xB8B8);
    EXPECT_EQ(StateWord(peer_, LEVEL_WORD), (0 << 4) + (2 << 2) + 2);
    ClickNominal(page, 0, 3);  // "-10 dBV"
    EXPECT_EQ(StateWord(peer_, INPUT_WORD), 0xD4D4);
    ClickNominal(page, 1, 0);  // output "+6 dBu"
    // The output runs in the opposite direction: from 0xB4, "+6 dBu" adds 12 and gives 0xC0.
    EXPECT_EQ(StateWord(peer_, OUTPUT_WORD), 0xC0C0);
    // The input's code 3 from the click before must survive a change of the output's code, since
    // they share one word.
    EXPECT_EQ(StateWord(peer_, LEVEL_WORD), (3 << 4) + (0 << 2) + 2);
    EXPECT_EQ(StateWord(peer_, SIDECHAIN_WORD), 0xCCCC);
}

TEST_F(DeviceSetupPage, AnUnlinkedSliderWritesOnlyItsStageThenTheLevels) {
    StartAtZeroDbu();
    CDeviceSetupForm* page = MakePage();
    const std::size_t before = peer_.Frames().size();
    // Negative slider positions are positive trims, at half a dB a step: -4 is +2.0 dB and adds 4
    // to the right channel's byte, giving 0xB8B4 for the word.
    page->TrimSlider(S::OUTPUT_RIGHT)->setValue(-4);  // +2.0 dB
    EXPECT_EQ(page->TrimValue(S::OUTPUT_RIGHT)->text(), "2.0");
    EXPECT_EQ(page->TrimSlider(S::OUTPUT_LEFT)->value(), 0);
    EXPECT_EQ(StateWord(peer_, OUTPUT_WORD), (0xB4 + 4) << 8 | 0xB4);
    ASSERT_EQ(StateWord(peer_, LEVEL_WORD), ALL_ZERO_DBU);
    // The level word is sent after the trim even though its value has not changed.
    EXPECT_EQ(OpcodesSince(before),
              (std::vector<std::uint16_t>{OP_EQ_WRITE_STATE_WORD, OP_EQ_LEVELS}));
}

TEST_F(DeviceSetupPage, LinkedSlidersMoveTogetherAndStopTogether) {
    StartAtZeroDbu();
    // The selection has to be made before the page, which takes the state of its link boxes from
    // it when it loads.
    device_->GetEQState()->SetSelectedChannel(2);
    CDeviceSetupForm* page = MakePage();
    ASSERT_TRUE(page->LinkCheck(0)->isEnabled());
    ASSERT_TRUE(page->LinkCheck(0)->isChecked());
    page->TrimSlider(S::INPUT_RIGHT)->setValue(-18);
    EXPECT_EQ(page->TrimSlider(S::INPUT_LEFT)->value(), -18) << "linked from the start";
    // Unlink, set the right alone, link again: left 0, right -18.
    QTest::mouseClick(page->LinkCheck(0), Qt::LeftButton);
    page->TrimSlider(S::INPUT_LEFT)->setValue(0);
    QTest::mouseClick(page->LinkCheck(0), Qt::LeftButton);
    ASSERT_TRUE(page->LinkCheck(0)->isChecked());

    // Linked sliders keep their distance, here 18. Left at -6 would need right at -24, but the
    // range ends at -20, so right stops there and left is set back to -2.
    page->TrimSlider(S::INPUT_LEFT)->setValue(-6);
    EXPECT_EQ(page->TrimSlider(S::INPUT_LEFT)->value(), -2);
    EXPECT_EQ(page->TrimSlider(S::INPUT_RIGHT)->value(), -20);
    EXPECT_EQ(page->TrimValue(S::INPUT_LEFT)->text(), "1.0");
    EXPECT_EQ(page->TrimValue(S::INPUT_RIGHT)->text(), "10.0");
    // 10.0 dB is 20 steps and 1.0 dB is 2: the bytes are 0xD8 and 0xC6.
    EXPECT_EQ(StateWord(peer_, INPUT_WORD), (0xC4 + 20) << 8 | (0xC4 + 2));
}

TEST_F(DeviceSetupPage, MicrophonePhantomAndGroundLift) {
    StartEqualiser();
    CDeviceSetupForm* page = MakePage();
    CEQDeviceState& state = *device_->GetEQState();
    QTest::mouseClick(page->MicGainGroup()->button(3), Qt::LeftButton);  // "25 dB"
    EXPECT_EQ(state.GetMicGain(), 3);
    // The gain's button id is stored in bits 6 and 7 of word 0.
    EXPECT_EQ((StateWord(peer_, 0) >> 6) & 3, 3);
    const bool phantom = page->PhantomCheck()->isChecked();
    EXPECT_EQ(phantom, state.IsPhantomPower());
    QTest::mouseClick(page->PhantomCheck(), Qt::LeftButton);
    EXPECT_EQ(state.IsPhantomPower(), !phantom);
    // Phantom power is stored inverted: if it was on, the click turns it off and sets the bit.
    // Ground lift below is stored directly, with 1 for lifted.
    EXPECT_EQ((StateWord(peer_, 1) >> 6) & 1, phantom ? 1 : 0) << "bit 6 set means off";
    QTest::mouseClick(page->GroundLiftCheck(), Qt::LeftButton);
    EXPECT_TRUE(state.GetGroundLift());
    EXPECT_EQ((StateWord(peer_, 1) >> 4) & 1, 1);
}

TEST_F(DeviceSetupPage, TheReadoutShowsErrorsAndStatus) {
    StartEqualiser();
    CDeviceSetupForm* page = MakePage();
    EXPECT_TRUE(page->Timer()->isActive());
    EXPECT_EQ(page->Timer()->interval(), 1000);
    // Called directly, so the test does not wait out the one-second interval.
    page->OnTimer();
    EXPECT_EQ(page->StatusLabel()->text(), "0x8000");
    device_->AddCommErrors(3);
    page->OnTimer();
    // Compared with the device's total and not with 3, so errors counted earlier do not matter.
    EXPECT_EQ(page->CommErrorLabel()->text(), QString::number(device_->GetCommErrors()));
    system_->SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    // Without an active device the readout has to fall back to zeros and not keep the last
    // device's figures.
    page->OnTimer();
    EXPECT_EQ(page->CommErrorLabel()->text(), "0");
    EXPECT_EQ(page->StatusLabel()->text(), "0x0000");
}

TEST_F(DeviceSetupPage, DisabledOnACrossover) {
    StartCrossover();
    CDeviceSetupForm* page = MakePage();
    page->OnActiveDeviceChanged(0);
    EXPECT_FALSE(page->isEnabled());
    // A tick can still come while the page is disabled, and has to cope with a device that is not
    // an equaliser. Only the "0x" is checked, not the crossover's status.
    page->OnTimer();
    EXPECT_EQ(page->StatusLabel()->text().left(2), "0x");
}

}  // namespace
