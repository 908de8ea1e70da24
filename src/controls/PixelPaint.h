#pragma once

#include <QColor>
#include <QPoint>

#include "controls/PixelRect.h"

class QPainter;

// Drawing primitives with exact pixel coverage, so that adjoining figures meet as their
// coordinates say. A painter's antialiasing is ignored by all of them.

// A line from `from` to `to`. Width 1 or less: one pixel wide, the end pixel excluded (the
// diagrams give their corners as shared end points). Wider: a pen of that width with round
// ends, centred on the line.
void DrawPixelLine(QPainter& painter, QPoint from, QPoint to, int width, const QColor& color);

// The pixels of a one-pixel line from `from` to `to`, end excluded, in order.
template <class Visit>
void ForEachLinePixel(QPoint from, QPoint to, Visit visit) {
    int x = from.x();
    int y = from.y();
    const int dx = to.x() > x ? to.x() - x : x - to.x();
    const int dy = to.y() > y ? y - to.y() : to.y() - y;  // negative
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int error = dx + dy;
    while (x != to.x() || y != to.y()) {
        visit(x, y);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// The ellipse inscribed in `box` (right and bottom excluded), outlined one pixel wide in
// `outline` and filled with `fill`.
void DrawPixelEllipse(QPainter& painter, const PixelRect& box, const QColor& outline,
                      const QColor& fill);
