/*
 * Lays out three masked fields and two buttons in dialog units, then checks the input when "Set
 * Password" is clicked. A failed check is reported through UiServices and leaves the dialog open
 * with its texts kept. After an accepted close the caller fetches the result with GetNewPassword.
 */
#include "app/ChangePasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "platform/UiServices.h"
#include "platform/qt/DialogUnits.h"

CChangePasswordDlg::CChangePasswordDlg(CUiPassword current, UiServices& ui, QWidget* parent)
    : QDialog(parent), current_(std::move(current)), ui_(ui) {
    setWindowTitle("Change Password");
    setFixedSize(DialogRect(0, 0, 196, 96).size());
    old_ = PasswordEdit(ID_OLD, "Old Password :", 10);
    new_ = PasswordEdit(ID_NEW, "New Password :", 28);
    confirm_ = PasswordEdit(ID_CONFIRM, "Confirm New Password :", 46);
    auto* set = new QPushButton("Set Password", this);
    set->setObjectName("1");
    // The default button also answers the Enter key, so Enter runs the same checks as a click.
    set->setDefault(true);
    set->setGeometry(DialogRect(40, 72, 56, 14));
    connect(set, &QPushButton::clicked, this, &CChangePasswordDlg::OnOK);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(DialogRect(102, 72, 56, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* CChangePasswordDlg::PasswordEdit(int id, const char* label, int y) {
    auto* text = new QLabel(label, this);
    text->setGeometry(DialogRect(7, y + 2, 82, 8));
    auto* edit = new QLineEdit(this);
    // The object name is the control id as text, "1131" for the old password, so the field can be
    // found by it.
    edit->setObjectName(QString::number(id));
    edit->setEchoMode(QLineEdit::Password);
    edit->setGeometry(DialogRect(90, y, 98, 12));
    return edit;
}

void CChangePasswordDlg::OnOK() {
    // The old password is checked first, so a wrong one is reported even when the new texts differ
    // too.
    if (!current_.Matches(old_->text().toStdString())) {
        ui_.MessageBox(INCORRECT_OLD, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    if (new_->text() != confirm_->text()) {
        ui_.MessageBox(NOT_IDENTICAL, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    accept();
}

QString CChangePasswordDlg::GetNewPassword() const { return new_->text(); }
