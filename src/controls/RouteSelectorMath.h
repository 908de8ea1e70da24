#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>
#include <vector>

#include "controls/PixelRect.h"

// The geometry of a route selector, in its client coordinates.

// The first enabled point, in index order, whose square from (px - halfSize, py - halfSize)
// to (px + halfSize, py + halfSize), right and bottom edges excluded, holds `at`.
std::optional<int> RouteHitTest(const std::vector<QPoint>& points,
                                const std::vector<std::uint8_t>& enabled, QPoint at,
                                int halfSize = 5);

// The area a paint clears: around every point and the origin, 2 pixels wider on each side.
// The extremes start at 1000 (minima) and 0 (maxima).
PixelRect RouteClearArea(const std::vector<QPoint>& points, QPoint origin);

// How far the outline strokes of the selected line lie above and below it: 1 when the point
// and the origin share a row, else 2.
int RouteOutlineOffset(QPoint point, QPoint origin);

// The circle of a point: from (x - radius, y - radius) to (x + radius + 1, y + radius + 1).
PixelRect RouteDot(QPoint at, int radius);
