// The user-interface lock of the application object.
#include <QLineEdit>

#include "app/ChangePasswordDlg.h"
#include "app/LockDlg.h"
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/UiPassword.h"
#include "app/UnlockDlg.h"
#include "platform/CorvanixError.h"
#include "platform/Profile.h"
#include "platform/UiServices.h"

void CMainApp::OnLockScreen() {
    CLockDlg dialog(CUiPassword::Read(*services_.system.profile), "Lock", frame_.get());
    if (dialog.exec() == QDialog::Accepted) LockScreen();
}

void CMainApp::LockScreen() {
    Profile& profile = *services_.system.profile;
    const CUiPassword password = CUiPassword::Read(profile);
    profile.WriteProfileInt("Lock", "State", 1);
    questionGate_.SetLocked(true);
    {
        CUnlockDlg dialog(password, frame_.get());
        dialog.exec();
        // The password just given renews a digest kept with weaker parameters.
        CUiPassword::RehashIfNeeded(profile, dialog.PasswordEdit()->text().toStdString());
    }
    profile.WriteProfileInt("Lock", "State", 0);
    // The device questions that came up meanwhile are asked now.
    questionGate_.SetLocked(false);
}

void CMainApp::OnChangePassword() {
    Profile& profile = *services_.system.profile;
    UiServices& ui = *services_.system.ui;
    CChangePasswordDlg dialog(CUiPassword::Read(profile), ui, frame_.get());
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        CUiPassword::Store(profile, dialog.GetNewPassword().toStdString());
    } catch (const CorvanixError&) {
        // The old password stays in force.
        ui.MessageBox("The new password could not be stored.", MessageButtons::Ok,
                      MessageIcon::Exclamation);
    }
}
