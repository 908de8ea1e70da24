/*
 * Draws a round switch symbol, three contacts and a short lever at fixed offsets from (x, y). It
 * is no widget: the owner passes the painter to Draw and the window to Invalidate, and both use
 * Lever(), so the repainted area matches the drawing.
 */
#include "controls/SwitchFigure.h"

#include <QPainter>
#include <QWidget>

#include "controls/PixelPaint.h"
#include "controls/SystemColors.h"

CSwitchFigure::CSwitchFigure(int x, int y, int leverLeft, ColorRef fillColor)
    : x_(x),
      y_(y),
      fillColor_(fillColor),
      leverLeft_(leverLeft),
      bounds_{x - 5, y - 5, x + 6, y + 6},
      contactA_{x - 3, y - 2, x, y + 1},
      contactB_{x + 1, y - 2, x + 4, y + 1},
      contactC_{x - 1, y + 1, x + 2, y + 4} {}

PixelRect CSwitchFigure::Lever() const {
    // From x - 5 to x - 9, or from x + 6 to x + 10, the far end excluded.
    return leverLeft_ != 0 ? PixelRect{x_ - 8, y_, x_ - 4, y_ + 1}
                           : PixelRect{x_ + 6, y_, x_ + 10, y_ + 1};
}

void CSwitchFigure::Invalidate(QWidget& window) const {
    // The lever reaches beyond the circle, so bounds_ alone would leave part of it stale.
    window.update(bounds_.United(Lever()).ToQRect());
}

void CSwitchFigure::Draw(QPainter& painter) const {
    const QColor fill = ToQColor(fillColor_);
    // The circle comes first because its filled face would cover the contacts and the lever's
    // inner end.
    DrawPixelEllipse(painter, bounds_, Qt::black,
                     GetSystemColor(SystemColor::ButtonFace, PaletteOf(painter)));
    for (const PixelRect* contact : {&contactA_, &contactB_, &contactC_}) {
        DrawPixelEllipse(painter, *contact, Qt::black, fill);
    }
    painter.fillRect(Lever().ToQRect(), Qt::black);
}
