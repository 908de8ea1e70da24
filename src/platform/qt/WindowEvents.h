#pragma once

#include <chrono>

class QWidget;

// For the GUI thread while it waits outside the event loop: the window system's events
// (exposure, painting, moves) are handled, the user's input waits until the loop runs again.

// Handles what is pending now.
void ProcessWindowEvents();

// Shows the window and handles window events until the window system has put it on screen, or
// until the limit (a window manager may never map it, and the caller goes on regardless).
// True when it is on screen.
bool ShowOnScreen(QWidget& window, std::chrono::milliseconds limit = std::chrono::seconds(2));
