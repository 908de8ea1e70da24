// The filter pages as the block diagram's floaters make them: through the page registry and
// laid out from their templates.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "FilterPageSupport.h"
#include "app/Floater.h"
#include "app/kit/PageRegistry.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/HPLPForm.h"
#include "pages_eq/ParametricForm.h"
#include "pages_eq/ShelvingForm.h"
#include "platform/qt/DialogUnits.h"

namespace {

// One row per page. The caption serves as both floater title and trace label, and isPage tests the
// dynamic type of the widget the registry built, because the floater hands it back as a plain
// QWidget. Its captureless lambdas convert to the function pointer.
struct PageCase {
    const char* caption;
    PageKind kind;
    QSize templateSize;  // dialog units
    bool (*isPage)(QWidget*);
};

const PageCase PAGES[] = {
    {"Parametric Filters",
     PageKind::Parametric,
     {216, 165},
     [](QWidget* w) { return dynamic_cast<CParametricForm*>(w) != nullptr; }},
    {"Shelving Filters",
     PageKind::Shelving,
     {166, 107},
     [](QWidget* w) { return dynamic_cast<CShelvingForm*>(w) != nullptr; }},
    {"HP/LP Filters",
     PageKind::HighLowPass,
     {222, 180},
     [](QWidget* w) { return dynamic_cast<CHPLPForm*>(w) != nullptr; }},
};

// The controls the user works: value boxes, checks and radios.
std::vector<QWidget*> Controls(QWidget* page) {
    std::vector<QWidget*> controls;
    // Direct children share the page's coordinate system, so their geometries can be compared with
    // the page's rectangle and with each other. A nested child's geometry would be relative to its
    // own parent.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<CSpinValueCtrl*>(child))
            controls.push_back(child);
    }
    return controls;
}

using FilterPageFloaters = FilterPageTest;

TEST_F(FilterPageFloaters, EachPageIsMadeForItsPlaceAndLaidOutFromItsTemplate) {
    StartEqualiser();
    PageRegistry pages;
    RegisterEQPages(pages);
    for (const PageCase& c : PAGES) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(pages.Has({DEVICE_CLASS_EQ, c.kind}));
        // The floater's page factory is given the address of pages, so the registry is declared
        // outside the loop and outlives each floater.
        CFloater floater(c.caption, FloaterPage(&pages, {DEVICE_CLASS_EQ, c.kind}), system_.get(),
                         nullptr);
        floater.Create(c.caption, {}, QRect(50, 50, 400, 320));
        QWidget* page = floater.Page();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(c.isPage(page));
        EXPECT_TRUE(page->isEnabled()) << "an equaliser is active";
        // The floater is created with an unrelated 400 x 320 rectangle, so a match here shows that
        // the size came from the template. The expected size is converted from dialog units rather
        // than fixed in pixels.
        EXPECT_EQ(page->size(),
                  DialogRect(0, 0, c.templateSize.width(), c.templateSize.height()).size());
        // Pictures are saved only when the variable is set; the kind's number keeps the three file
        // names apart.
        if (const QByteArray dir = qgetenv("CORVANIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
            page->grab().save(QString("%1/eq-page-%2.png")
                                  .arg(QString::fromLocal8Bit(dir))
                                  .arg(static_cast<int>(c.kind)));
        }
        const std::vector<QWidget*> controls = Controls(page);
        // Without this check a page with no controls would pass the loops below untested.
        ASSERT_FALSE(controls.empty());
        for (QWidget* control : controls) {
            EXPECT_TRUE(page->rect().contains(control->geometry())) << control->geometry().x();
            for (QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << control->geometry().x() << "," << control->geometry().y();
                }
            }
        }
    }
}

}  // namespace
