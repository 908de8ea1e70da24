/*
 * Draws one-pixel frames as four fills and arrow buttons as such a frame with a triangle in it.
 * Swapping the frame's two colours is what makes a button look pressed. The triangle's outline
 * comes from the painter's current pen.
 */
#include "controls/ControlPaint.h"

#include <QPainter>
#include <QPolygon>

void DrawFrame(QPainter& painter, const PixelRect& r, const QColor& topLeft,
               const QColor& bottomRight) {
    painter.fillRect(QRect(r.left, r.top, r.Width(), 1), topLeft);
    painter.fillRect(QRect(r.left, r.top, 1, r.Height()), topLeft);
    // Drawn second, the bottom and right edges also take the corner pixels at the bottom left and
    // top right.
    painter.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), bottomRight);
    painter.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), bottomRight);
}

void DrawArrowButton(QPainter& painter, const PixelRect& box, const PixelRect& arrow, bool pressed,
                     bool up, const QColor& light, const QColor& dark) {
    DrawFrame(painter, box, pressed ? dark : light, pressed ? light : dark);
    const int centre = arrow.left + (arrow.right - arrow.left) / 2;
    QPolygon triangle;
    if (up) {
        triangle << QPoint(arrow.left, arrow.bottom) << QPoint(centre, arrow.top)
                 << QPoint(arrow.right, arrow.bottom);
    } else {
        triangle << QPoint(arrow.left, arrow.top) << QPoint(arrow.right, arrow.top)
                 << QPoint(centre, arrow.bottom);
    }
    painter.drawPolygon(triangle);
}
