/*
 * Builds a masked password edit and an OK button for derived dialogs, and ties the button to the
 * match with the expected password.
 */
#include "app/PasswordEntryDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <utility>

CPasswordEntryDlg::CPasswordEntryDlg(CUiPassword expected, int editId, QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(this)),
      ok_(new QPushButton(this)),
      expected_(std::move(expected)) {
    edit_->setObjectName(QString::number(editId));
    edit_->setEchoMode(QLineEdit::Password);
    ok_->setObjectName("1");
    ok_->setDefault(true);
    connect(edit_, &QLineEdit::textChanged, this, [this] { ApplyMatchingRule(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Enter reaches the default button even while it is disabled on some styles.
        if (ok_->isEnabled()) accept();
    });
}

void CPasswordEntryDlg::ApplyMatchingRule() {
    // The typed text is compared as UTF-8, which is what toStdString yields, so the expected
    // password must match in that encoding.
    ok_->setEnabled(expected_.Matches(edit_->text().toStdString()));
}
