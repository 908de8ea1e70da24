/*
 * Ties each of the four block-editor sheets to its kind and its page class: a host passes the kind
 * to the base, has CreatePages build the pages, and answers MakePage with a new page for the
 * global channel asked for.
 */
#include "pages_xover/TrellSheetHosts.h"

#include "pages_xover/Trell_PPageHPLP.h"
#include "pages_xover/Trell_PPageInEQ.h"
#include "pages_xover/Trell_PPageParametric.h"
#include "pages_xover/Trell_PPageShelving.h"

CTrell_EQFrom::CTrell_EQFrom(CSystem* system, QWidget* parent)
    : CTrellSheetForm(TrellSheetKind::InputEQ, system, parent) {
    // Called here, not in the base constructor, because MakePage is pure virtual there and virtual
    // calls reach this class's override only once the base part is complete.
    CreatePages();
}

CTrellPropertyPage* CTrell_EQFrom::MakePage(int channel) {
    return new CTrell_PPageInEQ(channel, GetSystem());
}

CTrellHPLPForm::CTrellHPLPForm(CSystem* system, QWidget* parent)
    : CTrellSheetForm(TrellSheetKind::PassFilters, system, parent) {
    CreatePages();
}

CTrellPropertyPage* CTrellHPLPForm::MakePage(int channel) {
    return new CTrell_PPageHPLP(channel, GetSystem());
}

CTrellParametricForm::CTrellParametricForm(CSystem* system, QWidget* parent)
    : CTrellSheetForm(TrellSheetKind::Parametric, system, parent) {
    CreatePages();
}

CTrellPropertyPage* CTrellParametricForm::MakePage(int channel) {
    return new CTrell_PPageParametric(channel, GetSystem());
}

CTrellShelvingForm::CTrellShelvingForm(CSystem* system, QWidget* parent)
    : CTrellSheetForm(TrellSheetKind::Shelving, system, parent) {
    CreatePages();
}

CTrellPropertyPage* CTrellShelvingForm::MakePage(int channel) {
    return new CTrell_PPageShelving(channel, GetSystem());
}
