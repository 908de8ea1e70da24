/*
 * Client-pixel geometry with no state of its own: hit testing a cursor position, the area to
 * clear, the outline offset and the dot's rectangle.
 */
#include "controls/RouteSelectorMath.h"

#include <algorithm>

std::optional<int> RouteHitTest(const std::vector<QPoint>& points,
                                const std::vector<std::uint8_t>& enabled, QPoint at, int halfSize) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A point past the end of the enabled list counts as disabled, so a shorter list causes no
        // read out of range.
        if (i >= enabled.size() || enabled[i] == 0) continue;
        const QPoint& p = points[i];
        // With halfSize 5, a point at x 100 is hit from x 95 to 104.
        const PixelRect square{p.x() - halfSize, p.y() - halfSize, p.x() + halfSize,
                               p.y() + halfSize};
        if (square.Contains(at.x(), at.y())) return static_cast<int>(i);
    }
    return std::nullopt;
}

PixelRect RouteClearArea(const std::vector<QPoint>& points, QPoint origin) {
    int left = std::min(1000, origin.x());
    int top = std::min(1000, origin.y());
    int right = std::max(0, origin.x());
    int bottom = std::max(0, origin.y());
    for (const QPoint& p : points) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    }
    return {left - 2, top - 2, right + 2, bottom + 2};
}

int RouteOutlineOffset(QPoint point, QPoint origin) { return point.y() == origin.y() ? 1 : 2; }

// The extra 1 keeps the point on the centre pixel: radius 2 at x 10 gives 8 to 13, five columns
// with 13 excluded.
PixelRect RouteDot(QPoint at, int radius) {
    return {at.x() - radius, at.y() - radius, at.x() + radius + 1, at.y() + radius + 1};
}
