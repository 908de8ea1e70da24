/*
 * Converts dialog units to pixels by integer ratios, 3/2 across and 13/8 down, with all
 * conversions going through ScaleRounded.
 */
#include "platform/qt/DialogUnits.h"

namespace {
// value * numerator / denominator, rounded half away from zero, in integers.
int ScaleRounded(int value, int numerator, int denominator) {
    // Doubling keeps the half exact: x = 3 gives (18 + 2) / 4 = 5, and -3 gives -5.
    const long long scaled = 2LL * value * numerator;
    const long long half = value < 0 ? -denominator : denominator;
    return static_cast<int>((scaled + half) / (2LL * denominator));
}
}  // namespace

int DialogUnitsToPixelsX(int x) { return ScaleRounded(x, 3, 2); }
int DialogUnitsToPixelsY(int y) { return ScaleRounded(y, 13, 8); }

QPoint DialogUnitsToPixels(const QPoint& point) {
    return {DialogUnitsToPixelsX(point.x()), DialogUnitsToPixelsY(point.y())};
}

QRect DialogRect(int x, int y, int width, int height) {
    const QPoint topLeft = DialogUnitsToPixels({x, y});
    // Width depends on position: x = 1, width = 1 has edges 2 and 3, so 1 pixel, not 2.
    const QPoint bottomRight = DialogUnitsToPixels({x + width, y + height});
    return {topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())};
}
