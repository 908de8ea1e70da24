// The Security menu's owner commands of the client window.
#include "app/ChildView.h"
#include "app/CommandIds.h"
#include "app/DeviceOwnerDialog.h"
#include "app/ModifyPasswordDlg.h"
#include "app/OwnerPasswordDlg.h"
#include "app/TrellFamily.h"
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

void CChildView::OnDeviceOwnerSettings() {
    CTrellDevice* device = TrellAccess(&system_).Active();
    if (device == nullptr) return;
    CDeviceOwnerDialog rights(&system_, this);
    COwnerPasswordDlg password(device, DEVICE_OWNER, this);
    if (password.exec() != QDialog::Accepted) return;
    if (rights.exec() == QDialog::Accepted) rights.ApplyToDevice();
}

void CChildView::OnOwnerPassword(int block) {
    CTrellDevice* device = TrellAccess(&system_).Active();
    if (device == nullptr) return;
    CModifyPasswordDlg dialog(device, block, this);
    dialog.exec();
}
