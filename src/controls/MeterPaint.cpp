/*
 * Paints a meter readout as four one-pixel strips with centred text; the interior is not cleared,
 * and the painter keeps the font and pen set here.
 */
#include "controls/MeterPaint.h"

#include <QPainter>

#include "controls/SystemColors.h"

void DrawSunkenReadout(QPainter& painter, const QRect& frame, const QString& text,
                       const QFont& font, const QPalette& palette) {
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, palette);
    painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), dark);
    painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), dark);
    // QRect's bottom() and right() are the last row and column inside it, so the frame stays
    // within bounds. Drawn after the dark strips, white takes the two shared corners.
    painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), Qt::white);
    painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(frame, Qt::AlignCenter, text);
}
