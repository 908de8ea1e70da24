#pragma once

#include <QRect>

class QLineEdit;
class QPainter;
class QPalette;

// The name and label edits of the crossover block diagram.

// A borderless edit: the host draws the sunken edge around it. Enter, Escape or a click
// anywhere outside it ends the edit: the keyboard focus goes to the edit's window, so that the
// keys that follow type nothing into it and send nothing to the device.
void ConfigureStripEdit(QLineEdit& edit);
// The name of the selected channel shows red on dark red, any other black on the face colour.
void ShowStripEditSelected(QLineEdit& edit, bool selected);
// A two-pixel sunken edge just inside `rect`.
void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
