#pragma once

#include <QRect>

class QLineEdit;
class QPainter;
class QPalette;

// The name and label edits of the crossover block diagram.

// A borderless edit: the host draws the sunken edge around it.
void ConfigureStripEdit(QLineEdit& edit);
// The name of the selected channel shows red on dark red, any other black on the face colour.
void ShowStripEditSelected(QLineEdit& edit, bool selected);
// A two-pixel sunken edge just inside `rect`.
void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
