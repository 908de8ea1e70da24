// The crossover information, setup and AES/EBU pages in their floaters, offline.
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "FloaterPageFixture.h"
#include "app/DeviceReadout.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellSetupBlock.h"
#include "pages_xover/TrellAES_EBUForm.h"
#include "pages_xover/TrellInfoPagesLogic.h"
#include "pages_xover/Trell_DeviceInfoForm.h"
#include "pages_xover/Trell_DeviceSetupForm.h"

namespace {

// Position and outer size for each floater. The AES/EBU width of 290 is the one for four inputs;
// models with two inputs are narrowed from it.
const QRect INFO_RECT(50, 50, 120, 175);
const QRect SETUP_RECT(50, 50, 140, 200);
const QRect AES_RECT(150, 150, 290, 345);

// Renders the widget and returns one pixel in the colour format the lamps use, red in the lowest
// byte. The point is in widget coordinates, which match image pixels as long as the device pixel
// ratio is 1.
ColorRef PixelAt(QWidget& widget, QPoint point) {
    const QRgb pixel = widget.grab().toImage().pixel(point);
    return MakeColorRef(static_cast<std::uint8_t>(qRed(pixel)),
                        static_cast<std::uint8_t>(qGreen(pixel)),
                        static_cast<std::uint8_t>(qBlue(pixel)));
}

using InfoPages = FloaterPageTest;

TEST_F(InfoPages, InformationShowsTheIdentityAndEachTickTheCountersOrZeros) {
    Start();
    auto* page = Open<CTrell_DeviceInfoForm>(PageKind::DeviceInfo, INFO_RECT);
    ASSERT_NE(page, nullptr);
    // The label is compared with the formatter's own result; the exact wording is tested with the
    // formatter.
    EXPECT_EQ(page->IdentityLabel()->text().toStdString(), DeviceIdentityText(Device().Identity()));
    EXPECT_TRUE(page->IdentityLabel()->text().startsWith("Serial Number\n"));

    Device().AddCommErrors(3);
    // The tick is called directly, so the test does not wait for a timer.
    page->OnTimer();
    EXPECT_EQ(page->ErrorLabel()->text(), "3");
    EXPECT_EQ(page->StatusLabel()->text().toStdString(), StatusWordText(Device().GetStatus()));
    EXPECT_NE(page->StatusLabel()->text(), "0x0000") << "the simulator reports a sound device";
    if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty())
        page->grab().save(QString("%1/trell-info.png").arg(QString::fromLocal8Bit(dir)));

    system_->ClosePort();
    Flush();
    // A tick without a device must write zeros; otherwise the last error count and status would
    // stay on show.
    page->OnTimer();
    EXPECT_EQ(page->ErrorLabel()->text(), "0");
    EXPECT_EQ(page->StatusLabel()->text(), "0x0000");
    EXPECT_FALSE(page->isEnabled());
}

// The three pages share one base class, so the same two messages are sent to each. Index 5 has no
// crossover and must grey the page, and going back to index 0 must enable it again, which shows
// that the grey state does not stick.
TEST_F(InfoPages, OnlyACrossoverEnablesThePages) {
    Start();
    std::vector<CTrellClientForm*> forms{
        Open<CTrell_DeviceInfoForm>(PageKind::DeviceInfo, INFO_RECT),
        Open<CTrell_DeviceSetupForm>(PageKind::DeviceSetup, SETUP_RECT),
        Open<CTrellAES_EBUForm>(PageKind::AesEbuStatus, AES_RECT)};
    for (CTrellClientForm* page : forms) {
        ASSERT_NE(page, nullptr);
        page->SendMessage(UWM_ACTIVE_DEVICE_CHANGED, 5, 0);  // no crossover there
        EXPECT_FALSE(page->isEnabled());
        page->SendMessage(UWM_ACTIVE_DEVICE_CHANGED, 0, 0);
        EXPECT_TRUE(page->isEnabled());
    }
}

TEST_F(InfoPages, SetupSendsTheChosenLevelWithTheStoredOnesAndNoInputFlag) {
    Start();
    CTrellDeviceState& state = *Device().GetTrellState();
    // Stores level 1 for A, level 2 for B and both flags set, before the page is opened, so the
    // page has to pick these up while loading.
    state.SetInputConfig(1, 2, true, true);
    auto* page = Open<CTrell_DeviceSetupForm>(PageKind::DeviceSetup, SETUP_RECT);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->LevelButton(1)->isChecked());
    EXPECT_EQ(page->LevelB(), 2);
    if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty())
        page->grab().save(QString("%1/trell-setup.png").arg(QString::fromLocal8Bit(dir)));
    for (int i = 0; i < CTrell_DeviceSetupForm::LEVELS; ++i) {
        EXPECT_EQ(page->LevelButton(i)->text(),
                  CTrell_DeviceSetupForm::LEVEL_CAPTIONS[static_cast<std::size_t>(i)]);
    }
    // Drops the frames sent so far, so that the count below covers the click alone.
    simulator_->Clear();

    QTest::mouseClick(page->LevelButton(3), Qt::LeftButton, {},
                      page->LevelButton(3)->rect().center());
    EXPECT_EQ(page->LevelA(), 3);
    const auto frames = simulator_->Frames(OP_XO_INPUT_CONFIG);
    ASSERT_EQ(frames.size(), 1u);
    // Both levels share one word, B * 4 + A = 2 * 4 + 3 = 11. The page changes only A, so B must
    // be sent along as stored. The input flag goes out as 0 although it was stored as set, while
    // the ground lift keeps its 1.
    EXPECT_EQ(frames[0], simulator_->Expected(OP_XO_INPUT_CONFIG, {2 * 4 + 3, 0, 1}));
    // Reads the block as 0x26 / 2 = 19 words; the offsets are in bytes, hence the halving of each
    // index below.
    const std::vector<std::uint16_t> setup = SimulatorWords(trell_setup::ADDRESS, 0x26 / 2);
    EXPECT_EQ(setup[trell_setup::NOMINAL_LEVELS / 2] >> 8 & 0xFF, 0u) << "high byte untouched";
    EXPECT_EQ(setup[trell_setup::NOMINAL_LEVELS / 2] & 0xFF, 11u);
    EXPECT_EQ(setup[trell_setup::INPUT_FLAG / 2], 0u);
    EXPECT_EQ(setup[trell_setup::GROUND_LIFT / 2], 1u);
}

// Lamps 0 to 6 are the rates, 7 is no lock, 8 is lock without audio and 9 is lock with audio. The
// status word gives the first receiver rate 3 with audio and the second no lock, so one message
// tests both columns.
TEST_F(InfoPages, AesLampsFollowTheStatusWord) {
    Start();
    auto* page = Open<CTrellAES_EBUForm>(PageKind::AesEbuStatus, AES_RECT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->WatchedDevice(), 0);
    page->SendMessage(UWM_DEVICE_STATUS_CHANGED, 0, 0x0060 | 3u << 7);
    EXPECT_EQ(page->LampColour(0, 3), std::optional<ColorRef>(0x00FF00));
    EXPECT_EQ(page->LampColour(0, 9), std::optional<ColorRef>(0x00FF00));
    EXPECT_EQ(page->LampColour(0, 7), std::nullopt);
    EXPECT_EQ(page->LampColour(1, 7), std::optional<ColorRef>(0x0000FF));
    EXPECT_EQ(page->LampLabel(0, 3)->text(), "48kHz");
    EXPECT_EQ(page->LampLabel(0, 9)->text(), "Lock + audio");
    // The stored colour alone does not show that the lamp was painted, so pixels are compared as
    // well. Lamp 0 is unlit too and serves as the reference for the button face.
    EXPECT_EQ(PixelAt(*page, page->LampRect(0, 3).center()), 0x00FF00u);
    EXPECT_EQ(PixelAt(*page, page->LampRect(0, 7).center()),
              PixelAt(*page, page->LampRect(0, 0).center()))
        << "an unlit lamp shows the button face";
    EXPECT_EQ(PixelAt(*page, page->LampRect(1, 7).center()), 0x0000FFu);
    // A status of another kind leaves the lamps alone.
    page->SendMessage(UWM_DEVICE_STATUS_CHANGED, 1, 0);
    // The ignored message carried a status of 0, which would have put out the rate lamp had it
    // been decoded.
    EXPECT_EQ(page->LampColour(0, 3), std::optional<ColorRef>(0x00FF00));
}

TEST_F(InfoPages, AesPageShowsTheInputNamesAndLetsGoOfTheDevice) {
    Start();
    auto* page = Open<CTrellAES_EBUForm>(PageKind::AesEbuStatus, AES_RECT);
    ASSERT_NE(page, nullptr);
    Device().GetTrellState()->SetChannelName(1, "Kick");
    // The new name reaches the label through a posted message, so it is handled first.
    Flush();
    EXPECT_EQ(page->NameLabel(1)->text(), "Kick");
    // Confirms a registration while the port is open, so that its absence after closing is a real
    // change. Here the page itself lives on and must let go because its device has gone.
    ASSERT_TRUE(simulator_->HasViews());
    system_->ClosePort();
    Flush();
    EXPECT_EQ(page->WatchedDevice(), DEVICE_INDEX_NONE);
    EXPECT_FALSE(simulator_->HasViews());
}

// Here the page goes first and the device stays, the reverse of closing the port. The page must
// remove its registration as it is destroyed.
TEST_F(InfoPages, AesPageLetsGoOfItsRegistrationsWhenDestroyed) {
    Start();
    CFloater* floater = OpenFloater(PageKind::AesEbuStatus, AES_RECT);
    ASSERT_TRUE(simulator_->HasViews());
    delete floater;
    EXPECT_FALSE(simulator_->HasViews());
    // Announcements after it has gone reach nobody.
    Device().GetTrellState()->SetChannelName(0, "Left");
    // A registration left behind would make these calls reach the deleted page.
    Device().NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0, 0);
    Flush();
}

struct AesModel {
    const char* name;
    std::uint16_t type;
    int width;
};
void PrintTo(const AesModel& m, std::ostream* os) { *os << m.name; }

// Combines the device fixture with a model as parameter, so each case starts its own simulator.
class AesModels : public FloaterPageTest, public ::testing::WithParamInterface<AesModel> {};

// Only the width may follow the model; the corner and the height must stay as asked for in
// AES_RECT.
TEST_P(AesModels, FloaterWidthFollowsTheInputs) {
    Start(GetParam().type);
    CFloater* floater = OpenFloater(PageKind::AesEbuStatus, AES_RECT);
    EXPECT_EQ(floater->OuterRect().width(), GetParam().width);
    EXPECT_EQ(floater->OuterRect().topLeft(), AES_RECT.topLeft());
    EXPECT_EQ(floater->OuterRect().height(), AES_RECT.height());
    if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        floater->Page()->grab().save(
            QString("%1/trell-aes-%2.png").arg(QString::fromLocal8Bit(dir), GetParam().name));
    }
}

// The R10 and R20 both have two inputs and so share the width of 150, while the R40 with four
// keeps the full 290.
INSTANTIATE_TEST_SUITE_P(Models, AesModels,
                         ::testing::Values(AesModel{"R10", DEVICE_TYPE_R10, 150},
                                           AesModel{"R20", DEVICE_TYPE_R20, 150},
                                           AesModel{"R40", DEVICE_TYPE_R40, 290}),
                         [](const ::testing::TestParamInfo<AesModel>& info) {
                             return info.param.name;
                         });

}  // namespace
