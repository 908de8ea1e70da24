#pragma once

#include <QPoint>
#include <QRect>

// Dialog-unit geometry of the 8-point dialog font: x px = round(1.5 x), y px = round(1.625 y),
// halves rounded away from zero. Rectangles convert their edges, so controls that touch in
// dialog units touch in pixels.
int DialogUnitsToPixelsX(int x);
int DialogUnitsToPixelsY(int y);
QPoint DialogUnitsToPixels(const QPoint& point);
// A rectangle given as in a dialog template: left, top, width, height.
QRect DialogRect(int x, int y, int width, int height);
