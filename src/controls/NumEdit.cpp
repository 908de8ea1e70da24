/*
 * A numeric line edit that filters keys in two stages: NumEditAccepts judges the character before
 * it is inserted, and the range is checked on the resulting value afterwards. Until SetRange is
 * called both limits are 0, so only a value of 0 passes.
 */
#include "controls/NumEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include "controls/ControlMessages.h"
#include "controls/ValueBoxMath.h"
#include "platform/qt/ParentMessage.h"

CNumEdit::CNumEdit(QWidget* parent) : QLineEdit(parent), beep_([] { QApplication::beep(); }) {}

void CNumEdit::SetValue(double value) {
    // Cursor and selection are read first because setText clears the selection and moves the
    // cursor to the end.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    setText(QString::fromStdString(FormatValue(format_, value)));
    if (end > start) {
        setSelection(start, end - start);
    } else {
        setCursorPosition(start);
    }
}

double CNumEdit::GetValue() const { return NumEditValue(text().toStdString()); }

void CNumEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    char32_t ch = 0;
    if (!typed.isEmpty()) {
        ch = typed.toUcs4().value(0);
    } else if (event->key() == Qt::Key_Backspace) {
        ch = 8;
    } else {
        // Keys that type nothing (arrows, Delete) only move or cut; they are not checked.
        return QLineEdit::keyPressEvent(event);
    }
    // Kept so that the edit can be taken back once the new value is known.
    const QString before = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    const std::string beforeText = before.toStdString();
    if (!NumEditAccepts(beforeText, start, end, ch)) {
        if (beep_) beep_();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    const double value = GetValue();
    // The message carries only the control id; the receiver reads the value with GetValue. A value
    // that is not a number fails both comparisons and is undone, which leaves the cursor at the
    // end.
    if (value >= minimum_ && value <= maximum_) {
        SendToParent(*this, UWM_NUMEDIT_CHANGED, static_cast<WParam>(controlId_), 0);
    } else {
        setText(before);
    }
}
