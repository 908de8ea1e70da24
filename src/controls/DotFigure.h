#pragma once

#include <QPoint>

#include "controls/Figure.h"
#include "controls/PixelRect.h"
#include "platform/qt/ColorRef.h"

// A 5 x 5 dot of a diagram, black outlined: the end of a connection line.
class CDotFigure : public CFigure {
  public:
    CDotFigure(int x, int y, ColorRef color);

    QPoint GetPoint() const { return point_; }
    void SetColor(ColorRef color) { color_ = color; }
    ColorRef Color() const { return color_; }
    const PixelRect& Rect() const { return rect_; }

    void Invalidate(QWidget& window) const override;
    void Draw(QPainter& painter) const override;

  private:
    QPoint point_;
    ColorRef color_;
    PixelRect rect_;
};
