/*
 * Keeps four handle outlines as rows of text and paints one of them pixel by pixel around a centre
 * point. DrawHandle fetches the rows from HandlePattern and plots a point for each '#'. The
 * patterns are function-local statics, so the returned reference stays valid after the call.
 */
#include "graph/HandleShape.h"

#include <QPainter>

const std::array<const char*, 7>& HandlePattern(HandleShape shape) {
    static const std::array<const char*, 7> circle = {"..###..", ".#...#.", "#.....#", "#.....#",
                                                      "#.....#", ".#...#.", "..###.."};
    static const std::array<const char*, 7> diamond = {"...#...", "..#.#..", ".#...#.", "#.....#",
                                                       ".#...#.", "..#.#..", "...#..."};
    static const std::array<const char*, 7> square = {"#######", "#.....#", "#.....#", "#.....#",
                                                      "#.....#", "#.....#", "#######"};
    // The two blank last rows make this outline end at y + 1, while the others reach y + 3.
    static const std::array<const char*, 7> shield = {"#######", "#.....#", "#.....#", ".#...#.",
                                                      "..###..", ".......", "......."};
    switch (shape) {
        case HandleShape::Circle:
            return circle;
        case HandleShape::Diamond:
            return diamond;
        case HandleShape::Square:
            return square;
        case HandleShape::Shield:
            break;
    }
    // A value outside the enumerators matches no case and also ends here, so a pattern is returned
    // for it too.
    return shield;
}

void DrawHandle(QPainter& painter, HandleShape shape, const QColor& colour, int x, int y) {
    const auto& pattern = HandlePattern(shape);
    painter.save();
    // OR-ed into the picture: an outline pixel over a curve or a grid line shows both colours
    // combined, and the rest of the cell (OR with black) stays as it is.
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.setPen(colour);
    // For a circle centred on (100, 50), row 0, column 2 lands on (99, 47).
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            if (pattern[static_cast<std::size_t>(row)][column] == '#')
                painter.drawPoint(x - 3 + column, y - 3 + row);
    // Puts back the caller's pen and composition mode; without it, later drawing would be OR-ed as
    // well.
    painter.restore();
}
