/*
 * Puts the property sheets on a simulated device and checks which channels get a page, how tabs
 * and the selected channel follow each other, and how a floater takes its sheet's size. A form is
 * made on system_ after Start and needs OnInitialUpdate before its pages are read. The selected
 * channel is held once in the system: Select or a click on a tab changes it there, and the open
 * sheets are compared after Flush.
 */
#include <QTabBar>
#include <QTabWidget>

#include "BlockEditorSupport.h"
#include "app/Floater.h"
#include "bus/System.h"
#include "pages_xover/SnapPropertySheet.h"
#include "pages_xover/TrellPropertyPage.h"
#include "pages_xover/TrellSheetHosts.h"

namespace {

class SheetHost : public BlockEditorTest {
  protected:
    unsigned Selected() const {
        unsigned channel = 0;
        system_->GetActiveDevice(&channel);
        return channel;
    }
    // Flush comes before any check, so that the sheets have dealt with the new selection.
    void Select(int channel) {
        system_->SetActiveDevice(0, static_cast<std::uint16_t>(channel), false);
        Flush();
    }
    static std::vector<QString> Tabs(const CTrellSheetForm& host) {
        std::vector<QString> tabs;
        for (int k = 0; k < host.Sheet()->count(); ++k) tabs.push_back(host.Sheet()->tabText(k));
        return tabs;
    }
};

TEST_F(SheetHost, TwoInputsAndFourOutputsGiveSixParametricPagesInOrder) {
    Start(DEVICE_TYPE_R10);
    CTrellParametricForm host(system_.get());
    host.OnInitialUpdate();
    Flush();
    // Outputs start at channel 4 even with two inputs, so 2 and 3 are left out. Channel 5 is
    // therefore at index 3.
    EXPECT_EQ(host.PageChannels(), (std::vector<int>{0, 1, 4, 5, 6, 7}));
    EXPECT_EQ(Tabs(host), (std::vector<QString>{"A", "B", "1", "2", "3", "4"}));
    Select(5);
    EXPECT_EQ(host.Sheet()->currentIndex(), 3);
    // An absent input shows page 0 and leaves the device's selection alone.
    Select(3);
    EXPECT_EQ(host.Sheet()->currentIndex(), 0);
    EXPECT_EQ(Selected(), 3u);
    // A second round would bring out a selection sent back late by the turn to page 0.
    Flush();
    EXPECT_EQ(Selected(), 3u);
}

TEST_F(SheetHost, EachSheetHoldsTheModelsChannels) {
    // The counts are inputs, outputs and both together; for the R20 that is 2, 6 and 8. The
    // shelving sheet is held against the last one.
    struct Case {
        std::uint16_t type;
        std::size_t eq, passes, parametric;
    };
    for (const Case& c : {Case{DEVICE_TYPE_R10, 2, 4, 6}, Case{DEVICE_TYPE_R20, 2, 6, 8},
                          Case{DEVICE_TYPE_R40, 4, 8, 12}}) {
        // The widgets of the previous model go before the port is closed and Start runs again. In
        // the first round there is no system yet, hence the test.
        host_.reset();
        if (system_) system_->ClosePort();
        Start(c.type);
        CTrell_EQFrom eq(system_.get());
        CTrellHPLPForm passes(system_.get());
        CTrellShelvingForm shelving(system_.get());
        // The element type is spelled out because pointers to different form classes give no
        // common type to deduce.
        for (CTrellSheetForm* host :
             std::initializer_list<CTrellSheetForm*>{&eq, &passes, &shelving})
            host->OnInitialUpdate();
        EXPECT_EQ(eq.PageChannels().size(), c.eq) << c.type;
        EXPECT_EQ(passes.PageChannels().size(), c.passes) << c.type;
        EXPECT_EQ(shelving.PageChannels().size(), c.parametric) << c.type;
    }
}

TEST_F(SheetHost, ClickingATabSelectsItsChannelAndTheOtherSheetsFollow) {
    Start();
    CTrellParametricForm parametric(system_.get());
    CTrellShelvingForm shelving(system_.get());
    CTrellHPLPForm passes(system_.get());
    CTrell_EQFrom eq(system_.get());
    for (CTrellSheetForm* host :
         std::initializer_list<CTrellSheetForm*>{&parametric, &shelving, &passes, &eq})
        host->OnInitialUpdate();
    Select(6);
    // Channel 6 is the third output, and this sheet has output pages only.
    EXPECT_EQ(passes.Sheet()->currentIndex(), 2);
    // The user clicks tab "B" of the shelving sheet.
    QTabBar* bar = shelving.Sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Flush();
    EXPECT_EQ(Selected(), 1u);
    EXPECT_EQ(parametric.Sheet()->currentIndex(), 1);
    EXPECT_EQ(eq.Sheet()->currentIndex(), 1);
    EXPECT_EQ(passes.Sheet()->currentIndex(), 2);  // an input leaves it as it is
    // An output beyond the pass-filter sheet's pages is not possible on the R40; page 0 for
    // channel 4.
    Select(4);
    EXPECT_EQ(passes.Sheet()->currentIndex(), 0);
}

TEST_F(SheetHost, SwitchingToAFourInputModelPutsTheInputsFirst) {
    Start(DEVICE_TYPE_R20);
    {
        // Gone with its device manager, which Start makes anew.
        CTrellParametricForm host(system_.get());
        host.OnInitialUpdate();
        ASSERT_EQ(host.PageChannels(), (std::vector<int>{0, 1, 4, 5, 6, 7, 8, 9}));
    }
    // The same slot now holds an R40: as when another device becomes active.
    host_.reset();
    system_->ClosePort();
    Start(DEVICE_TYPE_R40);
    CTrellParametricForm again(system_.get());
    again.OnInitialUpdate();
    // Channels 2 and 3 stand between the old inputs and the outputs; they are not added at the
    // end.
    EXPECT_EQ(again.PageChannels(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(SheetHost, TheFloaterIsFittedToTheSheetOnce) {
    Start();
    // Declared before the floater so that it is destroyed after it. A parent that went first would
    // delete a child living on the stack.
    QWidget owner;
    CFloater floater(
        QStringLiteral("Parameteric"),
        [this](CFloater& f) -> FormPage* { return new CTrellParametricForm(system_.get(), &f); },
        system_.get(), &owner);
    floater.Create(QStringLiteral("Parametric Filters"), {}, QRect(50, 50, 430, 300));
    auto* host = dynamic_cast<CTrellSheetForm*>(floater.Page());
    ASSERT_NE(host, nullptr);
    const QSize sheet = host->Sheet()->size();
    EXPECT_EQ(floater.size(), sheet);
    // Resizing the page afterwards must not pull the floater along; the size compared was copied
    // before.
    host->resize(100, 100);
    EXPECT_EQ(floater.size(), sheet);
}

}  // namespace
