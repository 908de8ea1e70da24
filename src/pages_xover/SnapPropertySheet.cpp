#include "pages_xover/SnapPropertySheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

namespace {
// A shortcut of `window` itself (not of a window inside it) for the key, enabled.
QShortcut* ShortcutFor(const QWidget& window, const QKeySequence& key) {
    for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        if (!shortcut->isEnabled()) continue;
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        if (owner == nullptr || owner->window() != &window) continue;
        for (const QKeySequence& sequence : shortcut->keys()) {
            if (sequence.matches(key) == QKeySequence::ExactMatch) return shortcut;
        }
    }
    return nullptr;
}
}  // namespace

CSnapPropertySheet::CSnapPropertySheet(QWidget* parent) : QTabWidget(parent) {
    // Key presses reach the focus widget directly; the sheet sees those inside it here.
    qApp->installEventFilter(this);
}

CSnapPropertySheet::~CSnapPropertySheet() { qApp->removeEventFilter(this); }

bool CSnapPropertySheet::PreTranslateMessage(const QKeyEvent& key) {
    const QKeySequence sequence(key.keyCombination());
    // The sheet's frame, then each owner's frame, innermost first.
    for (QWidget* frame = window(); frame != nullptr;
         frame = frame->parentWidget() ? frame->parentWidget()->window() : nullptr) {
        if (frame == this) break;
        if (QShortcut* shortcut = ShortcutFor(*frame, sequence)) {
            emit shortcut->activated();
            return true;
        }
    }
    return false;
}

bool CSnapPropertySheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A key that goes on to the parents of its widget comes by again: no window took it then
    // either.
    if (widget == nullptr || !isAncestorOf(widget)) return false;
    return PreTranslateMessage(*static_cast<QKeyEvent*>(event));
}
