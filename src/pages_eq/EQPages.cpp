#include "pages_eq/EQPages.h"

#include "app/PageRegistry.h"
#include "bus/BusConstants.h"
#include "pages_eq/HPLPForm.h"
#include "pages_eq/ParametricForm.h"
#include "pages_eq/ShelvingForm.h"

void RegisterEQPages(PageRegistry& pages) {
    // Each page of the family registers here for the place the shell puts it.
    (void)pages;
    pages.Register({DEVICE_CLASS_EQ, PageKind::Parametric}, [](const PageContext& context) {
        auto* page = new CParametricForm(context.parent);
        page->SetSystem(context.system);
        return ShellPage{page, nullptr};
    });
    pages.Register({DEVICE_CLASS_EQ, PageKind::Shelving}, [](const PageContext& context) {
        auto* page = new CShelvingForm(context.parent);
        page->SetSystem(context.system);
        return ShellPage{page, nullptr};
    });
    pages.Register({DEVICE_CLASS_EQ, PageKind::HighLowPass}, [](const PageContext& context) {
        auto* page = new CHPLPForm(context.parent);
        page->SetSystem(context.system);
        return ShellPage{page, nullptr};
    });
}
