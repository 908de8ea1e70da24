#pragma once

#include "controls/LineFigure.h"

// A connection line of the crossover diagram with black edges along both sides and an arrow
// head at its end, drawn in the line's colour, that points the way the signal runs.
class CArrowLineFigure : public CLineFigure {
  public:
    static constexpr int HEAD_LENGTH = 5;
    static constexpr int HEAD_WIDTH = 4;

    CArrowLineFigure(int x1, int y1, int x2, int y2, ColorRef color);

    void Invalidate(QWidget& window) const override;
    void Draw(QPainter& painter) const override;
};
