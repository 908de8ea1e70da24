#include "app/UnlockDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "platform/qt/DialogUnits.h"

CUnlockDlg::CUnlockDlg(CUiPassword expected, QWidget* parent)
    : CPasswordEntryDlg(std::move(expected), ID_PASSWORD, parent) {
    setWindowTitle("Password Unlock Screen");
    // No close box: the password is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(DialogRect(0, 0, 186, 70).size());
    auto* label = new QLabel("Enter password to unlock the screen", this);
    label->setGeometry(DialogRect(7, 8, 172, 8));
    edit_->setGeometry(DialogRect(7, 22, 172, 12));
    ok_->setText("Unlock");
    ok_->setGeometry(DialogRect(68, 46, 50, 14));
    ApplyMatchingRule();
}

void CUnlockDlg::closeEvent(QCloseEvent* event) {
    // accept() hides the dialog without a close event; any close request is the user's.
    event->ignore();
}
