#pragma once

#include <QDialog>
#include <QString>

class CDevice;
class QLineEdit;
class QPushButton;

// "Device Preset Store": asks for the name under which a preset is stored. The name starts as
// the preset's own when it is used, else "Preset-" and the two-digit preset number. GUI thread
// only.
class CStorePresetDlg : public QDialog {
  public:
    static constexpr int NAME_CHARACTERS = 16;
    static constexpr int NAME_EDIT = 1121;

    // `index` is 0-based.
    CStorePresetDlg(const CDevice& device, int index, QWidget* parent = nullptr);

    // The name as entered.
    QString GetName() const;
    QLineEdit* NameEdit() const { return edit_; }
    QPushButton* StoreButton() const { return store_; }

    // The proposal for preset `index` (0-based) of the device.
    static QString ProposedName(const CDevice& device, int index);

  private:
    QLineEdit* edit_ = nullptr;
    QPushButton* store_ = nullptr;
};
