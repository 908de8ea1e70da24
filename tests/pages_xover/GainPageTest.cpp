// The crossover gain page in its floater, offline.
#include <QTest>

#include "FloaterPageFixture.h"
#include "StripTestSupport.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "controls/ControlMessages.h"
#include "controls/LcdFader.h"
#include "controls/StateButton.h"
#include "controls/TrellGainMeter.h"
#include "model/xover/TrellSetupBlock.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellGainForm.h"
#include "pages_xover/TrellGainLogic.h"
#include "pages_xover/strips/TrellGainStrip.h"
#include "platform/MemBlock.h"

namespace {

const QRect GAIN_RECT(20, 50, 992, 550);

class GainPage : public FloaterPageTest {
  protected:
    // Keeps the floater as well as the page, because the width tests measure the frame. The result
    // is null if the page has another class, so each caller asserts on it before use.
    CTrellGainForm* OpenPage() {
        floater_ = OpenFloater(PageKind::Gain, GAIN_RECT);
        return dynamic_cast<CTrellGainForm*>(floater_->Page());
    }
    // Gains are 16-bit words in tenths of a decibel, two address bytes per channel with the inputs
    // first. The cast restores the sign: -12.3 dB is read as 0xFF85 and becomes -123.
    std::int16_t GainInMemory(int channel) {
        return static_cast<std::int16_t>(
            SimulatorWords(trell_setup::ADDRESS + trell_setup::GAINS + 2 * channel, 1).at(0));
    }
    // The offset is in bytes from the start of the setup block, as the constants in trell_setup
    // are.
    std::uint16_t SetupWord(std::size_t offset) {
        return SimulatorWords(trell_setup::ADDRESS + offset, 1).at(0);
    }
    CFloater* floater_ = nullptr;
};

void Click(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Expected geometry per model. The left edge of the first output moves because a model with two
// inputs leaves out two input strips.
struct GainModel {
    const char* name;
    std::uint16_t type;
    int inputs;
    int outputs;
    int firstOutputLeft;
    int width;  // of the floater
};
void PrintTo(const GainModel& m, std::ostream* os) { *os << m.name; }

class GainModels : public GainPage, public ::testing::WithParamInterface<GainModel> {};

// The strips that the model lacks must be hidden rather than missing: all twelve can still be
// asked for, and the hidden outputs keep their 78 pixel spacing.
TEST_P(GainModels, ShowsTheModelsStripsAndNarrowsTheFloater) {
    const GainModel& m = GetParam();
    Start(m.type);
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->InputCount(), m.inputs);
    EXPECT_EQ(page->OutputCount(), m.outputs);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page->Strip(i)->isVisible(), i < m.inputs) << i;
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(page->Strip(4 + j)->isVisible(), j < m.outputs) << j;
        EXPECT_EQ(page->Strip(4 + j)->x(), m.firstOutputLeft + 78 * j) << j;
    }
    // The R10 and R20 widths end 10 pixels after the last strip, 188 + 5 * 78 + 80 + 10 = 668 for
    // the R20. The R40 has nothing to hide and keeps the 992 of GAIN_RECT. The height must not
    // change for any model.
    EXPECT_EQ(floater_->OuterRect().width(), m.width);
    EXPECT_EQ(floater_->OuterRect().height(), GAIN_RECT.height());
    // The meter of a strip is the one the clip lamp was placed for.
    EXPECT_EQ(page->Strip(0)->Meter()->size(), QSize(38, 322));
    // Pictures are saved only when the variable names a directory, so an ordinary run writes no
    // files.
    if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        page->grab().save(QString("%1/trell-gain-%2.png").arg(QString::fromLocal8Bit(dir), m.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, GainModels,
                         ::testing::Values(GainModel{"R10", DEVICE_TYPE_R10, 2, 4, 188, 512},
                                           GainModel{"R20", DEVICE_TYPE_R20, 2, 6, 188, 668},
                                           GainModel{"R40", DEVICE_TYPE_R40, 4, 8, 347, 992}),
                         [](const ::testing::TestParamInfo<GainModel>& info) {
                             return info.param.name;
                         });

// Starts from the narrower model so that strips hidden at first must come back and the first
// output must move from 188 to 347. A page that only hides strips would fail here.
TEST_F(GainPage, SwitchingFromAnR20ToAnR40ShowsEveryStripAndWidensTheFloater) {
    Start(DEVICE_TYPE_R20);
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(floater_->OuterRect().width(), 668);
    SwitchModel(DEVICE_TYPE_R40);
    // The page learns of the new model through posted messages, so they have to be handled before
    // the strips are looked at.
    Flush();
    for (int c = 0; c < CTrellGainForm::STRIPS; ++c) EXPECT_TRUE(page->Strip(c)->isVisible()) << c;
    EXPECT_EQ(page->Strip(4)->x(), 347);
    // The outer right edge 10 pixels right of the last strip, whatever the frame's left border.
    const int frameLeft = floater_->geometry().x() - floater_->frameGeometry().x();
    EXPECT_EQ(floater_->OuterRect().width(), frameLeft + 347 + 7 * 78 + 80 + 10);
}

// Strip 5 is the second output, since strips 0 to 3 are inputs. One click on the arrow is 0.1 dB,
// stored as 1. The whole gain block goes out in one frame, so the neighbour is checked too:
// channel 4 must still be 0.
TEST_F(GainPage, FaderArrowSendsTheGainBlockAndTheSimulatorKeepsIt) {
    Start();
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CLcdFader* fader = page->Strip(5)->Fader();
    ASSERT_EQ(fader->GetValue(), 0.0);
    Click(fader, fader->Layout().up.ToQRect().center());
    EXPECT_EQ(simulator_->Frames(OP_XO_GAIN_BLOCK).size(), 1u);
    EXPECT_EQ(GainInMemory(5), 1);
    EXPECT_EQ(GainInMemory(4), 0);
    // A drag's value as the fader reports it: -12.3 dB.
    page->Strip(5)->SendMessage(UWM_FADER_CHANGED, 0, -123);
    // The new gain has to be in the simulator's memory and in the device state alike.
    EXPECT_EQ(GainInMemory(5), -123);
    EXPECT_EQ(Device().GetTrellState()->GetGain(5), -123);
    Flush();
    EXPECT_DOUBLE_EQ(fader->GetValue(), -12.3) << "the page shows what the device now has";
}

// Channel 6 is the third output. Mute and polarity are each kept as one word with a bit per
// channel, inputs first, so bit 6 is the one to watch in both.
TEST_F(GainPage, MuteAndPolarityButtonsReachTheDevice) {
    Start();
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CTrellGainStrip* strip = page->Strip(6);
    Click(strip->MuteButton(), strip->MuteButton()->rect().center());
    EXPECT_TRUE(strip->GetMute());
    EXPECT_TRUE(Device().GetTrellState()->IsMuted(6));
    EXPECT_EQ(SetupWord(trell_setup::MUTE) >> 6 & 1u, 1u);

    ASSERT_TRUE(strip->PolarityButton()->isEnabled());
    Click(strip->PolarityButton(), strip->PolarityButton()->rect().center());
    EXPECT_EQ(strip->PolarityButton()->text(), "-");
    EXPECT_EQ(SetupWord(trell_setup::POLARITY) >> 6 & 1u, 1u);
    // The second click must clear the bit again, which shows that the button toggles instead of
    // only setting.
    Click(strip->PolarityButton(), strip->PolarityButton()->rect().center());
    EXPECT_EQ(strip->PolarityButton()->text(), "+");
    EXPECT_EQ(SetupWord(trell_setup::POLARITY) >> 6 & 1u, 0u);
    // An edit that finds no device disables the page, so a page still enabled means that the edits
    // were accepted.
    EXPECT_TRUE(page->isEnabled());
}

// Locking the gain of one output must grey that fader alone. The mute and polarity buttons of the
// same strip and the faders of the other strips stay usable.
TEST_F(GainPage, LocksGreyOnlyTheirOwnControl) {
    Start();
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CTrellOwnerLocks::OutputRecord record{};
    record[7] = 1;  // gain of output 2
    // The output is counted from 0 here, so 1 is the second output, which is strip 4 + 1 = 5 in
    // the loop below.
    StoreOutputLocks(Device(), 1, record);
    Flush();
    for (int c = 4; c < 12; ++c) {
        CTrellGainStrip* strip = page->Strip(c);
        EXPECT_EQ(strip->Fader()->isEnabled(), c != 5) << c;
        EXPECT_TRUE(strip->MuteButton()->isEnabled()) << c;
        EXPECT_TRUE(strip->PolarityButton()->isEnabled()) << c;
    }
    // The inputs have no polarity of their own: their buttons stay grey.
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(page->Strip(c)->Fader()->isEnabled()) << c;
        EXPECT_FALSE(page->Strip(c)->PolarityButton()->isEnabled()) << c;
    }
}

TEST_F(GainPage, StripsTakeTheColourOfTheirGainGroupsLowestChannel) {
    Start();
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // The first argument counts channels across both sides, but the mask counts within one side.
    // The same mask 0b0110 therefore means channels 1 and 2 for an input, and channels 5 and 6 for
    // an output.
    Device().SetLinkMask(2, xo::FUNC_GAIN, 0b0110);  // input C follows input B
    Device().SetLinkMask(6, xo::FUNC_GAIN, 0b0110);  // output 3 follows output 2
    // The masks were set directly on the device; this message makes the page read them before the
    // colours are compared.
    page->SendMessage(UWM_ACTIVE_DEVICE_CHANGED, 0, 0);
    EXPECT_EQ(page->Strip(2)->GetLinkColour(), TrellChannelColor(1));
    EXPECT_EQ(page->Strip(6)->GetLinkColour(), TrellChannelColor(5));
    // Strip 7 was given no link, so it keeps its own colour.
    EXPECT_EQ(page->Strip(7)->GetLinkColour(), TrellChannelColor(7));
}

TEST_F(GainPage, LiveDataFeedsTheMetersAndAPeakOfFourThirtySecondsClips) {
    Start();
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // The 76 bytes hold 38 words, low byte first. From word 5 on, each channel has two words, bar
    // and then peak; the last channel uses words 27 and 28.
    MemBlock reply(76);
    const auto put = [&reply](int word, std::int16_t value) {
        reply.Data()[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
        reply.Data()[2 * word + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    // Levels are in thirty-seconds of a decibel: -640 / 32 = -20. The peaks of 3 and 4 lie on
    // either side of the clip limit.
    put(5 + 2 * 0, -640);  // input A: bar -20 dB
    put(5 + 2 * 0 + 1, 3);
    put(5 + 2 * 11, -32);  // output 8: bar -1 dB
    put(5 + 2 * 11 + 1, 4);
    // The message carries only the address of the block, so the block must outlive the call. The
    // meters are read straight afterwards without a Flush.
    page->SendMessage(UWM_LIVE_DATA, 0, reinterpret_cast<LParam>(&reply));
    EXPECT_EQ(page->Strip(0)->Meter()->Bar(), -20.0);
    EXPECT_FALSE(page->Strip(0)->Meter()->Clip());
    EXPECT_EQ(page->Strip(11)->Meter()->Bar(), -1.0);
    EXPECT_TRUE(page->Strip(11)->Meter()->Clip());
}

TEST_F(GainPage, WithoutACrossoverEveryStripIsEmpty) {
    Start();
    CTrellGainForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // Gain, mute and name are first moved off their defaults, otherwise the checks for empty
    // strips would pass without the page having cleared anything.
    page->Strip(4)->SendMessage(UWM_FADER_CHANGED, 0, -60);
    Click(page->Strip(4)->MuteButton(), page->Strip(4)->MuteButton()->rect().center());
    Device().GetTrellState()->SetChannelName(4, "Sub");
    Flush();
    ASSERT_EQ(page->Strip(4)->GetName(), "Sub");
    system_->ClosePort();
    Flush();
    // Loading with the port closed must reset the strips, not leave the last values standing.
    page->LoadFromDevice();
    for (int c = 0; c < CTrellGainForm::STRIPS; ++c) {
        const CTrellGainStrip* strip = page->Strip(c);
        EXPECT_EQ(strip->GetName(), "") << c;
        EXPECT_EQ(strip->Fader()->GetValue(), 0.0) << c;
        EXPECT_FALSE(strip->GetMute()) << c;
        EXPECT_EQ(strip->PolarityButton()->text(), "+") << c;
        // Without a device there are no link groups, so each strip falls back to the colour of its
        // own channel.
        EXPECT_EQ(strip->GetLinkColour(), TrellChannelColor(c)) << c;
    }
    EXPECT_EQ(page->WatchedDevice(), DEVICE_INDEX_NONE);
    // An edit without a device disables the page.
    page->Strip(4)->SendMessage(UWM_FADER_CHANGED, 0, 10);
    EXPECT_FALSE(page->isEnabled());
}

TEST_F(GainPage, LetsGoOfEveryRegistrationWhenDestroyed) {
    Start();
    CFloater* floater = OpenFloater(PageKind::Gain, GAIN_RECT);
    // Proves that the page had registered at all; without it the check after the delete would mean
    // nothing.
    ASSERT_TRUE(simulator_->HasViews());
    delete floater;
    EXPECT_FALSE(simulator_->HasViews());
    // Announcements and live data after it has gone reach nobody.
    Device().GetTrellState()->SetMute(4, true);
    // If the page were still registered, these calls would reach a deleted object. The Flush at
    // the end also delivers whatever was posted.
    Device().NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0, 0);
    system_->PostLiveData(MemBlock(76), DEVICE_CLASS_XO);
    Flush();
}

}  // namespace
