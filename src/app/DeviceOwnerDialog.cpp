#include "app/DeviceOwnerDialog.h"

#include <QPushButton>

#include "app/PresetRightsList.h"
#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "platform/UiServices.h"
#include "platform/qt/DialogUnits.h"

CDeviceOwnerDialog::CDeviceOwnerDialog(CSystem* system, QWidget* parent)
    : QDialog(parent), system_(system), list_(new CPresetRightsList(this)) {
    setWindowTitle("Device Owner");
    setFixedSize(DialogRect(0, 0, 290, 250).size());
    list_->setGeometry(DialogRect(7, 7, 276, 212));
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    list_->setPalette(palette);
    struct Button {
        const char* caption;
        int id;
        void (CDeviceOwnerDialog::*action)();
    };
    int x = 7;
    for (const Button& b : {Button{"Clear All", ID_CLEAR_ALL, &CDeviceOwnerDialog::OnClearAll},
                            Button{"Backup", ID_BACKUP, &CDeviceOwnerDialog::OnBackup},
                            Button{"Restore", ID_RESTORE, &CDeviceOwnerDialog::OnRestore}}) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(DialogRect(x, 228, 50, 14));
        connect(button, &QPushButton::clicked, this, b.action);
        x += 54;
    }
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(DialogRect(179, 228, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* apply = new QPushButton("Apply", this);
    apply->setObjectName("1");
    apply->setGeometry(DialogRect(233, 228, 50, 14));
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);

    if (system_ != nullptr) {
        const std::uint16_t active = system_->GetActiveDevice(nullptr);
        if (active < MAX_DEVICES) device_ = system_->GetSlot(active);
    }
    Fill();
}

bool CDeviceOwnerDialog::DeviceIsThere() const {
    if (device_ == nullptr || system_ == nullptr) return false;
    for (int i = 0; i < MAX_DEVICES; ++i) {
        if (system_->GetSlot(i) == device_) return true;
    }
    return false;
}

void CDeviceOwnerDialog::Fill() {
    list_->clear();
    words_.clear();
    if (!DeviceIsThere()) return;
    const int count = static_cast<int>(device_->GetPresetCount());
    // The list points into the words: their storage is fixed before the first row.
    words_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CPreset* preset = device_->GetPresetEntry(i);
        if (preset == nullptr) continue;
        const PresetInfo info = preset->Snapshot();
        words_[static_cast<std::size_t>(i)] = info.flags;
        list_->AddPreset(list_->topLevelItemCount(), QString::asprintf("P%02d", i + 1),
                         info.IsUsed() ? QString::fromLatin1(info.name) : QString(),
                         &words_[static_cast<std::size_t>(i)]);
    }
}

void CDeviceOwnerDialog::ApplyToDevice() {
    if (!DeviceIsThere()) return;
    try {
        for (std::size_t i = 0; i < words_.size(); ++i) {
            if (CPreset* preset = device_->GetPresetEntry(static_cast<int>(i)))
                preset->SetFlags(words_[i]);
        }
        device_->WritePresetDirectory();
    } catch (...) {
    }
}

void CDeviceOwnerDialog::OnClearAll() {
    if (!DeviceIsThere()) return;
    if (system_->GetUi().MessageBox(ASK_CLEAR_ALL, MessageButtons::YesNo, MessageIcon::Question) !=
        MessageResult::Yes) {
        return;
    }
    try {
        device_->ClearAllPresets();
        device_->RecallFactoryDefault();
    } catch (...) {
    }
    Fill();
    list_->viewport()->update();
}

void CDeviceOwnerDialog::OnRestore() {
    if (DeviceIsThere() &&
        system_->GetUi().MessageBox(ASK_RESTORE, MessageButtons::YesNo, MessageIcon::Question) ==
            MessageResult::Yes) {
        try {
            device_->LoadAllFromDisk();
            device_->RecallFactoryDefault();
        } catch (...) {
        }
    }
    reject();
}

void CDeviceOwnerDialog::OnBackup() {
    ApplyToDevice();
    if (!DeviceIsThere()) return;
    try {
        device_->StoreAllToDisk();
    } catch (...) {
    }
}
