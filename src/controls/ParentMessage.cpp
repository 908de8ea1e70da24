/*
 * Posts to a control's direct parent through dynamic_cast, which yields null for a missing parent
 * too.
 */
#include "controls/ParentMessage.h"

#include <QWidget>

bool PostToParent(const QWidget& control, std::uint32_t message, WParam wParam, LParam lParam) {
    auto* target = dynamic_cast<MessageTarget*>(control.parentWidget());
    if (target == nullptr) return false;
    target->Post(message, wParam, lParam);
    return true;
}
