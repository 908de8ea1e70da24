/*
 * Emits RightClicked for a right press while reports are on, then hands the press, whichever
 * button it was, to CStateButton.
 */
#include "controls/TrellRClickButton.h"

#include <QMouseEvent>

CTrellRClickButton::CTrellRClickButton(const QString& text, QWidget* parent)
    : CStateButton(text, parent) {}

void CTrellRClickButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && rightClick_ != 0) {
        emit RightClicked(controlId_, event->globalPosition().toPoint());
    }
    CStateButton::mousePressEvent(event);
}
