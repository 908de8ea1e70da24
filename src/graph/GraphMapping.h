#pragma once

#include <QPoint>
#include <QRect>
#include <array>
#include <cmath>

#include "graph/ResponseTables.h"

// Mouse-flag bits the curves look at (the state of the modifier keys during a mouse event).
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;

// The axis mapping of one graph control, shared by all its curves. x grows with log
// frequency from x0 (20 Hz) at xscale pixels a decade; y = y0 at 0 dB, yscale pixels per dB
// (negative: higher levels higher on the screen). Every conversion to a pixel truncates toward
// zero and is safe for any input: a non-finite value or one far off the plot is clamped to a
// pixel range that QPainter handles, so no NaN or overflow reaches pixel arithmetic.
struct GraphMapping {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    double x0 = 0.0;
    double xscale = 1.0;
    double y0 = 0.0;
    double yscale = -1.0;

    // x of table point k: trunc(log[k] * xscale + x0).
    int CurveX(std::size_t k) const;
    // y of a response: trunc(trunc(20 log10 |h| * yscale) + y0).
    int CurveY(Complex h) const;
    // CurveY of every point of a response, the same values; the levels are taken in a pass
    // of their own so that the logarithms of neighbouring points overlap.
    void CurveYs(const ResponseArray& response, std::array<int, kResponsePoints>& y) const;
    // Handle x of a frequency: trunc(trunc((log10 f - log10 20) * xscale) + x0).
    int HandleX(double frequency) const;
    // Handle y of a level: trunc(level * yscale + y0).
    int HandleY(double levelDb) const;
    // Inverse mapping, for dragging: f = 10^(log10 20 + (x - x0) / xscale), L = (y - y0) / yscale.
    double FrequencyAt(int x) const;
    double LevelAt(int y) const;
};

// A pixel from a double: truncated toward zero, clamped to +-kPixelLimit, 0 for NaN.
inline constexpr int kPixelLimit = 1 << 20;
inline int ToPixel(double value) {
    if (std::isnan(value)) return 0;
    if (value > kPixelLimit) return kPixelLimit;
    if (value < -kPixelLimit) return -kPixelLimit;
    return static_cast<int>(value);  // the conversion truncates toward zero
}

// The hit box of a handle at `handle`: from (x - 5, y - 5) inclusive to (x + 5, y + 5)
// exclusive.
bool HandleHit(QPoint handle, QPoint point);
