/*
 * Paints the button through the shared owner-drawn routine, passing a fill colour only while the
 * state is nonzero; otherwise the optional stays empty.
 */
#include "controls/StateButton.h"

#include <QPainter>

#include "controls/OwnerDrawnButton.h"

CStateButton::CStateButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void CStateButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    std::optional<QColor> fill;
    if (state_ != 0) fill = ToQColor(colorChoice_ != 0 ? secondColor_ : firstColor_);
    DrawOwnerDrawnButton(painter, *this, fill);
}
