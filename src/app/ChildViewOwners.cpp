// The Security menu's owner commands of the client window.
#include "app/ChildView.h"
#include "app/CommandIds.h"
#include "app/DeviceOwnerDialog.h"
#include "app/DeviceRef.h"
#include "app/ModifyPasswordDlg.h"
#include "app/OwnerPasswordDlg.h"
#include "app/kit/TrellFamily.h"
#include "model/xover/TrellOwnerLocks.h"

namespace {
constexpr int DEVICE_OWNER = 1;  // owner block B
}  // namespace

void CChildView::RegisterOwnerCommands() {
    const auto whileCrossover = [this](CommandUi& ui) {
        ui.Enable(system_.GetActiveDeviceClass() == DEVICE_CLASS_XO);
    };
    commands_.OnCommand(ID_DEVICE_OWNER_SETTINGS, [this] { OnDeviceOwnerSettings(); });
    commands_.OnUpdate(ID_DEVICE_OWNER_SETTINGS, whileCrossover);
    commands_.OnCommand(ID_DEVICE_OWNER_PASSWORD, [this] { OnOwnerPassword(DEVICE_OWNER); });
    commands_.OnUpdate(ID_DEVICE_OWNER_PASSWORD, whileCrossover);
    commands_.OnCommand(ID_PRESET_OWNER_PASSWORD,
                        [this] { OnOwnerPassword(CTrellOwnerLocks::PRESET_OWNER); });
    commands_.OnUpdate(ID_PRESET_OWNER_PASSWORD, whileCrossover);
}

// The dialogs look the device up themselves; no pointer is kept across them here.
void CChildView::OnDeviceOwnerSettings() {
    CTrellDevice* device = TrellAccess(&system_).Active();
    if (device == nullptr) return;
    const CDeviceRef owned(&system_, device);
    {
        COwnerPasswordDlg password(device, DEVICE_OWNER, this);
        if (password.exec() != QDialog::Accepted) return;
    }
    // The rights are those of the device the password opened, read once it has been given;
    // a device gone meanwhile (or another one made active) has nothing to edit.
    CDeviceOwnerDialog rights(&system_, this);
    if (rights.GetDevice() == nullptr || rights.GetDevice() != owned.Get()) return;
    if (rights.exec() == QDialog::Accepted) rights.ApplyToDevice();
}

void CChildView::OnOwnerPassword(int block) {
    CTrellDevice* device = TrellAccess(&system_).Active();
    if (device == nullptr) return;
    CModifyPasswordDlg dialog(device, block, this);
    dialog.exec();
}
