#include "pages_xover/StripEdits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "controls/SystemColors.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/TextContrast.h"

namespace {
constexpr ColorRef RED = 0x0000FF;
constexpr ColorRef DARK_RED = 0x000078;

// Ends an edit as the user leaves it. It watches the edit's keys, and while the edit has the
// focus the mouse presses of the whole program. GUI thread only; a child of the edit.
class StripEditEnd : public QObject {
  public:
    explicit StripEditEnd(QLineEdit& edit) : QObject(&edit), edit_(edit) {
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

void ConfigureStripEdit(QLineEdit& edit) {
    edit.setFrame(false);
    edit.setTextMargins(0, 0, 0, 0);
    edit.setContentsMargins(0, 0, 0, 0);
    new StripEditEnd(edit);
}

void ShowStripEditSelected(QLineEdit& edit, bool selected) {
    QPalette palette = edit.palette();
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette);
    const QColor base = selected ? ToQColor(DARK_RED) : face;
    const QColor text = ReadableTextColor(base, selected ? ToQColor(RED) : QColor(Qt::black));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Base, base);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    edit.setPalette(palette);
}

void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const QColor shadow = GetSystemColor(SystemColor::ButtonShadow, palette);
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, palette);
    const QColor light = GetSystemColor(SystemColor::ButtonHighlight, palette);
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette);
    const auto edge = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    edge(rect, shadow, light);
    edge(rect.adjusted(1, 1, -1, -1), dark, face);
}
