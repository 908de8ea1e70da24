#pragma once

#include <QColor>
#include <optional>

class QPainter;
class QPushButton;

// The face of the owner-drawn push buttons (colour and state buttons): the platform's push
// button frame, pushed while the button is down; the caption centred on one line. While lit
// and enabled the face inside a 2-pixel margin is filled with `fill` and the caption is black;
// a disabled button is never filled and shows its caption embossed in grey.
void DrawOwnerDrawnButton(QPainter& painter, const QPushButton& button,
                          const std::optional<QColor>& fill);
