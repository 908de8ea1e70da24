// The images compiled into the program, as the core finds them, and the window that shows a
// DSP download.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <memory>
#include <string>

#include "model/StandInImages.h"
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtResourceStore.h"
#include "platform/qt/QtUiServices.h"

namespace {

TEST(QtResourceStoreTest, FindsTheStandInImagesBuiltIntoTheProgram) {
    const QtResourceStore store;
    const auto input = store.Find("LDR", 278);
    const auto output = store.Find("LDR", 279);
    const auto firmware = store.Find("FIRMWARE", 296);
    ASSERT_TRUE(input && output && firmware);
    EXPECT_EQ(*input, standin::DspProgram(278));
    EXPECT_EQ(*output, standin::DspProgram(279));
    const std::string text = standin::FrontFirmware();
    EXPECT_EQ(*firmware, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(QtResourceStoreTest, UnknownImagesAreNotFound) {
    const QtResourceStore store;
    EXPECT_FALSE(store.Find("LDR", 154));
    EXPECT_FALSE(store.Find("FIRMWARE", 278));
    EXPECT_FALSE(store.Find("", 278));
}

TEST(CaptionedProgressWindowTest, CarriesItsCaptionTextAndBar) {
    QtUiServices ui;
    std::unique_ptr<ProgressSink> sink = ui.OpenProgressWindow(
        "Firmware update - dsp engine", "Downloading DSP firmware, please wait...");
    ProgressWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<ProgressWindow*>(widget); found && found->isVisible()) {
            window = found;
        }
    }
    ASSERT_NE(window, nullptr);
    QPointer<ProgressWindow> alive(window);
    EXPECT_EQ(window->windowTitle(), "Firmware update - dsp engine");
    EXPECT_EQ(window->TextLabel()->text(), "Downloading DSP firmware, please wait...");
    sink->SetRange(0, 30);
    sink->SetPos(12);
    EXPECT_EQ(window->Bar()->maximum(), 30);
    EXPECT_EQ(window->Bar()->value(), 12);
    sink.reset();
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
