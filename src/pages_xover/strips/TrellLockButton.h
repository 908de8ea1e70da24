#pragma once

#include "controls/StateButton.h"

// The faces of a lock button of the preset-owner dialog: green while unlocked, red while
// locked. The state stays set so that the face is always filled.
inline constexpr ColorRef LOCK_UNLOCKED_COLOR = 0x00C000;
inline constexpr ColorRef LOCK_LOCKED_COLOR = 0x0000E0;

inline void ShowLock(CStateButton& button, bool locked) {
    button.SetFirstColor(LOCK_UNLOCKED_COLOR);
    button.SetSecondColor(LOCK_LOCKED_COLOR);
    button.SetState(1);
    button.SetColorChoice(locked ? 1 : 0);
    button.update();
}

inline bool IsLockShown(const CStateButton& button) { return button.ColorChoice() != 0; }
