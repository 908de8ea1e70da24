#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <span>

class QPainter;
class QPalette;

// What the gain and limiter strips draw around their controls.

// Etched bands given by their top and bottom edges, across the whole width.
struct StripBand {
    int top;
    int bottom;
};
void DrawEtchedBands(QPainter& painter, int width, std::span<const StripBand> bands,
                     const QPalette& palette);

// A box framed in 3D (raised), filled, with a centred text.
void DrawStripLabelBox(QPainter& painter, const QRect& box, const QColor& fill, const QString& text,
                       const QPalette& palette);
