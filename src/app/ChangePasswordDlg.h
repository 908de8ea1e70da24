#pragma once

#include <QDialog>
#include <QString>

#include "app/UiPassword.h"

class QLineEdit;
class UiServices;

// "Change Password": the old password, the new one and its confirmation, all echoing as
// passwords. "Set Password" closes with OK only when the old password matches and the two new
// texts agree; otherwise it says why and stays open. The caller stores the new password.
class CChangePasswordDlg : public QDialog {
  public:
    static constexpr int ID_OLD = 1131;
    static constexpr int ID_NEW = 1129;
    static constexpr int ID_CONFIRM = 1130;
    static constexpr const char* INCORRECT_OLD = "Incorrect old password!";
    static constexpr const char* NOT_IDENTICAL = "Please enter identical passwords...?";

    CChangePasswordDlg(CUiPassword current, UiServices& ui, QWidget* parent = nullptr);

    // The "Set Password" button.
    void OnOK();
    QString GetNewPassword() const;

    QLineEdit* OldEdit() const { return old_; }
    QLineEdit* NewEdit() const { return new_; }
    QLineEdit* ConfirmEdit() const { return confirm_; }

  private:
    QLineEdit* PasswordEdit(int id, const char* label, int y);

    CUiPassword current_;
    UiServices& ui_;
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* confirm_;
};
