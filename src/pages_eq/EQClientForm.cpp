/*
 * Switches a page on or off as the active device changes.
 */
#include "pages_eq/EQClientForm.h"

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/System.h"

void CEQClientForm::OnActiveDeviceChanged(unsigned index) {
    CSystem* system = GetSystem();
    // The index and system checks come first because GetSlot's result is dereferenced at once.
    if (index != DEVICE_INDEX_NONE && index < MAX_DEVICES && system != nullptr &&
        system->GetSlot(static_cast<int>(index))->GetDeviceClass() == DEVICE_CLASS_EQ) {
        UpdateFrameTitle();
        EnableForm(true);
        LoadFromDevice();
        return;
    }
    EnableForm(false);
}
