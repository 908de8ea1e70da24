/*
 * Draws lines and ellipses without antialiasing, restoring the painter's state afterwards so that
 * the hint, pen and brush do not leak to the caller.
 */
#include "controls/PixelPaint.h"

#include <QPainter>
#include <QPen>

void DrawPixelLine(QPainter& painter, QPoint from, QPoint to, int width, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Thin lines are filled pixel by pixel to keep the end pixel out: (0,0) to (3,0) paints x 0 to
    // 2, and equal ends paint nothing.
    if (width <= 1) {
        ForEachLinePixel(from, to,
                         [&](int x, int y) { painter.fillRect(QRect(x, y, 1, 1), color); });
    } else {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, to);
    }
    painter.restore();
}

void DrawPixelEllipse(QPainter& painter, const PixelRect& box, const QColor& outline,
                      const QColor& fill) {
    if (box.IsEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    // A one-pixel pen covers width + 1 pixels of a QRect; the box's own width is wanted.
    painter.drawEllipse(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
    painter.restore();
}
