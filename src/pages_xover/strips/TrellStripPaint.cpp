/*
 * Paints the groove lines and label boxes of a strip with a painter the caller supplies, taking
 * system colours from the palette and keeping no state between calls.
 */
#include "pages_xover/strips/TrellStripPaint.h"

#include <QPainter>

#include "controls/ControlPaint.h"
#include "controls/SystemColors.h"
#include "platform/qt/TextContrast.h"

void DrawEtchedBands(QPainter& painter, int width, std::span<const StripBand> bands,
                     const QPalette& palette) {
    const QColor shadow = GetSystemColor(SystemColor::ButtonShadow, palette);
    const QColor light = GetSystemColor(SystemColor::ButtonHighlight, palette);
    // With width 100 and a band from 10 to 20, the light frame gets {1, 11, 100, 20} and the
    // shaded one {0, 10, 99, 19}. The shaded frame is drawn second, so it wins where the two
    // cross.
    for (const StripBand& band : bands) {
        // A groove: the shaded frame, and the lit one a pixel lower and to the right.
        DrawFrame(painter, {1, band.top + 1, width, band.bottom}, light, light);
        DrawFrame(painter, {0, band.top, width - 1, band.bottom - 1}, shadow, shadow);
    }
}

void DrawStripLabelBox(QPainter& painter, const QRect& box, const QColor& fill, const QString& text,
                       const QPalette& palette) {
    painter.fillRect(box, fill);
    DrawFrame(painter, PixelRect::FromQRect(box),
              GetSystemColor(SystemColor::ButtonHighlight, palette),
              GetSystemColor(SystemColor::DarkShadow3D, palette));
    // The text colour is derived from the fill, so callers pass no text colour of their own.
    painter.setPen(ReadableTextColor(fill));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}
