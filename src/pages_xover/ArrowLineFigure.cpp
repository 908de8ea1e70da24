/*
 * Draws a line with edge strokes and adds a head at its end point, built from two slanted strokes
 * that meet at the tip. The head is wider than the line, so the repaint area is enlarged to match.
 */
#include "pages_xover/ArrowLineFigure.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "controls/PixelPaint.h"

CArrowLineFigure::CArrowLineFigure(int x1, int y1, int x2, int y2, ColorRef color)
    : CLineFigure(x1, y1, x2, y2, 1, color, 0) {
    // The edges run across the line: above and below a horizontal one, beside a vertical one.
    const bool horizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const int dx = horizontal ? 0 : 1;
    const int dy = horizontal ? 1 : 0;
    SetEdgeStrokes(0, -dx, -dy, dx, dy, -dx, -dy, dx, dy);
}

void CArrowLineFigure::Invalidate(QWidget& window) const {
    const QPoint end = End();
    // The reach is 5 + 4 = 9 pixels, which gives a square of 19 by 19 around the tip. It covers
    // the head in whatever direction the line runs, including the second strokes.
    const int reach = HEAD_LENGTH + HEAD_WIDTH;
    window.update(Area().ToQRect().united(
        QRect(end.x() - reach, end.y() - reach, 2 * reach + 1, 2 * reach + 1)));
}

void CArrowLineFigure::Draw(QPainter& painter) const {
    CLineFigure::Draw(painter);
    const QPoint from = Start();
    const QPoint tip = End();
    const double length = std::hypot(tip.x() - from.x(), tip.y() - from.y());
    // A line without length has no direction, and dividing by it would fail, so it gets no head.
    if (length < 1) return;
    const double ux = (tip.x() - from.x()) / length;
    const double uy = (tip.y() - from.y()) / length;
    const QColor color = ToQColor(Color());
    // For a line from (0, 0) to (20, 0) the direction is (1, 0), and the strokes run from (15, -4)
    // and (15, 4) to the tip.
    for (const int side : {-1, 1}) {
        const QPoint back(
            static_cast<int>(std::lround(tip.x() - HEAD_LENGTH * ux - side * HEAD_WIDTH * uy)),
            static_cast<int>(std::lround(tip.y() - HEAD_LENGTH * uy + side * HEAD_WIDTH * ux)));
        DrawPixelLine(painter, back, tip, 1, color);
        // A second stroke beside the first gives the head some body over the edges.
        DrawPixelLine(
            painter,
            back - QPoint(static_cast<int>(std::lround(ux)), static_cast<int>(std::lround(uy))),
            tip - QPoint(static_cast<int>(std::lround(ux)), static_cast<int>(std::lround(uy))), 1,
            color);
    }
}
