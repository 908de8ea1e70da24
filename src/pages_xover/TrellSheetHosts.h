#pragma once

#include "pages_xover/TrellSheetForm.h"
#include "pages_xover/Trell_PPageHPLP.h"
#include "pages_xover/Trell_PPageInEQ.h"
#include "pages_xover/Trell_PPageParametric.h"
#include "pages_xover/Trell_PPageShelving.h"

// The host of a block-editor sheet of `SheetKind` whose pages are all `Page`, one per channel.
template <class Page, TrellSheetKind SheetKind>
class CTrellSheetHost : public CTrellSheetForm {
  public:
    explicit CTrellSheetHost(CSystem* system, QWidget* parent = nullptr)
        : CTrellSheetForm(SheetKind, system, parent) {
        CreatePages();
    }

  protected:
    CTrellPropertyPage* MakePage(int channel) override { return new Page(channel, GetSystem()); }
};

// The four block-editor sheets of the crossover block diagram's floaters.

// "Graphic Equalizer": a page per input.
using CTrell_EQFrom = CTrellSheetHost<CTrell_PPageInEQ, TrellSheetKind::InputEQ>;
// "HP/LP Filters": a page per output.
using CTrellHPLPForm = CTrellSheetHost<CTrell_PPageHPLP, TrellSheetKind::PassFilters>;
// "Parametric Filters": a page per input, then per output.
using CTrellParametricForm = CTrellSheetHost<CTrell_PPageParametric, TrellSheetKind::Parametric>;
// "Shelving Filters": a page per input, then per output.
using CTrellShelvingForm = CTrellSheetHost<CTrell_PPageShelving, TrellSheetKind::Shelving>;
