/*
 * Keeps a filter page in step with the active equaliser: the initial update loads or disables it
 * and registers target_, after which each message listed in changeMessages_ reloads it.
 */
#include "pages_eq/EQFilterForm.h"

#include <algorithm>

#include "app/kit/EQFamily.h"
#include "bus/BusConstants.h"
#include "bus/System.h"

CEQFilterForm::CEQFilterForm(QWidget* parent, std::initializer_list<std::uint32_t> changeMessages)
    : CEQClientForm(parent), changeMessages_(changeMessages), target_(this, DEVICE_CLASS_EQ) {}

CEQFilterForm::~CEQFilterForm() { RemoveRegistration(); }

// Clearing registered_ lets a derived destructor call this early and the base destructor call it
// again.
void CEQFilterForm::RemoveRegistration() {
    if (registered_ && GetSystem() != nullptr) GetSystem()->RemoveView(&target_);
    registered_ = false;
}

void CEQFilterForm::OnInitialUpdate() {
    CEQClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    if (EQAccess(system).Active() != nullptr) {
        LoadFromDevice();
    } else {
        EnableForm(false);
    }
    // A repeated initial update reloads the page but must not list target_ twice.
    if (!registered_) {
        system->AddView(&target_);
        registered_ = true;
    }
}

LResult CEQFilterForm::OnMessage(const PostedMessage& message) {
    if (std::find(changeMessages_.begin(), changeMessages_.end(), message.message) !=
        changeMessages_.end()) {
        LoadFromDevice();
        return 0;
    }
    return CEQClientForm::OnMessage(message);
}
