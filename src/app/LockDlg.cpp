/*
 * Lays out the password prompt: the base class supplies the edit field, the OK button and the
 * expected password, and the constructor adds a label and a Cancel button that rejects the dialog.
 */
#include "app/LockDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "platform/qt/DialogUnits.h"

CLockDlg::CLockDlg(CUiPassword expected, const QString& okCaption, QWidget* parent)
    : CPasswordEntryDlg(std::move(expected), ID_PASSWORD, parent) {
    setWindowTitle("Password");
    const QRect size = DialogRect(0, 0, 186, 62);
    setFixedSize(size.size());
    auto* label = new QLabel("Enter Password :", this);
    label->setGeometry(DialogRect(7, 12, 60, 8));
    edit_->setGeometry(DialogRect(68, 10, 110, 12));
    ok_->setText(okCaption);
    ok_->setGeometry(DialogRect(40, 36, 50, 14));
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(DialogRect(96, 36, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Run once here so that OK has its proper state before the first keystroke.
    ApplyMatchingRule();
}
