#include "app/ModifyPasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bus/System.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellOwnerLocks.h"
#include "platform/UiServices.h"
#include "platform/qt/DialogUnits.h"

CModifyPasswordDlg::CModifyPasswordDlg(CTrellDevice* device, int block, QWidget* parent)
    : QDialog(parent), device_(device), block_(block) {
    setWindowTitle("Modify Password");
    setFixedSize(DialogRect(0, 0, 176, 114).size());
    const QString name = QString::fromLatin1(device_->GetOwnerName(block_));
    (new QLabel("Old Name :", this))->setGeometry(DialogRect(7, 10, 70, 8));
    oldName_ = new QLabel(name, this);
    oldName_->setObjectName(QString::number(ID_OLD_NAME));
    oldName_->setGeometry(DialogRect(80, 10, 88, 8));
    oldPassword_ = Edit(ID_OLD_PASSWORD, "Old Password :", 24, true);
    newName_ = Edit(ID_NEW_NAME, "New Name :", 40, false);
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

QLineEdit* CModifyPasswordDlg::Edit(int id, const char* label, int y, bool password) {
    (new QLabel(label, this))->setGeometry(DialogRect(7, y + 2, 70, 8));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(static_cast<int>(CTrellOwnerLocks::OWNER_TEXT_BYTES));
    if (password) edit->setEchoMode(QLineEdit::Password);
    edit->setGeometry(DialogRect(80, y, 88, 12));
    return edit;
}

void CModifyPasswordDlg::OnOK() {
    UiServices& ui = device_->GetSystem()->GetUi();
    if (!device_->IsOwnerPassword(block_, oldPassword_->text().toLatin1().toStdString())) {
        ui.MessageBox(INCORRECT_OLD, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    if (newPassword_->text() != confirm_->text()) {
        ui.MessageBox(NOT_IDENTICAL, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    try {
        device_->SetOwner(block_, newName_->text().toLatin1().toStdString(),
                          newPassword_->text().toLatin1().toStdString());
    } catch (...) {
    }
    accept();
}
