// The Security menu's owner commands of the client window.
#include "app/ChildView.h"
#include "app/CommandIds.h"
#include "app/DeviceOwnerDialog.h"
#include "app/DeviceRef.h"
#include "app/ModifyPasswordDlg.h"
#include "app/OwnerPasswordDlg.h"
#include "app/kit/FamilyPorts.h"
#include "bus/DeviceLookup.h"

namespace {
constexpr int DEVICE_OWNER = 1;  // owner block B

// The owner blocks of the active device's family; null when it keeps none.
const OwnerLockPort* ActiveOwnerLocks(const PageRegistry* pages, const CSystem& system) {
    return pages ? pages->Ports().ownerLocks.For(system.GetActiveDeviceClass()) : nullptr;
}
}  // namespace

void CChildView::RegisterOwnerCommands() {
    const auto whileOwned = [this](CommandUi& ui) {
        ui.Enable(ActiveOwnerLocks(pages_, system_) != nullptr);
    };
    commands_.OnCommand(ID_DEVICE_OWNER_SETTINGS, [this] { OnDeviceOwnerSettings(); });
    commands_.OnUpdate(ID_DEVICE_OWNER_SETTINGS, whileOwned);
    commands_.OnCommand(ID_DEVICE_OWNER_PASSWORD, [this] { OnOwnerPassword(DEVICE_OWNER); });
    commands_.OnUpdate(ID_DEVICE_OWNER_PASSWORD, whileOwned);
    commands_.OnCommand(ID_PRESET_OWNER_PASSWORD, [this] {
        if (const OwnerLockPort* owners = ActiveOwnerLocks(pages_, system_))
            OnOwnerPassword(owners->PresetOwnerBlock());
    });
    commands_.OnUpdate(ID_PRESET_OWNER_PASSWORD, whileOwned);
}

// The dialogs look the device up themselves; no pointer is kept across them here.
void CChildView::OnDeviceOwnerSettings() {
    const OwnerLockPort* owners = ActiveOwnerLocks(pages_, system_);
    CDevice* device = owners ? FindDevice(&system_, -1, CLASS_MASK_ALL) : nullptr;
    if (device == nullptr) return;
    const CDeviceRef owned(&system_, device);
    {
        COwnerPasswordDlg password(*owners, device, DEVICE_OWNER, this);
        if (password.exec() != QDialog::Accepted) return;
    }
    // The rights are those of the device the password opened, read once it has been given;
    // a device gone meanwhile (or another one made active) has nothing to edit.
    CDeviceOwnerDialog rights(&system_, this);
    if (rights.GetDevice() == nullptr || rights.GetDevice() != owned.Get()) return;
    if (rights.exec() == QDialog::Accepted) rights.ApplyToDevice();
}

void CChildView::OnOwnerPassword(int block) {
    const OwnerLockPort* owners = ActiveOwnerLocks(pages_, system_);
    CDevice* device = owners ? FindDevice(&system_, -1, CLASS_MASK_ALL) : nullptr;
    if (device == nullptr) return;
    CModifyPasswordDlg dialog(*owners, device, block, this);
    dialog.exec();
}
