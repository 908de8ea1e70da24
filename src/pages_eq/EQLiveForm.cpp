/*
 * Connects a meter page to the system: the initial update loads it and puts target_ on two lists,
 * OnMessage sorts what arrives, and StopNotifications leaves both lists.
 */
#include "pages_eq/EQLiveForm.h"

#include "app/kit/EQFamily.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/MemBlock.h"

CEQLiveForm::CEQLiveForm(QWidget* parent, std::uint32_t changeMessage)
    : CEQClientForm(parent), changeMessage_(changeMessage), target_(this, DEVICE_CLASS_EQ) {}

// Repeats the call for a page that has already stopped; registered_ is then false and nothing
// happens.
CEQLiveForm::~CEQLiveForm() { StopNotifications(); }

void CEQLiveForm::StopNotifications() {
    if (CSystem* system = GetSystem(); system != nullptr && registered_) {
        system->RemoveLiveDataView(&target_);
        system->RemoveView(&target_);
    }
    registered_ = false;
}

void CEQLiveForm::OnInitialUpdate() {
    CEQClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    if (EQAccess(system).Active() != nullptr) LoadFromDevice();
    system->AddView(&target_);
    system->AddLiveDataView(&target_);
    registered_ = true;
}

LResult CEQLiveForm::OnMessage(const PostedMessage& message) {
    if (message.message == UWM_LIVE_DATA) {
        // lParam carries the address of a MemBlock. A zero one counts as handled but reaches no
        // page.
        if (message.lParam != 0) OnLiveData(*reinterpret_cast<const MemBlock*>(message.lParam));
        return 0;
    }
    if (message.message == changeMessage_) {
        LoadFromDevice();
        return 0;
    }
    return CEQClientForm::OnMessage(message);
}
