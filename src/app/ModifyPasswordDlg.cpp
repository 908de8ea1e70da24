/*
 * Changes the owner name and password of one block of a device. The constructor builds the fields,
 * and OnOK checks in turn that the device is still there, that the old password is right and that
 * both new entries agree, before it writes through the owner-lock port. The dialog is accepted
 * only after a write that returns 0; otherwise it stays open with the entries kept.
 */
#include "app/ModifyPasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/kit/LostDevice.h"
#include "app/kit/OwnerLockPort.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "platform/UiServices.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Latin1Validator.h"

CModifyPasswordDlg::CModifyPasswordDlg(const OwnerLockPort& owners, CDevice* device, int block,
                                       QWidget* parent)
    : QDialog(parent),
      owners_(owners),
      device_(device ? device->GetSystem() : nullptr, device),
      block_(block) {
    setWindowTitle("Modify Password");
    setFixedSize(DialogRect(0, 0, 176, 114).size());
    const std::optional<std::string> owner = owners_.OwnerName(device, block_);
    // With no name to be had, the label and the new-name field both start empty.
    const QString name = owner ? QString::fromLatin1(*owner) : QString();
    (new QLabel("Old Name :", this))->setGeometry(DialogRect(7, 10, 70, 8));
    oldName_ = new QLabel(name, this);
    oldName_->setObjectName(QString::number(ID_OLD_NAME));
    oldName_->setGeometry(DialogRect(80, 10, 88, 8));
    oldPassword_ = Edit(ID_OLD_PASSWORD, "Old Password :", 24, true);
    newName_ = Edit(ID_NEW_NAME, "New Name :", 40, false);
    // Prefilled, so a user who changes only the password keeps the name.
    newName_->setText(name);
    newPassword_ = Edit(ID_NEW_PASSWORD, "New Password :", 56, true);
    confirm_ = Edit(ID_CONFIRM, "Confirm Password :", 72, true);
    auto* set = new QPushButton("Set Password", this);
    set->setObjectName("1");
    set->setDefault(true);
    set->setGeometry(DialogRect(30, 92, 56, 14));
    connect(set, &QPushButton::clicked, this, &CModifyPasswordDlg::OnOK);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(DialogRect(92, 92, 56, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The label sits 2 units lower to centre its 8 units on the field's 12: for y = 24 it spans 26 to
// 34 within 24 to 36.
QLineEdit* CModifyPasswordDlg::Edit(int id, const char* label, int y, bool password) {
    (new QLabel(label, this))->setGeometry(DialogRect(7, y + 2, 70, 8));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    // OnOK converts the text to Latin-1, one byte a character, so this character limit also bounds
    // the bytes.
    edit->setMaxLength(owners_.OwnerTextBytes());
    if (password) edit->setEchoMode(QLineEdit::Password);
    Latin1Validator::Install(edit);
    edit->setGeometry(DialogRect(80, y, 88, 12));
    return edit;
}

void CModifyPasswordDlg::OnOK() {
    CSystem* system = device_.GetSystem();
    // Without a system there is no message box to report with, so the click does nothing.
    if (system == nullptr) return;
    UiServices& ui = system->GetUi();
    const auto say = [&ui](const char* text) {
        ui.MessageBox(text, MessageButtons::Ok, MessageIcon::Exclamation);
    };
    CDevice* device = device_.Get();
    if (device == nullptr) return say(CDeviceRef::GONE);
    if (!owners_.IsOwnerPassword(device, block_, oldPassword_->text().toLatin1().toStdString()))
        return say(INCORRECT_OLD);
    if (newPassword_->text() != confirm_->text()) return say(NOT_IDENTICAL);
    // Stays -1 if the write is cut short before SetOwner returns, which then counts as not
    // written.
    int result = -1;
    IgnoreLostDevice(WorkDevice(device_.GetSystem(), device), "writing an owner block", [&] {
        result = owners_.SetOwner(device, block_, newName_->text().toLatin1().toStdString(),
                                  newPassword_->text().toLatin1().toStdString());
    });
    if (result != 0) return say(NOT_WRITTEN);
    accept();
}
