#pragma once

#include <QColor>

#include "controls/PixelRect.h"

class QPainter;

// Painting helpers the controls share.

// A one-pixel raised or sunken frame: top and left edges in one colour, bottom and right in
// the other (right and bottom excluded, as everywhere in the controls' geometry).
void DrawFrame(QPainter& painter, const PixelRect& r, const QColor& topLeft,
               const QColor& bottomRight);

// An arrow button of the value boxes and faders: its frame (sunken while pressed) and a
// triangle pointing up or down filling `arrow`, in the painter's current brush.
void DrawArrowButton(QPainter& painter, const PixelRect& box, const PixelRect& arrow, bool pressed,
                     bool up, const QColor& light, const QColor& dark);
