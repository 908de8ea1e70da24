#pragma once

#include <cstdint>

#include "platform/MessageTarget.h"

class QWidget;

// Posts a private message to the window that holds `control`: its parent widget, when that
// takes messages (a MessageWindow). Returns false, posting nothing, when it does not.
bool PostToParent(const QWidget& control, std::uint32_t message, WParam wParam, LParam lParam);
