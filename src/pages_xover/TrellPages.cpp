/*
 * Enters a factory in the page registry for each page kind of the DEVICE_CLASS_XO family. Each
 * factory builds its page from the PageContext it is called with and returns it in a ShellPage, so
 * no page is built by the lambdas until they are called. Two templates cover the usual cases, and
 * the block diagram has a factory of its own because it needs more of the context.
 */
#include "pages_xover/TrellPages.h"

#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "pages_xover/TrellAES_EBUForm.h"
#include "pages_xover/TrellDelayForm.h"
#include "pages_xover/TrellGainForm.h"
#include "pages_xover/TrellLimiterForm.h"
#include "pages_xover/TrellSheetHosts.h"
#include "pages_xover/Trell_DeviceInfoForm.h"
#include "pages_xover/Trell_DeviceSetupForm.h"
#include "pages_xover/Trell_SynopticForm.h"

namespace {
// A page of a floater: it takes the device manager from its floater at its initial update.
template <class Page>
void RegisterTrellPage(PageRegistry& pages, PageKind kind) {
    pages.Register({DEVICE_CLASS_XO, kind}, [](const PageContext& context) {
        // `Page` must be constructible from a parent alone; the device manager is handed over
        // before the page is returned.
        auto* page = new Page(context.parent);
        page->SetSystem(context.system);
        return ShellPage{page, nullptr};
    });
}

template <class Host>
void RegisterSheet(PageRegistry& pages, PageKind kind) {
    pages.Register({DEVICE_CLASS_XO, kind}, [](const PageContext& context) {
        // A sheet host takes the device manager in its constructor, so no SetSystem call follows
        // as in RegisterTrellPage.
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
        page->SetClipboard(context.clipboard);
        // The one page here that also returns a command object; the other factories give nullptr.
        // The pointer is obtained from the page itself, so it should not be used once the page is
        // gone.
        return ShellPage{page, &page->Commands()};
    });
    RegisterTrellPage<CTrell_DeviceInfoForm>(pages, PageKind::DeviceInfo);
    RegisterTrellPage<CTrell_DeviceSetupForm>(pages, PageKind::DeviceSetup);
    RegisterTrellPage<CTrellAES_EBUForm>(pages, PageKind::AesEbuStatus);
    RegisterTrellPage<CTrellGainForm>(pages, PageKind::Gain);
    RegisterTrellPage<CTrellLimiterForm>(pages, PageKind::Limiter);
    RegisterTrellSheets(pages);
}
