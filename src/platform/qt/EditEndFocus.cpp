#include "platform/qt/EditEndFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Watches the edit's keys, and while the edit has the focus the mouse presses of the whole
// program. A child of the edit.
class EditEnd : public QObject {
  public:
    explicit EditEnd(QLineEdit& edit) : QObject(&edit), edit_(edit) {
        edit.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn:
                if (watched == &edit_) qApp->installEventFilter(this);
                return false;
            case QEvent::FocusOut:
                if (watched == &edit_) qApp->removeEventFilter(this);
                return false;
            case QEvent::KeyPress:
                if (watched != &edit_) return false;
                switch (static_cast<QKeyEvent*>(event)->key()) {
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                    case Qt::Key_Escape:
                        End();
                        return true;
                    default:
                        return false;
                }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (IsElsewhere(watched)) End();
                return false;
            default:
                return false;
        }
    }

  private:
    // A press outside the edit; the edit's own context menu is part of the edit.
    bool IsElsewhere(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget == &edit_ || edit_.isAncestorOf(widget)) return false;
        return widget->window()->windowType() != Qt::Popup;
    }
    void End() {
        if (!edit_.hasFocus()) return;
        // The window keeps the focus itself, also when it is activated again; a window left
        // without a focus widget would give it to the first edit of its page.
        edit_.window()->setFocus(Qt::OtherFocusReason);
    }

    QLineEdit& edit_;
};
}  // namespace

void EndEditOnLeave(QLineEdit& edit) { new EditEnd(edit); }
