#pragma once

#include "app/PasswordEntryDlg.h"

class QCloseEvent;
class QKeyEvent;

// "Password Unlock Screen": the lock screen. It ends only through "Unlock", which is enabled
// while the typed text matches the password; Escape and the window's close request are
// ignored.
class CUnlockDlg : public CPasswordEntryDlg {
  public:
    static constexpr int ID_PASSWORD = 1128;

    explicit CUnlockDlg(CUiPassword expected, QWidget* parent = nullptr);

    // Escape and every other way to cancel leave the screen locked.
    void reject() override {}

  protected:
    void closeEvent(QCloseEvent* event) override;
};
