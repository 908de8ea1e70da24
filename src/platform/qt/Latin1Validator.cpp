/*
 * Refuses edits that would bring a character above 0xFF into a line edit, with a beep and a
 * tooltip at the edit.
 */
#include "platform/qt/Latin1Validator.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>
#include <algorithm>

// The edit is also the validator's parent and deletes it; setValidator takes no ownership.
Latin1Validator::Latin1Validator(QLineEdit* edit) : QValidator(edit), edit_(edit) {}

bool Latin1Validator::IsLatin1(const QString& text) {
    // Empty text passes. A character stored as a surrogate pair fails, since both halves lie above
    // 0xFF.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QValidator::State Latin1Validator::validate(QString& input, int& /*pos*/) const {
    if (IsLatin1(input)) return Acceptable;
    // Refused where it was typed: the edit keeps its text.
    QApplication::beep();
    QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), REFUSED, edit_);
    return Invalid;
}

void Latin1Validator::Install(QLineEdit* edit) { edit->setValidator(new Latin1Validator(edit)); }
