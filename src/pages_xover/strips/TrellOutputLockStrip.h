#pragma once

#include <QWidget>
#include <array>

#include "pages_xover/PresetOwnerState.h"

class CIconToggleButton;
class CStateButton;
class QLineEdit;

// The locks of one output in the preset-owner dialog: "Delay", "Align", "Hp", "Lp", "Shelv",
// "Par", "Gain", "+", "Lim", "Mute", "AES" on the second output of each pair, the output's
// number button (locked when every other lock of the strip is), the name "lock" toggle and
// the name shown disabled. A click toggles the lock in the dialog's state, repaints and
// reports to the dialog, which spreads it along the links. GUI thread only.
class CTrellOutputLockStrip : public QWidget {
  public:
    static constexpr int FIRST_PLACEHOLDER = 1238;  // 1238 to 1245: outputs 1 to 8
    static constexpr int WIDTH = 620;
    static constexpr int HEIGHT = 28;

    CTrellOutputLockStrip(int output, CPresetOwnerState& state, QWidget* parent);

    void Refresh();
    void OnBlockClicked(CPresetOwnerState::OutputBlock block);
    void SetChannelName(const QString& name);

    // Null for "AES" on an output without it.
    CStateButton* Button(CPresetOwnerState::OutputBlock block) const;
    CStateButton* NumberButton() const { return number_; }
    CIconToggleButton* LockToggle() const { return lock_; }
    int Output() const { return output_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr std::size_t BLOCKS = 11;

    int output_;
    CPresetOwnerState& state_;
    std::array<CStateButton*, BLOCKS> buttons_{};
    CStateButton* number_;
    CIconToggleButton* lock_;
    QLineEdit* name_;
};
