#pragma once

#include <QDialog>
#include <string>

#include "app/DeviceRef.h"

class CDevice;
class OwnerLockPort;
class QLabel;
class QLineEdit;
class QPushButton;

// "Password": asks for the password of one owner of a crossover device (block 0 the preset
// owner, 1 the device owner). OK is enabled exactly while the typed text is that owner's
// password; "Modify..." changes the owner's name and password first. The device is looked up
// anew on every use: it may leave the bus while the dialog is up. GUI thread only.
class COwnerPasswordDlg : public QDialog {
  public:
    static constexpr int ID_NAME = 1285;
    static constexpr int ID_PASSWORD = 1131;
    static constexpr int ID_MODIFY = 1284;

    COwnerPasswordDlg(const OwnerLockPort& owners, CDevice* device, int block,
                      QWidget* parent = nullptr);

    // "Modify...": the change dialog for the same owner, then the name and OK anew.
    void OnModify();

    QLineEdit* PasswordEdit() const { return password_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* ModifyButton() const { return modify_; }
    QString GetOwnerName() const;
    // The password typed, as the device keeps owner texts.
    std::string GetPassword() const;

  private:
    void ShowName();
    void ApplyMatchingRule();

    const OwnerLockPort& owners_;
    CDeviceRef device_;
    int block_;
    QPushButton* ok_;
    QLineEdit* password_;
    QLabel* name_;
    QPushButton* modify_;
};
