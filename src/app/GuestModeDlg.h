#pragma once

#include "app/PasswordEntryDlg.h"

class QCheckBox;

// "Guest Mode": the password and whether the guest may reach the compressor. "Guest Mode"
// starts disabled and, from the first edit on, is enabled while the password matches.
class CGuestModeDlg : public CPasswordEntryDlg {
  public:
    static constexpr int ID_PASSWORD = 1131;
    static constexpr int ID_COMPRESSOR_ACCESS = 1037;

    explicit CGuestModeDlg(CUiPassword expected, QWidget* parent = nullptr);

    bool GetCompressorAccess() const;
    QCheckBox* CompressorAccessBox() const { return compressor_; }

  private:
    QCheckBox* compressor_;
};
