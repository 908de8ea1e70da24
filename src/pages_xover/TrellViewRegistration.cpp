/*
 * Puts a page's single record into the system's event list and, if asked, its live-data list, and
 * takes it out again; system_ doubles as the mark of being registered.
 */
#include "pages_xover/TrellViewRegistration.h"

#include "bus/System.h"
#include "pages_xover/TrellFunctionIds.h"

TrellViewRegistration::TrellViewRegistration(MessageTarget* window, Lists lists)
    : target_(window, xo::CLASS_MASK), lists_(lists) {}

void TrellViewRegistration::Register(CSystem* system) {
    if (!CanRegister(system)) return;
    system->AddView(&target_);
    if (lists_ == Lists::EventsAndLiveData) system->AddLiveDataView(&target_);
    system_ = system;
}

// system_ is cleared first, so a repeated call, such as the destructor's, does nothing.
void TrellViewRegistration::Release() {
    CSystem* system = system_;
    system_ = nullptr;
    if (system == nullptr) return;
    system->RemoveView(&target_);
    if (lists_ == Lists::EventsAndLiveData) system->RemoveLiveDataView(&target_);
}
