#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

// A readout of the vertical meters and the scaled bar: the text centred in a sunken frame
// (dark shadow top and left, white bottom and right) along the edges of `frame`.
void DrawSunkenReadout(QPainter& painter, const QRect& frame, const QString& text,
                       const QFont& font, const QPalette& palette);
