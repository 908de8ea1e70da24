#pragma once

#include "app/PasswordEntryDlg.h"

// "Password": asks for the user-interface password before the screen is locked or guest mode
// is left; OK carries the caller's caption and is enabled while the password matches, from
// the start (so an empty password confirms at once).
class CLockDlg : public CPasswordEntryDlg {
  public:
    static constexpr int ID_PASSWORD = 1131;

    CLockDlg(CUiPassword expected, const QString& okCaption, QWidget* parent = nullptr);
};
