// Images the program does not carry are not found; the window that shows a DSP download.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <memory>
#include <string>

#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtResourceStore.h"
#include "platform/qt/QtUiServices.h"

namespace {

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
    // The sink does not show its window, so the test looks for it among the visible top-level
    // widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<ProgressWindow*>(widget); found && found->isVisible()) {
            window = found;
        }
    }
    ASSERT_NE(window, nullptr);
    // Becomes null when the window is destroyed, whereas the plain pointer would dangle.
    QPointer<ProgressWindow> alive(window);
    EXPECT_EQ(window->windowTitle(), "Firmware update - dsp engine");
    EXPECT_EQ(window->TextLabel()->text(), "Downloading DSP firmware, please wait...");
    sink->SetRange(0, 30);
    sink->SetPos(12);
    EXPECT_EQ(window->Bar()->maximum(), 30);
    EXPECT_EQ(window->Bar()->value(), 12);
    // No event loop runs between this and the check, so the window must be destroyed by the time
    // the reset returns. A deletion left to the event loop would still find it alive.
    sink.reset();
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
