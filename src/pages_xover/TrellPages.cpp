#include "pages_xover/TrellPages.h"

#include "app/PageRegistry.h"
#include "bus/BusConstants.h"
#include "pages_xover/TrellDelayForm.h"
#include "pages_xover/TrellSheetHosts.h"
#include "pages_xover/Trell_SynopticForm.h"

namespace {
template <class Host>
void RegisterSheet(PageRegistry& pages, PageKind kind) {
    pages.Register({DEVICE_CLASS_XO, kind}, [](const PageContext& context) {
        return ShellPage{new Host(context.system, context.parent), nullptr};
    });
}

// The block-editor sheets and the delay page of the block diagram's floaters.
void RegisterTrellSheets(PageRegistry& pages) {
    RegisterSheet<CTrell_EQFrom>(pages, PageKind::GraphicEQ);
    RegisterSheet<CTrellParametricForm>(pages, PageKind::Parametric);
    RegisterSheet<CTrellShelvingForm>(pages, PageKind::Shelving);
    RegisterSheet<CTrellHPLPForm>(pages, PageKind::HighLowPass);
    RegisterSheet<CTrellDelayForm>(pages, PageKind::Delay);
}
}  // namespace

void RegisterTrellPages(PageRegistry& pages) {
    pages.Register({DEVICE_CLASS_XO, PageKind::BlockDiagram}, [](const PageContext& context) {
        auto* page = new CTrell_SynopticForm(context.parent);
        page->SetSystem(context.system);
        page->SetPages(context.pages);
        return ShellPage{page, &page->Commands()};
    });
    RegisterTrellSheets(pages);
}
