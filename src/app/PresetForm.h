#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/SystemClientForm.h"
#include "bus/NotifyTarget.h"

class CDevice;
class CPreset;
class QDialog;
class QPushButton;
class QTreeWidget;

// The preset list of the active device in the "Device Presets" floater: recall, store, name,
// clear, save and load presets, each button allowed or refused by the selected preset's
// permission bits. GUI thread only.
class CPresetForm : public CSystemClientForm {
  public:
    // The buttons in the order they are made.
    enum ButtonIndex {
        STORE_ALL_TO_DISK,   // 1273
        LOAD_ALL_FROM_DISK,  // 1274
        STORE_TO_DISK,       // 1271
        RECALL_FROM_DISK,    // 1272
        CLEAR,               // 1068
        CLEAR_ALL,           // 1069
        STORE,               // 1067
        RECALL,              // 1066
        BUTTONS
    };
    static constexpr const char* RECALL_QUESTION = "Are you sure you want to recall this preset?";
    static constexpr const char* OVERWRITE_QUESTION =
        "Are you sure you want to overwrite this preset location?";
    static constexpr const char* CLEAR_QUESTION = "Are you sure you want to clear this preset?";
    static constexpr const char* CLEAR_ALL_QUESTION = "Are you sure you want to clear ALL presets?";
    static constexpr const char* LOAD_ALL_QUESTION =
        "Are you sure you want to overwrite ALL presets?";

    // Runs a modal dialog and returns its result; tests answer for the user here.
    using DialogRunner = std::function<int(QDialog& dialog)>;

    explicit CPresetForm(QWidget* parent = nullptr);
    ~CPresetForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;

    void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

    // Whether each of the five buttons that act on the selected row is enabled for a preset's
    // flags (used bit and permission bits), in button order from STORE_TO_DISK to RECALL
    // without CLEAR_ALL.
    struct RowRights {
        bool storeToDisk, recallFromDisk, clear, store, recall;
        bool operator==(const RowRights&) const = default;
    };
    static RowRights RightsOf(std::uint16_t flags);
    // "name  dd/mm/yyyy - hh:mm:ss" of a used preset, empty for another.
    static QString DescriptionOf(const CPreset& preset);

    QTreeWidget* List() const { return list_; }
    QPushButton* Button(ButtonIndex index) const {
        return buttons_.at(static_cast<std::size_t>(index));
    }
    // The selected row (0-based), none without a selection.
    std::optional<int> SelectedRow() const;
    void SelectRow(int row);

    // The button actions.
    void OnRecall();
    void OnStore();
    void OnClear();
    void OnClearAll();
    void OnStoreToDisk();
    void OnRecallFromDisk();
    void OnStoreAllToDisk();
    void OnLoadAllFromDisk();

  private:
    void Fill();
    void Refresh();
    void SetRowButtons();
    void DisableRowButtons();
    void ShowWholeDeviceButtons();
    // The shown device when it is still the active one; null otherwise.
    CDevice* Device() const;
    int CurrentPresetIndex() const;
    // 0 for none, else the three-button dialog's choice; mute is offered off the equaliser.
    int AskRecall(const char* prompt);
    bool AskYesNo(const char* question);
    void Beep();

    std::array<QPushButton*, BUTTONS> buttons_{};
    const CDevice* device_ = nullptr;  // compared only, never followed: looked up anew
    QTreeWidget* list_ = nullptr;      // control 1120
    CNotifyTarget target_;
    bool registered_ = false;
    DialogRunner runDialog_;
    std::function<void()> beep_;
};
