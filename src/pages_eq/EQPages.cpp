/*
 * Maps the equaliser's page kinds to factories. A factory builds its page under the context's
 * parent, gives it the system and returns it with a command object or null. Pages that need no
 * more than that share one template; the block diagram and the delay page have factories of their
 * own.
 */
#include "pages_eq/EQPages.h"

#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "pages_eq/AES_EBUForm.h"
#include "pages_eq/CompressorLimiterForm.h"
#include "pages_eq/DelayForm.h"
#include "pages_eq/DeviceSetupForm.h"
#include "pages_eq/EqualizerForm.h"
#include "pages_eq/HPLPForm.h"
#include "pages_eq/HardLimiterForm.h"
#include "pages_eq/MIDIForm.h"
#include "pages_eq/ParametricForm.h"
#include "pages_eq/ShelvingForm.h"
#include "pages_eq/SynopticForm.h"

namespace {
// A page of the family made with the floater's system and no commands of its own.
template <class Page>
void RegisterPage(PageRegistry& pages, PageKind kind) {
    pages.Register({DEVICE_CLASS_EQ, kind}, [](const PageContext& context) {
        auto* page = new Page(context.parent);
        // The system arrives after construction, so a page's constructor cannot use it and has to
        // leave such work to its initial update.
        page->SetSystem(context.system);
        return ShellPage{page, nullptr};
    });
}
}  // namespace

void RegisterEQPages(PageRegistry& pages) {
    pages.Register({DEVICE_CLASS_EQ, PageKind::BlockDiagram}, [](const PageContext& context) {
        auto* page = new CSynopticForm(context.parent);
        page->SetSystem(context.system);
        // The block diagram also receives the context's pages, which the shared template does not
        // pass on.
        page->SetPages(context.pages);
        // The command object is handed over by address, without a transfer of ownership.
        return ShellPage{page, &page->Commands()};
    });
    RegisterPage<CEqualizerForm>(pages, PageKind::GraphicEQ);
    RegisterPage<CParametricForm>(pages, PageKind::Parametric);
    RegisterPage<CShelvingForm>(pages, PageKind::Shelving);
    RegisterPage<CHPLPForm>(pages, PageKind::HighLowPass);
    RegisterPage<CCompressorLimiterFrom>(pages, PageKind::Compressor);
    RegisterPage<CHardLimiterFrom>(pages, PageKind::SystemLimiter);
    pages.Register({DEVICE_CLASS_EQ, PageKind::Delay}, [](const PageContext& context) {
        // The delay page takes the profile in its constructor, before SetSystem runs, so it is
        // fetched here; without a system it is null.
        Profile* profile = context.system ? &context.system->GetProfile() : nullptr;
        auto* page = new CDelayForm(context.parent, profile);
        page->SetSystem(context.system);
        return ShellPage{page, nullptr};
    });
    RegisterPage<CDeviceSetupForm>(pages, PageKind::DeviceSetup);
    RegisterPage<CAES_EBUForm>(pages, PageKind::AesEbuStatus);
    RegisterPage<CMIDIForm>(pages, PageKind::MidiSetup);
}
