#pragma once

#include <QPoint>

#include "controls/Figure.h"
#include "controls/PixelRect.h"
#include "platform/qt/ColorRef.h"

// A connection line of a diagram, optionally with an edge stroke along each side: drawn one
// pixel wide in a signal colour with black strokes at -1 and +1 across it, it shows as a
// three-pixel band with black edges. The ends of the strokes are offsets from the line's own
// ends, skewed at corners so that the edges of adjoining lines meet.
class CLineFigure : public CFigure {
  public:
    // Every host follows this with SetEdgeStrokes.
    CLineFigure(int x1, int y1, int x2, int y2, int penWidth, ColorRef lineColor,
                ColorRef edgeColor);

    // Stores the stroke colour and offsets and turns the strokes on: stroke 1 and stroke 2
    // start relative to the start point, stroke 1 and stroke 2 end relative to the end point.
    void SetEdgeStrokes(ColorRef edgeColor, int start1dx, int start1dy, int start2dx, int start2dy,
                        int end1dx, int end1dy, int end2dx, int end2dy);

    void SetColor(ColorRef color) { lineColor_ = color; }
    ColorRef Color() const { return lineColor_; }
    QPoint Start() const { return {x1_, y1_}; }
    QPoint End() const { return {x2_, y2_}; }

    // Every pixel that Draw may paint: the line with its pen width and both strokes.
    PixelRect Area() const;

    void Invalidate(QWidget& window) const override;
    void Draw(QPainter& painter) const override;

  private:
    int x1_;
    int y1_;
    int x2_;
    int y2_;
    int start1dx_ = 0;
    int start1dy_ = 0;
    int start2dx_ = 0;
    int start2dy_ = 0;
    int end1dx_ = 0;
    int end1dy_ = 0;
    int end2dx_ = 0;
    int end2dy_ = 0;
    int penWidth_;
    ColorRef lineColor_;
    bool edgeStrokes_ = false;
    ColorRef edgeColor_;
};
