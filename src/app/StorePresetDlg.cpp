/*
 * Builds a small fixed-size dialog around one name field and two buttons that end it through
 * accept or reject. It stores no preset itself; the entered text is read through GetName.
 */
#include "app/StorePresetDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bus/Device.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Latin1Validator.h"

CStorePresetDlg::CStorePresetDlg(const CDevice& device, int index, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Device Preset Store");
    setFixedSize(DialogUnitsToPixelsX(186), DialogUnitsToPixelsY(50));
    auto* label = new QLabel("Name :", this);
    label->setGeometry(DialogRect(7, 9, 24, 8));
    edit_ = new QLineEdit(this);
    edit_->setGeometry(DialogRect(34, 7, 145, 12));
    edit_->setMaxLength(NAME_CHARACTERS);
    Latin1Validator::Install(edit_);
    // Set after the length limit, so a proposal longer than 16 characters is cut to fit.
    edit_->setText(ProposedName(device, index));
    // With the proposal selected, the first key typed replaces it.
    edit_->selectAll();
    store_ = new QPushButton("Store Preset", this);
    store_->setGeometry(DialogRect(34, 28, 70, 14));
    store_->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(DialogRect(109, 28, 70, 14));
    connect(store_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CStorePresetDlg::GetName() const { return edit_->text(); }

QString CStorePresetDlg::ProposedName(const CDevice& device, int index) {
    if (const CPreset* preset = device.GetPresetEntry(index); preset && preset->IsUsed()) {
        const std::string name = preset->GetName();  // 8-bit text, byte for byte
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    // The width of 2 is a minimum: index 4 gives "Preset-05", index 99 gives "Preset-100".
    return QStringLiteral("Preset-%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}
