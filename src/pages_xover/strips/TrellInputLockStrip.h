#pragma once

#include <QWidget>
#include <array>

#include "pages_xover/PresetOwnerState.h"

class CIconToggleButton;
class CStateButton;

// The locks of one input in the preset-owner dialog: "Delay", "EQ", "Par", "Shelv", "Gain",
// "Mute" (ids 1 to 6) and the routing "lock" toggle (id 7). A click toggles that lock in the
// dialog's state, repaints and reports to the dialog, which spreads it along the links.
// GUI thread only.
class CTrellInputLockStrip : public QWidget {
  public:
    static constexpr int FIRST_PLACEHOLDER = 1246;  // 1246 to 1249: inputs A to D
    static constexpr int LOCK_TOGGLE = 7;
    static constexpr int WIDTH = 330;
    static constexpr int HEIGHT = 30;

    CTrellInputLockStrip(int input, CPresetOwnerState& state, QWidget* parent);

    // Shows the state's locks of this input.
    void Refresh();
    void OnBlockClicked(CPresetOwnerState::InputBlock block);

    CStateButton* Button(CPresetOwnerState::InputBlock block) const;
    CIconToggleButton* LockToggle() const { return lock_; }
    int Input() const { return input_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int input_;
    CPresetOwnerState& state_;
    std::array<CStateButton*, 6> buttons_{};
    CIconToggleButton* lock_;
};
