#include "pages_eq/EQPages.h"

#include "app/PageRegistry.h"
#include "bus/BusConstants.h"
#include "pages_eq/EqualizerForm.h"
#include "pages_eq/SynopticForm.h"

void RegisterEQPages(PageRegistry& pages) {
    // Each page of the family registers here for the place the shell puts it.
    pages.Register({DEVICE_CLASS_EQ, PageKind::BlockDiagram}, [](const PageContext& context) {
        auto* page = new CSynopticForm(context.parent);
        page->SetSystem(context.system);
        page->SetPages(context.pages);
        return ShellPage{page, &page->Commands()};
    });
    pages.Register({DEVICE_CLASS_EQ, PageKind::GraphicEQ}, [](const PageContext& context) {
        auto* page = new CEqualizerForm(context.parent);
        page->SetSystem(context.system);
        return ShellPage{page, nullptr};
    });
}
