/*
 * Edits the rights words of a device's presets and runs clear, backup and restore on that same
 * device. Fill copies the preset flags into words_, and the list rows point into that storage, so
 * edits stay in the dialog until ApplyToDevice writes them back. Apply merely closes the dialog as
 * accepted; the caller then calls ApplyToDevice, while Backup calls it by itself. The device is
 * held as a reference and looked up again after each modal question, since it may go away
 * meanwhile.
 */
#include "app/DeviceOwnerDialog.h"

#include <QPushButton>

#include "app/PresetRightsList.h"
#include "app/kit/LostDevice.h"
#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/DeviceHold.h"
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
    // The three buttons start at 7, 61 and 115, each 50 wide, so the last one ends at 165, clear
    // of Cancel at 179.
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

    // The device is fixed here: selecting another one later does not redirect the dialog's
    // actions.
    device_ = CDeviceRef::Active(system_);
    Fill();
}

void CDeviceOwnerDialog::Fill() {
    // The rows go first, because they hold pointers into words_. If the device is gone, both stay
    // empty.
    list_->clear();
    words_.clear();
    CDevice* device = device_.Get();
    if (device == nullptr) return;
    const int count = static_cast<int>(device->GetPresetCount());
    // The list points into the words: their storage is fixed before the first row.
    words_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CPreset* preset = device->GetPresetEntry(i);
        // A missing entry gets no row but keeps its place in words_, so the index there is still
        // the preset number less one. If entry 3 is missing, entry 4 becomes row 3, yet it is
        // labelled P05 and uses words_[4].
        if (preset == nullptr) continue;
        const PresetInfo info = preset->Snapshot();
        words_[static_cast<std::size_t>(i)] = info.flags;
        list_->AddPreset(list_->topLevelItemCount(), QString::asprintf("P%02d", i + 1),
                         info.IsUsed() ? QString::fromLatin1(info.name) : QString(),
                         &words_[static_cast<std::size_t>(i)]);
    }
}

void CDeviceOwnerDialog::ApplyToDevice() {
    CDevice* device = device_.Get();
    if (device == nullptr) return;
    // All flags are set first, then the directory is written once for the whole set.
    IgnoreLostDevice(WorkDevice(system_, device), "writing the preset rights", [&] {
        for (std::size_t i = 0; i < words_.size(); ++i) {
            if (CPreset* preset = device->GetPresetEntry(static_cast<int>(i)))
                preset->SetFlags(words_[i]);
        }
        device->WritePresetDirectory();
    });
}

void CDeviceOwnerDialog::OnClearAll() {
    if (device_.Get() == nullptr) return;
    if (system_->GetUi().MessageBox(ASK_CLEAR_ALL, MessageButtons::YesNo, MessageIcon::Question) !=
        MessageResult::Yes) {
        return;
    }
    // The question was modal: the device is looked up again.
    if (CDevice* device = device_.Get()) {
        // Keeps the device in place while the two steps below work through the pointer.
        const CDeviceHold hold(device);
        IgnoreLostDevice(WorkDevice(system_, device), "clearing every preset", [&] {
            device->ClearAllPresets();
            device->RecallFactoryDefault();
        });
    }
    // Reads the flags and names anew, as the old words describe presets from before the clearing.
    // Rights edited but not applied are dropped here.
    Fill();
    list_->viewport()->update();
}

void CDeviceOwnerDialog::OnRestore() {
    if (device_.Get() != nullptr &&
        system_->GetUi().MessageBox(ASK_RESTORE, MessageButtons::YesNo, MessageIcon::Question) ==
            MessageResult::Yes) {
        if (CDevice* device = device_.Get()) {
            // Its progress dialog is modal: the device stays until the restore is done.
            const CDeviceHold hold(device);
            // A restore that reaches the end recalls preset 1 itself, muted; one cancelled
            // or refused leaves the outputs as they are.
            IgnoreLostDevice(WorkDevice(system_, device), "restoring the presets",
                             [&] { device->LoadAllFromDisk(); });
        }
    }
    // Closing as rejected keeps the caller from running ApplyToDevice, which would write the words
    // read before the restore over the restored rights.
    reject();
}

void CDeviceOwnerDialog::OnBackup() {
    // The edited rights are written first so that the backup includes them. They are then on the
    // device, and a later Cancel does not take them back.
    ApplyToDevice();
    // Looked up only after the write, during which the device may have been lost.
    CDevice* device = device_.Get();
    if (device == nullptr) return;
    const CDeviceHold hold(device);
    IgnoreLostDevice(WorkDevice(system_, device), "backing up the presets",
                     [&] { device->StoreAllToDisk(); });
}
