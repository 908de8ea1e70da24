#pragma once

#include "controls/Figure.h"
#include "controls/PixelRect.h"
#include "platform/qt/ColorRef.h"

// The switch symbol of a diagram's inputs and outputs: an 11 x 11 circle with three small
// contacts and a short lever to the left or right of its centre (x, y).
class CSwitchFigure : public CFigure {
  public:
    // leverLeft non-zero: the lever points left.
    CSwitchFigure(int x, int y, int leverLeft, ColorRef fillColor);

    void SetColor(ColorRef color) { fillColor_ = color; }
    ColorRef Color() const { return fillColor_; }

    const PixelRect& Bounds() const { return bounds_; }
    const PixelRect& ContactA() const { return contactA_; }
    const PixelRect& ContactB() const { return contactB_; }
    const PixelRect& ContactC() const { return contactC_; }
    // The lever's pixels: a stroke at height y outside the circle.
    PixelRect Lever() const;

    // The circle and the lever.
    void Invalidate(QWidget& window) const override;
    void Draw(QPainter& painter) const override;

  private:
    int x_;
    int y_;
    ColorRef fillColor_;
    int leverLeft_;
    PixelRect bounds_;
    PixelRect contactA_;
    PixelRect contactB_;
    PixelRect contactC_;
};
