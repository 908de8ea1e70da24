/*
 * Draws a straight line of a block diagram with two optional one-pixel edge strokes. Area gives
 * one rectangle round what Draw paints, and Invalidate repaints just that, so a change to the
 * drawing must be matched in Area.
 */
#include "controls/LineFigure.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "controls/PixelPaint.h"

CLineFigure::CLineFigure(int x1, int y1, int x2, int y2, int penWidth, ColorRef lineColor,
                         ColorRef edgeColor)
    : x1_(x1),
      y1_(y1),
      x2_(x2),
      y2_(y2),
      penWidth_(penWidth),
      lineColor_(lineColor),
      edgeColor_(edgeColor) {}

// Start offsets count from (x1, y1), end offsets from (x2, y2). Nothing is repainted here; that
// takes a call of Invalidate afterwards.
void CLineFigure::SetEdgeStrokes(ColorRef edgeColor, int start1dx, int start1dy, int start2dx,
                                 int start2dy, int end1dx, int end1dy, int end2dx, int end2dy) {
    edgeColor_ = edgeColor;
    start1dx_ = start1dx;
    start1dy_ = start1dy;
    start2dx_ = start2dx;
    start2dy_ = start2dy;
    end1dx_ = end1dx;
    end1dy_ = end1dy;
    end2dx_ = end2dx;
    end2dy_ = end2dy;
    edgeStrokes_ = true;
}

PixelRect CLineFigure::Area() const {
    // A wide pen reaches half its width beyond the line, its round ends as well.
    const int reach = std::max(penWidth_, 1) / 2 + 1;
    // The right and bottom edges are excluded, hence the extra 1. A line of width 1 from (10, 20)
    // to (50, 20) has a reach of 1 and gives 9, 19, 52, 22.
    PixelRect area{std::min(x1_, x2_) - reach, std::min(y1_, y2_) - reach,
                   std::max(x1_, x2_) + reach + 1, std::max(y1_, y2_) + reach + 1};
    if (edgeStrokes_) {
        const int xs[] = {x1_ + start1dx_, x1_ + start2dx_, x2_ + end1dx_, x2_ + end2dx_};
        const int ys[] = {y1_ + start1dy_, y1_ + start2dy_, y2_ + end1dy_, y2_ + end2dy_};
        const PixelRect strokes{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                                *std::max_element(xs, xs + 4) + 1,
                                *std::max_element(ys, ys + 4) + 1};
        // Strokes can lie beyond the pen's reach: offsets of two rows above and below that line
        // stretch the area to 18 and 23.
        area = area.United(strokes);
    }
    return area;
}

void CLineFigure::Invalidate(QWidget& window) const { window.update(Area().ToQRect()); }

void CLineFigure::Draw(QPainter& painter) const {
    // The main line comes first, so the edge strokes stay visible where they overlap it.
    DrawPixelLine(painter, {x1_, y1_}, {x2_, y2_}, penWidth_, ToQColor(lineColor_));
    if (!edgeStrokes_) return;
    const QColor edge = ToQColor(edgeColor_);
    DrawPixelLine(painter, {x1_ + start1dx_, y1_ + start1dy_}, {x2_ + end1dx_, y2_ + end1dy_}, 1,
                  edge);
    DrawPixelLine(painter, {x1_ + start2dx_, y1_ + start2dy_}, {x2_ + end2dx_, y2_ + end2dy_}, 1,
                  edge);
}
