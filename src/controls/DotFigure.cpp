/*
 * Draws a dot in a rectangle from x - 2 up to but excluding x + 3, which repaint requests share.
 */
#include "controls/DotFigure.h"

#include <QWidget>

#include "controls/PixelPaint.h"

CDotFigure::CDotFigure(int x, int y, ColorRef color)
    : point_(x, y), color_(color), rect_{x - 2, y - 2, x + 3, y + 3} {}

void CDotFigure::Invalidate(QWidget& window) const { window.update(rect_.ToQRect()); }

void CDotFigure::Draw(QPainter& painter) const {
    DrawPixelEllipse(painter, rect_, Qt::black, ToQColor(color_));
}
