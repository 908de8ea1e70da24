#pragma once

#include <QRect>

// A rectangle given by its edges, right and bottom excluded: the form in which the controls'
// geometry is laid down. QRect's right() and bottom() are inclusive, hence the conversions.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }

    // Moved in by the given amount on each side.
    PixelRect Deflated(int dLeft, int dTop, int dRight, int dBottom) const {
        return {left + dLeft, top + dTop, right - dRight, bottom - dBottom};
    }
    PixelRect United(const PixelRect& other) const;

    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static PixelRect FromQRect(const QRect& rect) {
        return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline PixelRect PixelRect::United(const PixelRect& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return {left < other.left ? left : other.left, top < other.top ? top : other.top,
            right > other.right ? right : other.right,
            bottom > other.bottom ? bottom : other.bottom};
}
