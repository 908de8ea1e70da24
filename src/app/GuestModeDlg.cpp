/*
 * Lays out the guest-mode dialog on top of the password dialog, which takes the expected password
 * and supplies the edit field and the OK button. This class places and relabels those two and adds
 * a check box and a Cancel button.
 */
#include "app/GuestModeDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "platform/qt/DialogUnits.h"

CGuestModeDlg::CGuestModeDlg(CUiPassword expected, QWidget* parent)
    : CPasswordEntryDlg(std::move(expected), ID_PASSWORD, parent),
      compressor_(new QCheckBox("Compressor access", this)) {
    setWindowTitle("Guest Mode");
    setFixedSize(DialogRect(0, 0, 186, 80).size());
    auto* label = new QLabel("Enter Password :", this);
    // Positions are in dialog units, which DialogRect converts to pixels.
    label->setGeometry(DialogRect(7, 12, 60, 8));
    edit_->setGeometry(DialogRect(68, 10, 110, 12));
    compressor_->setObjectName(QString::number(ID_COMPRESSOR_ACCESS));
    compressor_->setGeometry(DialogRect(68, 30, 110, 10));
    ok_->setText("Guest Mode");
    ok_->setGeometry(DialogRect(40, 54, 50, 14));
    ok_->setEnabled(false);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(DialogRect(96, 54, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the check box itself, so call it while the dialog still exists.
bool CGuestModeDlg::GetCompressorAccess() const { return compressor_->isChecked(); }
