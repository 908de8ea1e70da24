#pragma once

#include <QColor>
#include <QRect>

class CNumEdit;
class QPainter;
class QWidget;

// Drawing and colour helpers the delay page and its output rows share.

// Two-pixel 3-D edges around `r` (outside edges included in `r`).
void DrawRaisedEdge(QPainter& painter, const QRect& r);
void DrawSunkenEdge(QPainter& painter, const QRect& r);
// The text colour of a delay edit: red while its entry is pending, black otherwise, on white.
void ShowEditPending(CNumEdit& edit, bool pending);
// The grey of the diagram's connector lines.
QColor ShadowOf(const QWidget& widget);
