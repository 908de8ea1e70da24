#pragma once

#include <QDialog>

#include "app/DeviceRef.h"

class CDevice;
class OwnerLockPort;
class QLabel;
class QLineEdit;

// "Modify Password": a crossover owner's new name and password (at most 8 characters each),
// given only with the old password and a matching confirmation. "Set Password" writes the
// owner block to the device and closes; otherwise it says why and stays open, and the device
// keeps its old texts. The device is looked up anew on every use.
class CModifyPasswordDlg : public QDialog {
  public:
    static constexpr int ID_OLD_NAME = 1285;
    static constexpr int ID_OLD_PASSWORD = 1131;
    static constexpr int ID_NEW_NAME = 1132;
    static constexpr int ID_NEW_PASSWORD = 1129;
    static constexpr int ID_CONFIRM = 1130;
    static constexpr const char* INCORRECT_OLD = "Incorrect old password!";
    static constexpr const char* NOT_IDENTICAL = "Please enter identical passwords...?";
    static constexpr const char* NOT_WRITTEN =
        "The new name and password could not be written to the device; the old ones still hold.";

    CModifyPasswordDlg(const OwnerLockPort& owners, CDevice* device, int block,
                       QWidget* parent = nullptr);

    // "Set Password".
    void OnOK();

    QLineEdit* OldPasswordEdit() const { return oldPassword_; }
    QLineEdit* NewNameEdit() const { return newName_; }
    QLineEdit* NewPasswordEdit() const { return newPassword_; }
    QLineEdit* ConfirmEdit() const { return confirm_; }

  private:
    QLineEdit* Edit(int id, const char* label, int y, bool password);

    const OwnerLockPort& owners_;
    CDeviceRef device_;
    int block_;
    QLabel* oldName_;
    QLineEdit* oldPassword_;
    QLineEdit* newName_;
    QLineEdit* newPassword_;
    QLineEdit* confirm_;
};
