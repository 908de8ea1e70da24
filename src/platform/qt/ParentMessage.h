#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/qt/MessageWindow.h"

class QWidget;

// The one way a control reaches the window that holds it: its parent widget, which must be a
// message window of any widget class (MessageWindow<QWidget>, MessageWindow<QFrame>, ...).
//
// A parent that takes no messages is a fault of the wiring, never a state to carry on from:
// both throw NoMessageParent rather than drop the message. GUI thread only.
class NoMessageParent : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Handled by the parent at once; returns the handler's result.
LResult SendToParent(const QWidget& control, std::uint32_t message, WParam wParam, LParam lParam);
// Queued for the parent, which handles it after the current event.
void PostToParent(const QWidget& control, std::uint32_t message, WParam wParam, LParam lParam);
