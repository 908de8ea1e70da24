#pragma once

#include <QColor>
#include <array>

class QPainter;

// The 7 x 7 handle shapes, by the resource ids the curves name them with.
enum class HandleShape { Circle = 129, Diamond = 132, Square = 136, Shield = 139 };

// The shape's outline, top row first, '#' for an outline pixel.
const std::array<const char*, 7>& HandlePattern(HandleShape shape);

// ORs the outline of the shape, centred on (x, y) with its top-left pixel at (x - 3, y - 3),
// into the picture: each outline pixel becomes its old colour OR the given colour; the other
// pixels of the cell are left as they are. Needs a raster paint device (image, widget).
void DrawHandle(QPainter& painter, HandleShape shape, const QColor& colour, int x, int y);
