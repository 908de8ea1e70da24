#pragma once

#include <QRect>

// A rectangle given by its edges as the layout tables give it: left, top, right, bottom, the
// right and bottom edges outside the rectangle.
constexpr QRect RectFromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
