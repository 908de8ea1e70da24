#pragma once

class QLineEdit;

// Ends a one-line edit as the user leaves it: Enter, Escape or a mouse press anywhere outside
// it (its own context menu excepted) moves the keyboard focus to the edit's window, so that the
// keys that follow type nothing into it and send nothing to the device. The text stays as it is:
// every key has already gone to the device. GUI thread only.
void EndEditOnLeave(QLineEdit& edit);
