#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "app/DeviceRef.h"

class CDevice;
class CPresetRightsList;
class CSystem;

// "Device Owner": the rights of every preset of the active device, edited on a copy of the
// permission words, with "Clear All", "Backup" and "Restore" acting on the device at once.
// "Apply" closes with OK; the caller then hands the words to the presets (ApplyToDevice).
// The device is the one active when the dialog was made, looked up anew on every use.
// GUI thread only.
class CDeviceOwnerDialog : public QDialog {
  public:
    static constexpr int ID_CLEAR_ALL = 1069;
    static constexpr int ID_RESTORE = 1070;
    static constexpr int ID_BACKUP = 1071;
    static constexpr const char* ASK_CLEAR_ALL = "Are you sure you want to clear ALL presets?";
    static constexpr const char* ASK_RESTORE = "Are you sure you want to restore the device?";

    CDeviceOwnerDialog(CSystem* system, QWidget* parent = nullptr);

    // Each preset's flags from its word, then the directory written to the device.
    void ApplyToDevice();
    void OnClearAll();
    void OnRestore();
    void OnBackup();

    CPresetRightsList* List() const { return list_; }
    CDevice* GetDevice() const { return device_.Get(); }
    const std::vector<std::uint16_t>& PermissionWords() const { return words_; }

  private:
    void Fill();

    CSystem* system_;
    CDeviceRef device_;
    CPresetRightsList* list_;
    std::vector<std::uint16_t> words_;
};
