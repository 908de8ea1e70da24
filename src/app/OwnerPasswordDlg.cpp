/*
 * Asks for one owner's password and lets OK through only while the device agrees with the typed
 * text. Each change of the edit runs ApplyMatchingRule, which asks the owner port about the device
 * found at that moment. Modify opens the change dialog for the same block, after which the name
 * and the OK state are read again. No copy of the password is kept here to compare with.
 */
#include "app/OwnerPasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ModifyPasswordDlg.h"
#include "app/kit/OwnerLockPort.h"
#include "bus/Device.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Latin1Validator.h"

COwnerPasswordDlg::COwnerPasswordDlg(const OwnerLockPort& owners, CDevice* device, int block,
                                     QWidget* parent)
    : QDialog(parent),
      owners_(owners),
      device_(device ? device->GetSystem() : nullptr, device),
      block_(block),
      ok_(new QPushButton("OK", this)),
      password_(new QLineEdit(this)),
      name_(new QLabel(this)),
      modify_(new QPushButton("Modify...", this)) {
    setWindowTitle("Password");
    setFixedSize(DialogRect(0, 0, 186, 70).size());
    (new QLabel("Name :", this))->setGeometry(DialogRect(7, 10, 40, 8));
    name_->setObjectName(QString::number(ID_NAME));
    name_->setGeometry(DialogRect(50, 10, 128, 8));
    ShowName();
    (new QLabel("Password :", this))->setGeometry(DialogRect(7, 28, 40, 8));
    password_->setObjectName(QString::number(ID_PASSWORD));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(owners_.OwnerTextBytes());
    // Only Latin-1 text can be entered, so the conversion in GetPassword loses no character.
    Latin1Validator::Install(password_);
    password_->setGeometry(DialogRect(50, 26, 128, 12));
    modify_->setObjectName(QString::number(ID_MODIFY));
    modify_->setGeometry(DialogRect(7, 48, 50, 14));
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(DialogRect(68, 48, 50, 14));
    ok_->setObjectName("1");
    ok_->setDefault(true);
    ok_->setGeometry(DialogRect(128, 48, 50, 14));
    connect(password_, &QLineEdit::textChanged, this, [this] { ApplyMatchingRule(); });
    connect(modify_, &QPushButton::clicked, this, &COwnerPasswordDlg::OnModify);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Checked once more at the click: the device or its password may have changed since the
        // last keystroke, and the button's state would then be stale.
        ApplyMatchingRule();
        if (ok_->isEnabled()) accept();
    });
    // Sets OK for the still empty edit, which has sent no textChanged yet.
    ApplyMatchingRule();
}

QString COwnerPasswordDlg::GetOwnerName() const { return name_->text(); }

std::string COwnerPasswordDlg::GetPassword() const {
    return password_->text().toLatin1().toStdString();
}

void COwnerPasswordDlg::ShowName() {
    // Without a name from the port the label keeps its last text, so a device that has left does
    // not blank it.
    if (const std::optional<std::string> name = owners_.OwnerName(device_.Get(), block_))
        name_->setText(QString::fromLatin1(*name));
}

void COwnerPasswordDlg::ApplyMatchingRule() {
    ok_->setEnabled(owners_.IsOwnerPassword(device_.Get(), block_, GetPassword()));
}

void COwnerPasswordDlg::OnModify() {
    // With the device gone no dialog opens, but the name and OK are still brought up to date
    // below.
    if (CDevice* device = device_.Get()) {
        CModifyPasswordDlg dialog(owners_, device, block_, this);
        dialog.exec();
    }
    ShowName();
    ApplyMatchingRule();
}
