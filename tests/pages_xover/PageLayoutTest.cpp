/*
 * Runs the synoptic page against a simulated crossover and compares what it shows with what the
 * device is: parts, texts, floaters, AES colours, temperature and whether the page is enabled.
 * Start has to come before any use of page_, system_ or host_. After that a test sends the page
 * window messages, clicks its buttons or calls its timer directly, and reads the widgets back.
 * Parts that are only painted have no widget to ask, so they are checked by the colour of single
 * pixels.
 */
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "StripTestSupport.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "bus/WindowMessages.h"
#include "controls/RouteSelector.h"
#include "controls/TrellRClickButton.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"
#include "platform/qt/CommandRouter.h"

namespace {

// Paints the whole widget into an image on every call, so it sees the current state without
// waiting for a repaint. The coordinates are image pixels, which match widget coordinates at a
// device pixel ratio of 1.
ColorRef PixelAt(QWidget& widget, int x, int y) {
    const QRgb pixel = widget.grab().toImage().pixel(x, y);
    return MakeColorRef(static_cast<std::uint8_t>(qRed(pixel)),
                        static_cast<std::uint8_t>(qGreen(pixel)),
                        static_cast<std::uint8_t>(qBlue(pixel)));
}

// One row of the parameterised test: the type goes to Start, and the two counts are what the page
// must then report.
struct Model {
    const char* name;
    std::uint16_t type;
    int inputs;
    int outputs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Model.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Model& model, std::ostream* os) { *os << model.name; }

class PageModels : public XoverPageTest, public ::testing::WithParamInterface<Model> {};

TEST_P(PageModels, ShowsThePartsTheModelHas) {
    const Model model = GetParam();
    Start(model.type);
    EXPECT_EQ(page_->InputCount(), model.inputs);
    EXPECT_EQ(page_->OutputCount(), model.outputs);
    const bool four = model.inputs == 4;
    // The accessors give a widget for four inputs on every model, so the test asks for visibility
    // and not for null. With two inputs, 0 and 1 are shown while 2 and 3 are hidden.
    for (int i = 0; i < 4; ++i) {
        const bool shown = i < 2 || four;
        EXPECT_EQ(page_->ChannelButton(i)->isVisible(), shown) << i;
        EXPECT_EQ(page_->NameEdit(i)->isVisible(), shown) << i;
        EXPECT_EQ(page_->Selector(i)->isVisible(), shown) << i;
        EXPECT_EQ(page_->InputStrip(i)->isVisible(), shown) << i;
    }
    EXPECT_TRUE(page_->AesButton(0)->isVisible());
    EXPECT_EQ(page_->AesButton(1)->isVisible(), four);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(page_->OutputStrip(j)->isVisible(), j < model.outputs) << j;
    // The switch of input C (a contact left of its centre) is drawn only on four inputs, and
    // so is the grey connector from it to the C/D AES box.
    EXPECT_EQ(PixelAt(*page_, 33, 233) == TrellChannelColor(2), four);
    // The reference is the pixel 154 higher in the same column, so the exact grey need not be
    // known here.
    EXPECT_EQ(PixelAt(*page_, 35, 260) == PixelAt(*page_, 35, 106), four);
    // Input A is drawn on every model. This shows that the page did paint when the checks above
    // expect a colour to be missing.
    EXPECT_EQ(PixelAt(*page_, 33, 64), TrellChannelColor(0));

    // Pictures are written only when the variable is set. The result of save is not checked, so a
    // failed write does not fail the test.
    if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        page_->grab().save(
            QString("%1/trell-synoptic-%2.png").arg(QString::fromLocal8Bit(dir), model.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, PageModels,
                         ::testing::Values(Model{"R10", DEVICE_TYPE_R10, 2, 4},
                                           Model{"R20", DEVICE_TYPE_R20, 2, 6},
                                           Model{"R40", DEVICE_TYPE_R40, 4, 8}),
                         [](const ::testing::TestParamInfo<Model>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return info.param.name;
                         });

TEST_F(XoverPageTest, ShowsTheDeviceItsPresetAndOfflineMode) {
    Start();
    EXPECT_EQ(page_->ShownDevice(), 0);
    EXPECT_TRUE(page_->isEnabled());
    EXPECT_EQ(page_->LabelEdit()->text(), "Nolt Corvane-R40");
    // Names keep their padding to eight characters: five letters and three blanks.
    EXPECT_EQ(page_->NameEdit(2)->text(), "Label   ");
    EXPECT_EQ(page_->OutputStrip(7)->NameText(), "Label   ");
    EXPECT_EQ(page_->PresetNumberLabel()->text(), "1");
    EXPECT_TRUE(page_->PresetLabel()->text().endsWith("28/06/2005 - 15:30:00"))
        << page_->PresetLabel()->text().toStdString();
    EXPECT_TRUE(page_->OfflineLabel()->isVisible());
    EXPECT_EQ(page_->Routing(), 0x88442211u);
    // Input A is selected: its strip is shaded and its name box dark red, the name in white
    // (red would not stand out from the face).
    EXPECT_TRUE(page_->InputStrip(0)->IsSelected());
    EXPECT_EQ(page_->NameEdit(0)->palette().color(QPalette::Base), QColor(120, 0, 0));
    EXPECT_EQ(page_->NameEdit(0)->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(page_->NameEdit(1)->palette().color(QPalette::Text), QColor(Qt::black));
    page_->SetCursorReadout("1000 Hz");
    EXPECT_EQ(page_->CursorReadout()->text(), "1000 Hz");

    if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        page_->grab().save(QString::fromLocal8Bit(dir) + "/trell-synoptic-r40.png");
    }
}

TEST_F(XoverPageTest, MakesTheEightBlockFloatersHidden) {
    Start();
    // Title first, window title second, in the order of the floater indexes. They are compared
    // apart because three of them differ, such as "HPLP" and "HP/LP Filters".
    const std::vector<std::pair<QString, QString>> floaters = {
        {"Delay", "Delay"},
        {"Graphic Equalizer", "Graphic Equalizer"},
        {"Parameteric", "Parametric Filters"},
        {"Shelving", "Shelving Filters"},
        {"HPLP", "HP/LP Filters"},
        {"Gain", "Gain"},
        {"Limiter", "Limiter"},
        {"AES/EBU status", "AES/EBU status"}};
    for (int k = 0; k < CTrell_SynopticForm::FLOATERS; ++k) {
        CFloater* floater = page_->Floater(k);
        ASSERT_NE(floater, nullptr);
        EXPECT_EQ(floater->Title(), floaters[static_cast<std::size_t>(k)].first);
        EXPECT_EQ(floater->windowTitle(), floaters[static_cast<std::size_t>(k)].second);
        EXPECT_FALSE(floater->isVisible());
    }
    EXPECT_EQ(page_->Floater(CTrell_SynopticForm::GAIN)->geometry(), QRect(20, 50, 992, 550));
    QTest::mouseClick(page_->AesButton(0), Qt::LeftButton);
    EXPECT_TRUE(page_->Floater(CTrell_SynopticForm::AES_EBU)->isVisible());

    // This floater is not one of the page's eight. The test makes it and hands over its address,
    // so the button has a window to show.
    CFloater presets("Device Preset", {}, system_.get(), host_.get());
    presets.Create("Device Presets", {}, QRect(50, 50, 450, 375));
    page_->SetPresetsFloater(&presets);
    QTest::mouseClick(page_->PresetButton(), Qt::LeftButton);
    EXPECT_TRUE(presets.isVisible());
}

TEST_F(XoverPageTest, AesButtonsShowTheReceiversState) {
    Start();
    // Bits 5 and 6 decide the first button, bits 0 and 1 the second. The lower bit of a pair alone
    // gives orange, both give green, and the upper one without the lower stays red.
    struct Case {
        std::uint32_t status;
        ColorRef first;
        ColorRef second;
    };
    // Red sits in the lowest byte: 0x0080FF is red 255, green 128, blue 0.
    constexpr ColorRef RED = 0x0000FF, ORANGE = 0x0080FF, GREEN = 0x00FF00;
    for (const Case& c :
         {Case{0, RED, RED}, Case{1u << 5, ORANGE, RED}, Case{(1u << 5) | (1u << 6), GREEN, RED},
          Case{1u << 6, RED, RED}, Case{1u << 0, RED, ORANGE}, Case{3, RED, GREEN}}) {
        page_->SendMessage(UWM_DEVICE_STATUS_CHANGED, 0, static_cast<LParam>(c.status));
        EXPECT_EQ(page_->AesButton(0)->SecondColor(), c.first) << c.status;
        EXPECT_EQ(page_->AesButton(1)->SecondColor(), c.second) << c.status;
    }
    // Only the device's own report (wParam 0) counts.
    page_->SendMessage(UWM_DEVICE_STATUS_CHANGED, 1, 0);
    // The last case was status 3. Had the 0 just sent been taken, the second button would have
    // turned red.
    EXPECT_EQ(page_->AesButton(0)->SecondColor(), RED);
    EXPECT_EQ(page_->AesButton(1)->SecondColor(), GREEN);
}

TEST_F(XoverPageTest, TheTimerShowsTheTemperatureWhilePollingRuns) {
    Start();
    page_->OnTimer();
    EXPECT_EQ(page_->CelsiusLabel()->text(), QString("0.0") + QChar(0xB0) + "C");
    EXPECT_EQ(page_->FahrenheitLabel()->text(), QString("32.0") + QChar(0xB0) + "F");
    // With polling paused the device cannot be asked: the last reading stays.
    page_->CelsiusLabel()->setText("last");
    system_->SetPolling(false);
    page_->OnTimer();
    // A new reading would have replaced the marker text with "0.0", so the marker shows that
    // nothing was written.
    EXPECT_EQ(page_->CelsiusLabel()->text(), "last");
    // Polling has to be on again, so that the hidden window is the only reason left for not
    // asking.
    system_->SetPolling(true);
    // A hidden page asks nothing.
    host_->hide();
    page_->OnTimer();
    EXPECT_EQ(page_->CelsiusLabel()->text(), "last");
}

TEST_F(XoverPageTest, OnlyAnActiveCrossoverEnablesThePage) {
    Start();
    page_->SendMessage(UWM_ACTIVE_DEVICE_CHANGED, 5, 0);  // an empty slot: no crossover
    EXPECT_FALSE(page_->isEnabled());
    page_->SendMessage(UWM_ACTIVE_DEVICE_CHANGED, 0, 0);
    EXPECT_TRUE(page_->isEnabled());
    EXPECT_EQ(page_->ShownDevice(), 0);
    page_->SendMessage(UWM_DEVICE_DESELECTED, 0, 0);
    EXPECT_FALSE(page_->isEnabled());
}

TEST_F(XoverPageTest, ClosingTheLineLetsGoOfTheDevice) {
    Start();
    // Without a view attached beforehand, the check for none after closing would prove nothing.
    ASSERT_TRUE(simulator_->HasViews());
    system_->ClosePort();
    Flush();
    EXPECT_EQ(page_->ShownDevice(), DEVICE_INDEX_NONE);
    EXPECT_FALSE(simulator_->HasViews());
    EXPECT_FALSE(page_->isEnabled());
}

}  // namespace
