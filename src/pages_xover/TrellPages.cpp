#include "pages_xover/TrellPages.h"

#include "pages_xover/Trell_SynopticForm.h"

CSystemClientForm* CreateTrellSynopticForm(CSystem* system, QWidget* parent) {
    auto* page = new CTrell_SynopticForm(parent);
    page->SetSystem(system);
    return page;
}

ShellPage MakeTrellSynopticPage(CSystem* system, QWidget* parent) {
    auto* page = new CTrell_SynopticForm(parent);
    page->SetSystem(system);
    return {page, &page->Commands()};
}
