#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/PresetOwnerState.h"
#include "platform/qt/MessageWindow.h"

class CIconToggleButton;
class CRouteSelector;
class CStateButton;
class CTrellDevice;
class CTrellInputLockStrip;
class CTrellOutputLockStrip;
class QLineEdit;

// "Preset Owner": the preset owner's locks of a crossover device in the manner of its block
// diagram: a lock strip per input and output, a channel button per input, locks for the
// channel names, the input selectors and seven device-wide settings. A lock set on a block
// spreads at once to the channels linked with it for that function. The dialog edits copies
// only; OK hands them to the caller's commit (which packs them with Fill... into the device),
// and the dialog closes only once that has succeeded. GUI thread only.
class CPresetOwnerDlg : public MessageWindow<QDialog> {
  public:
    static constexpr int ID_FIRST_INPUT_BUTTON = 100;  // "A" to "D": 100 to 103
    static constexpr int ID_LABEL_LOCK = 1288;
    static constexpr int ID_FIRST_NAME_LOCK = 1289;  // 1289 to 1292
    static constexpr int ID_SELECTOR_LOCK_AB = 1293;
    static constexpr int ID_SELECTOR_LOCK_CD = 1296;
    static constexpr int ID_FIRST_ROUTE_SELECTOR = 1262;
    static constexpr int ID_FIRST_NAME_EDIT = 1266;

    CPresetOwnerDlg(CTrellDevice* device, QWidget* parent = nullptr);

    static constexpr const char* NOT_WRITTEN =
        "The locks could not be written to the device; the old ones still hold.";

    // Run by OK; false keeps the dialog open (the commit says why). Without one OK closes.
    void SetCommit(std::function<bool()> commit) { commit_ = std::move(commit); }
    void accept() override;

    std::uint8_t FillGlobalLocks(std::uint8_t given) const { return state_.FillGlobalLocks(given); }
    CTrellOwnerLocks::InputRecord FillInputLocks(int input) const {
        return state_.FillInputLocks(input);
    }
    CTrellOwnerLocks::OutputRecord FillOutputLocks(int output) const {
        return state_.FillOutputLocks(output);
    }

    // A click on an input's channel button.
    void OnInputButton(int input);

    const CPresetOwnerState& State() const { return state_; }
    CTrellInputLockStrip* InputStrip(int input) const;
    CTrellOutputLockStrip* OutputStrip(int output) const;
    CStateButton* InputButton(int input) const;
    CIconToggleButton* NameLock(int input) const;
    CIconToggleButton* SelectorLock(int pair) const;
    CIconToggleButton* GlobalLockToggle(CPresetOwnerState::GlobalLock lock) const;

  protected:
    LResult OnMessage(const PostedMessage& message) override;

  private:
    CIconToggleButton* AddToggle(int id, int x, int y);
    void BuildInputs(const CTrellDevice& device);
    void BuildOutputs(const CTrellDevice& device);
    void BuildGlobals();
    // Every control shows the state anew.
    void Refresh();

    CPresetOwnerState state_;
    std::function<bool()> commit_;
    int inputCount_;
    int outputCount_;
    std::array<CTrellInputLockStrip*, CPresetOwnerState::INPUTS> inputs_{};
    std::array<CTrellOutputLockStrip*, CPresetOwnerState::OUTPUTS> outputs_{};
    std::array<CStateButton*, CPresetOwnerState::INPUTS> inputButtons_{};
    std::array<CIconToggleButton*, CPresetOwnerState::INPUTS> nameLocks_{};
    std::array<CIconToggleButton*, 2> selectorLocks_{};
    std::array<CIconToggleButton*, static_cast<std::size_t>(CPresetOwnerState::GlobalLock::Count)>
        globals_{};
};
