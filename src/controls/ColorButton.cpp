/*
 * Paints a push button through the shared owner-drawn routine, passing the common highlight colour
 * while the checked flag is set and no colour otherwise.
 */
#include "controls/ColorButton.h"

#include <QPainter>

#include "controls/OwnerDrawnButton.h"

ColorRef g_ButtonHighlightColor = 0x00FF00;

CColorButton::CColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void CColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawOwnerDrawnButton(painter, *this,
                         checked_ ? std::optional(ToQColor(g_ButtonHighlightColor)) : std::nullopt);
}
