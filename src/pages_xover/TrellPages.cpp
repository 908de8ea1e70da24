#include "pages_xover/TrellPages.h"

#include "app/PageRegistry.h"
#include "bus/BusConstants.h"
#include "pages_xover/Trell_SynopticForm.h"

void RegisterTrellPages(PageRegistry& pages) {
    pages.Register({DEVICE_CLASS_XO, PageKind::BlockDiagram}, [](const PageContext& context) {
        auto* page = new CTrell_SynopticForm(context.parent);
        page->SetSystem(context.system);
        page->SetPages(context.pages);
        page->SetClipboard(context.clipboard);
        return ShellPage{page, &page->Commands()};
    });
}
