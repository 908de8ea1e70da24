// The block diagrams reach the main window's floaters through their host, as a user clicks
// their buttons.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "EqualiserProgram.h"
#include "app/ChildView.h"
#include "app/Floater.h"
#include "app/MainFrame.h"
#include "pages_eq/EQPages.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_SynopticForm.h"

namespace {

// The visible button of the page with this caption; null for none.
QPushButton* Button(const QWidget& page, const QString& caption) {
    // findChildren() searches the whole tree below the page, so a hidden button with the same
    // caption can turn up and is passed over.
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->text() == caption && button->isVisible()) return button;
    }
    return nullptr;
}

using EqualiserBlockDiagramHost = EqualiserProgram;

// "Preset" shows and hides the presets, "VCA" the equaliser's own setup floater.
TEST_F(EqualiserBlockDiagramHost, ItsButtonsShowAndHideTheMainWindowsFloaters) {
    // The pages must be registered before the program starts, or there is no block diagram to
    // fetch below.
    RegisterEQPages(pages_);
    StartEqualiser();
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_EQ; }));
    const QWidget* page = View().GetBlockDiagram(DEVICE_CLASS_EQ);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* button;
        CFloater* floater;
    };
    for (const Case& c :
         {Case{"Preset", View().GetPresetsFloater()}, Case{"VCA", Frame().GetEQSetupFloater()}}) {
        ASSERT_NE(c.floater, nullptr) << c.button;
        QPushButton* button = Button(*page, QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        // A click on a disabled button does nothing, so the test waits until the button can be
        // used.
        ASSERT_TRUE(WaitUntil([&] { return button->isEnabled(); })) << c.button;
        // Starting hidden is what makes the first click a show and the second a hide.
        ASSERT_FALSE(c.floater->isVisible()) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(c.floater->isVisible()) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(c.floater->isVisible()) << c.button << " again hides it";
    }
}

using CrossoverBlockDiagramHost = AppFixture;

TEST_F(CrossoverBlockDiagramHost, ItsPresetButtonOnlyShowsThePresets) {
    RegisterEQPages(pages_);
    RegisterTrellPages(pages_);
    StartWithEqAndCrossover();
    // The fixture leaves the equaliser active; the crossover's diagram is reached after its layout
    // has replaced the other.
    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    // The cast gives access to PresetButton() and is null if the host holds another kind of page.
    auto* page = dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
    ASSERT_NE(page, nullptr);
    CFloater* presets = View().GetPresetsFloater();
    ASSERT_FALSE(presets->isVisible());
    // The second click is the point: unlike the equaliser's button, which toggles, this one must
    // leave the floater visible.
    for (int click = 1; click <= 2; ++click) {
        QTest::mouseClick(page->PresetButton(), Qt::LeftButton);
        EXPECT_TRUE(presets->isVisible()) << "click " << click;
    }
}

}  // namespace
