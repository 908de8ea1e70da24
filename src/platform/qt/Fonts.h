#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

// The faces the pages name, with the installed faces that stand in for them:
//   "LCD5X8H"      -> a monospace face (no package provides the LCD face)
//   "Courier New"  -> Liberation Mono, then Courier, then monospace
//   "Arial"        -> Liberation Sans, then sans-serif
//   "Tahoma", "MS Shell Dlg" -> Liberation Sans, then DejaVu Sans, then sans-serif
// A named face that is installed is always used itself; other names are taken as they are.

// The family to use for `face`, given the installed families (matched without regard to
// case). When no candidate is installed, a generic family ("monospace", "sans-serif") or the
// face itself.
QString ResolveFontFamily(const QString& face, const QStringList& installed);

// A font of the face (or its stand-in) with the character height in pixels.
QFont MakeFont(const QString& face, int pixelSize);

// A font of the face whose cell (ascent plus descent) is at most `cellHeight` pixels: what a
// positive font height asks for, where MakeFont's pixel size is the height of the em, which
// for Arial-like faces gives a cell a ninth taller.
QFont MakeCellFont(const QString& face, int cellHeight);

// `font`, a pixel smaller at a time while `text` in it is wider or taller than `room`.
QFont FitText(QFont font, const QString& text, const QSize& room);

// The base units of a font as dialog templates count them: width the rounded average advance
// of "A".."Z" and "a".."z", height the line height, in pixels.
QSize DialogBaseUnits(const QFont& font);

// The font every dialog and page is laid out in: the 8-point dialog face (11 pixels at 96 dpi)
// that the dialog-unit conversion is made for, with base units of 6 x 13 pixels (see
// DialogUnits.h). Its stand-in (Liberation Sans, then DejaVu Sans, then sans-serif) is taken a
// pixel smaller while it is wider or taller than that, so that text fits the rectangles made
// for the original face whichever stand-in is installed.
QFont DialogFont();
