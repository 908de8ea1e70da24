#pragma once

#include <QDialog>
#include <QString>

#include "app/UiPassword.h"

class QLineEdit;
class QPushButton;

// What the lock, unlock and guest-mode dialogs share: one password edit that echoes as a
// password, and an OK button that is enabled exactly while the typed text matches the
// expected password, checked on every change of the edit. GUI thread only.
class CPasswordEntryDlg : public QDialog {
  public:
    QLineEdit* PasswordEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

  protected:
    // The edit and the button are made here; the dialog places them.
    CPasswordEntryDlg(CUiPassword expected, int editId, QWidget* parent);

    // Enables OK while the typed text matches.
    void ApplyMatchingRule();

    QLineEdit* edit_;
    QPushButton* ok_;

  private:
    CUiPassword expected_;
};
