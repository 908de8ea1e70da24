// The crossover limiter page in its floater, offline.
#include <QCheckBox>
#include <QTest>

#include "FloaterPageFixture.h"
#include "StripTestSupport.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "controls/StateButton.h"
#include "controls/SystemColors.h"
#include "controls/TrellRelMeter.h"
#include "controls/TrellScaledBarIndicator.h"
#include "model/xover/TrellLimiterFunction.h"
#include "model/xover/TrellOutputDSP.h"
#include "model/xover/TrellSetupBlock.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellLimiterForm.h"
#include "pages_xover/strips/TrellLimiterStrip.h"
#include "platform/MemBlock.h"

namespace {

// The width is that of a window with eight strips: 98 * 8 + 21 = 805.
const QRect LIMITER_RECT(20, 50, 805, 630);

void Click(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}
// Clicks the box's own up arrow, so that the edit goes through the control's mouse handling. After
// SetValue(300), one click puts 301 in the frame.
void ClickUp(CSpinValueCtrl* box) { Click(box, box->Layout().up.ToQRect().center()); }
void ClickDown(CSpinValueCtrl* box) { Click(box, box->Layout().down.ToQRect().center()); }

ColorRef PixelAt(QWidget& widget, QPoint point) {
    const QRgb pixel = widget.grab().toImage().pixel(point);
    return MakeColorRef(static_cast<std::uint8_t>(qRed(pixel)),
                        static_cast<std::uint8_t>(qGreen(pixel)),
                        static_cast<std::uint8_t>(qBlue(pixel)));
}

// The payload words of a request frame: after the five head words, before the sum.
std::vector<std::uint16_t> Payload(const std::vector<std::uint8_t>& frame) {
    std::vector<std::uint16_t> words;
    // The test i + 3 < size keeps the last two bytes, the sum, out without subtracting from an
    // unsigned size. A 16-byte frame gives the words at 10 and 12; one that is too short gives
    // none. The low byte comes first.
    for (std::size_t i = 10; i + 3 < frame.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>(frame[i] | frame[i + 1] << 8));
    return words;
}

// Gives the tests the limiter page in a floater and two ways to see an edit: the values held by a
// channel's limiter function and the words of the last limiter frame sent. Outputs are channels 4
// to 11, so output 1 is Strip(4) and Limiter(4).
class LimiterPage : public FloaterPageTest {
  protected:
    CTrellLimiterForm* OpenPage() {
        floater_ = OpenFloater(PageKind::Limiter, LIMITER_RECT);
        return dynamic_cast<CTrellLimiterForm*>(floater_->Page());
    }
    // The last limiter frame's words after the outputs: top, threshold, attack, release, auto.
    std::vector<std::uint16_t> LastLimiterValues() {
        const auto frames = simulator_->Frames(OP_XO_LIMITER);
        if (frames.empty()) return {};
        const std::vector<std::uint16_t> p = Payload(frames.back());
        // Counted from the end, because the words for the outputs come first; the payload has to
        // hold at least five. When no frame was sent, the empty result above makes at() in the
        // tests throw.
        return {p.end() - 5, p.end()};
    }
    CTrellLimiterFunction* Limiter(int channel) {
        return dynamic_cast<CTrellLimiterFunction*>(
            Device().GetFunction(static_cast<std::uint16_t>(channel), xo::FUNC_LIMITER));
    }
    CFloater* floater_ = nullptr;
};

TEST_F(LimiterPage, AutomaticReleaseFollowsTheAttackAndGreysTheReleaseBox) {
    Start();
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CTrellLimiterStrip* strip = page->Strip(4);
    // 2.45 plus one step arrives as 250, so the attack travels in hundredths; the release of 301
    // below travels unscaled.
    strip->AttackBox()->SetValue(2.45);
    ClickUp(strip->AttackBox());
    ASSERT_EQ(LastLimiterValues().at(2), 250);
    strip->ReleaseBox()->SetValue(300);
    ClickUp(strip->ReleaseBox());
    ASSERT_EQ(LastLimiterValues().at(3), 301);
    Flush();

    Click(strip->AutoReleaseBox(), strip->AutoReleaseBox()->rect().center());
    EXPECT_EQ(strip->ReleaseBox()->GetValue(), 40.0);
    EXPECT_FALSE(strip->ReleaseBox()->isEnabled());
    // The first two words are taken from the frame itself, so this checks only attack, release and
    // the automatic flag.
    EXPECT_EQ(LastLimiterValues(),
              (std::vector<std::uint16_t>{LastLimiterValues().at(0), LastLimiterValues().at(1), 250,
                                          40, 1}));
    const auto automatic = Limiter(4)->GetValues();
    EXPECT_TRUE(automatic.automatic);
    EXPECT_EQ(automatic.release, 40.0);
    Flush();
    EXPECT_FALSE(strip->ReleaseBox()->isEnabled()) << "the reload keeps it grey";

    Click(strip->AutoReleaseBox(), strip->AutoReleaseBox()->rect().center());
    Flush();
    EXPECT_TRUE(strip->ReleaseBox()->isEnabled());
    // The release set by hand, 301, does not come back: switching automatic off leaves the 40 in
    // place and merely frees the box.
    EXPECT_EQ(strip->ReleaseBox()->GetValue(), 40.0);
    EXPECT_EQ(LastLimiterValues().at(3), 40);
    EXPECT_EQ(LastLimiterValues().at(4), 0);
}

TEST_F(LimiterPage, ThresholdShownInDbuReachesTheFunctionAndTheSimulator) {
    Start();
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const std::vector<std::uint16_t> before = SimulatorWords(CTrellOutputDSP::IMAGE_ADDRESS, 0x800);
    CTrellLimiterStrip* strip = page->Strip(5);
    strip->ThresholdBox()->SetValue(10.1);
    ClickDown(strip->ThresholdBox());
    // The box shows the function's value plus 22: 10.1 less one step is 10.0, which is -12.0 in
    // the function and -120 in the frame's tenths. The cast below restores the sign of the
    // unsigned word.
    EXPECT_NEAR(Limiter(5)->GetValues().threshold, -12.0, 1e-9);
    EXPECT_EQ(static_cast<std::int16_t>(LastLimiterValues().at(1)), -120);
    EXPECT_NE(SimulatorWords(CTrellOutputDSP::IMAGE_ADDRESS, 0x800), before);
    Flush();
    EXPECT_NEAR(strip->ThresholdBox()->GetValue(), 10.0, 1e-9);

    // A level 3 dB above the threshold shows +3 on the strip's meter.
    MemBlock reply(76);
    // Levels are in 1/32 dB: -288 is -9 dB, which against the threshold of -12 gives the +3 on the
    // meter.
    const std::int16_t bar = -9 * 32;
    reply.Data()[10 + 4 * 5] = static_cast<std::uint8_t>(bar & 0xFF);
    reply.Data()[10 + 4 * 5 + 1] = static_cast<std::uint8_t>((bar >> 8) & 0xFF);
    reply.Data()[10 + 4 * 5 + 2] = 4;                                    // peak 4/32 dB: clip
    reply.Data()[10 + 48 + 2] = static_cast<std::uint8_t>(-192 & 0xFF);  // output 2: -6 dB
    reply.Data()[10 + 48 + 3] = static_cast<std::uint8_t>((-192 >> 8) & 0xFF);
    // Sent and not posted, because the pointer leads to a local block that has to exist while the
    // page reads it.
    page->SendMessage(UWM_LIVE_DATA, 0, reinterpret_cast<LParam>(&reply));
    EXPECT_NEAR(strip->Meter()->Bar(), 3.0, 1e-9);
    EXPECT_TRUE(strip->IsClipLit());
    EXPECT_FALSE(page->Strip(4)->IsClipLit());
    // The limiter words after the twelve pairs: output 2 reduces by 6 dB, shown as +6.
    EXPECT_EQ(strip->ReductionBar()->Value(), 6.0);
    EXPECT_EQ(page->Strip(4)->ReductionBar()->Value(), 0.0);
}

TEST_F(LimiterPage, LampsLightBrightAndDarkenAgain) {
    Start();
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CTrellLimiterStrip* strip = page->Strip(7);
    const QPoint clip = CTrellLimiterStrip::CLIP_LAMP.center();
    const QPoint ov = CTrellLimiterStrip::OV_LAMP.center();
    strip->SetLevels(-20, -20, true, true);
    EXPECT_EQ(PixelAt(*strip, clip), 0x0000FFu);
    EXPECT_EQ(PixelAt(*strip, ov), 0x0080FFu);
    EXPECT_EQ(PixelAt(*strip, CTrellLimiterStrip::OV_LAMP.topLeft()), 0x000000u) << "black frame";
    strip->SetLevels(-20, -20, false, false);
    // The dark lamps have the lit colours at half strength: 0xFF becomes 0x80, and 0x80 becomes
    // 0x40.
    EXPECT_EQ(PixelAt(*strip, clip), 0x000080u);
    EXPECT_EQ(PixelAt(*strip, ov), 0x004080u);
}

TEST_F(LimiterPage, TheLimOvLockHidesEveryOvershootLamp) {
    Start();
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const QPoint ov = CTrellLimiterStrip::OV_LAMP.center();
    // Shows that the lamp is drawn to begin with; otherwise finding the face colour later would
    // prove nothing.
    EXPECT_EQ(PixelAt(*page->Strip(4), ov), 0x004080u) << "dark ov lamp";
    StoreGlobalLocks(Device(), 0x40);
    Flush();
    for (int c = 4; c < 12; ++c) {
        CTrellLimiterStrip* strip = page->Strip(c);
        EXPECT_TRUE(strip->IsOvHidden()) << c;
        // Taken from the strip's own palette, so the check does not depend on a fixed theme
        // colour.
        const QColor face = GetSystemColor(SystemColor::ButtonFace, strip->palette());
        EXPECT_EQ(PixelAt(*strip, ov), MakeColorRef(static_cast<std::uint8_t>(face.red()),
                                                    static_cast<std::uint8_t>(face.green()),
                                                    static_cast<std::uint8_t>(face.blue())))
            << c;
    }
}

TEST_F(LimiterPage, LimiterAndMuteLocksGreyOnlyTheirOwnControls) {
    Start();
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CTrellOwnerLocks::OutputRecord limiter{};
    limiter[9] = 1;
    // Lock records count outputs from 0 and strips count from 4, so records 0 and 1 belong to
    // Strip(4) and Strip(5).
    StoreOutputLocks(Device(), 0, limiter);
    CTrellOwnerLocks::OutputRecord mute{};
    mute[10] = 1;
    StoreOutputLocks(Device(), 1, mute);
    Flush();
    const CTrellLimiterStrip* locked = page->Strip(4);
    EXPECT_TRUE(locked->MuteButton()->isEnabled());
    // The element type is written out because the controls have different classes, from which no
    // common type can be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{
             locked->AutoReleaseBox(), locked->OvBox(), locked->ThresholdBox(), locked->AttackBox(),
             locked->ReleaseBox()})
        EXPECT_FALSE(control->isEnabled());
    const CTrellLimiterStrip* muteLocked = page->Strip(5);
    EXPECT_FALSE(muteLocked->MuteButton()->isEnabled());
    for (QWidget* control : std::initializer_list<QWidget*>{
             muteLocked->AutoReleaseBox(), muteLocked->OvBox(), muteLocked->ThresholdBox(),
             muteLocked->AttackBox(), muteLocked->ReleaseBox()})
        EXPECT_TRUE(control->isEnabled());
}

TEST_F(LimiterPage, MuteReachesTheDevice) {
    Start();
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CTrellLimiterStrip* strip = page->Strip(11);
    Click(strip->MuteButton(), strip->MuteButton()->rect().center());
    EXPECT_TRUE(Device().GetTrellState()->IsMuted(11));
    // The shift binds tighter than &, so this picks bit 11, the bit of channel 11.
    EXPECT_EQ(SimulatorWords(trell_setup::ADDRESS + trell_setup::MUTE, 1).at(0) >> 11 & 1u, 1u);
    // Changed in the device state without going through the page; the status message is what makes
    // the strip take it over.
    Device().GetTrellState()->SetMute(11, false);
    page->SendMessage(UWM_DEVICE_STATUS_CHANGED, 0, 0);
    EXPECT_FALSE(strip->GetMute());
}

TEST_F(LimiterPage, WithoutADeviceTheStripsShowTheEmptyRecordAndEditsDisableThePage) {
    Start();
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    system_->ClosePort();
    Flush();
    page->LoadFromDevice();
    for (int c = 4; c < 12; ++c) {
        const CTrellLimiterStrip* strip = page->Strip(c);
        EXPECT_EQ(strip->Record(), EmptyLimiterRecord()) << c;
        EXPECT_EQ(strip->OvBox()->GetValue(), 15.0) << c;
        EXPECT_EQ(strip->ThresholdBox()->GetValue(), 22.0) << c;
        EXPECT_EQ(strip->GetName(), "") << c;
    }
    EXPECT_EQ(page->WatchedDevice(), DEVICE_INDEX_NONE);
    // This edit comes last, as it leaves the page disabled.
    ClickUp(page->Strip(4)->OvBox());
    EXPECT_FALSE(page->isEnabled());
}

TEST_F(LimiterPage, LetsGoOfEveryRegistrationWhenDestroyed) {
    Start();
    // Opened directly and not through OpenPage, since the test deletes the floater and the
    // fixture's pointer would be left dangling.
    CFloater* floater = OpenFloater(PageKind::Limiter, LIMITER_RECT);
    ASSERT_TRUE(simulator_->HasViews());
    delete floater;
    EXPECT_FALSE(simulator_->HasViews());
    ASSERT_NE(Limiter(4), nullptr);
    // A listener still registered would be called here on a deleted object, and the same goes for
    // the live data posted next.
    Limiter(4)->Send();  // announces the change to whoever listens
    system_->PostLiveData(MemBlock(76), DEVICE_CLASS_XO);
    Flush();
}

struct LimiterModel {
    const char* name;
    std::uint16_t type;
    int outputs;
};
void PrintTo(const LimiterModel& m, std::ostream* os) { *os << m.name; }

class LimiterModels : public LimiterPage, public ::testing::WithParamInterface<LimiterModel> {};

TEST_P(LimiterModels, ShowsAStripPerOutputInAWindowOfTheirWidth) {
    const LimiterModel& m = GetParam();
    Start(m.type);
    CTrellLimiterForm* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // The strips past the model's output count still exist; they are only hidden.
    for (int j = 0; j < 8; ++j) EXPECT_EQ(page->Strip(4 + j)->isVisible(), j < m.outputs) << j;
    EXPECT_EQ(page->Strip(5)->x() - page->Strip(4)->x(), 98);
    // R10 gives 98 * 4 + 21 = 413, R20 gives 609 and R40 gives 805.
    EXPECT_EQ(floater_->OuterRect().width(), 98 * m.outputs + 21);
    // Saves a picture only when the environment names a directory, so an ordinary run writes no
    // file.
    if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        page->grab().save(
            QString("%1/trell-limiter-%2.png").arg(QString::fromLocal8Bit(dir), m.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, LimiterModels,
                         ::testing::Values(LimiterModel{"R10", DEVICE_TYPE_R10, 4},
                                           LimiterModel{"R20", DEVICE_TYPE_R20, 6},
                                           LimiterModel{"R40", DEVICE_TYPE_R40, 8}),
                         [](const ::testing::TestParamInfo<LimiterModel>& info) {
                             return info.param.name;
                         });

}  // namespace
