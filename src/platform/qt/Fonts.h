#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The faces the pages name, with the installed faces that stand in for them:
//   "LCD5X8H"      -> a monospace face (no package provides the LCD face)
//   "Courier New"  -> Liberation Mono, then Courier, then monospace
//   "Arial"        -> Liberation Sans, then sans-serif
//   "Tahoma"       -> Liberation Sans, then DejaVu Sans, then sans-serif
// A named face that is installed is always used itself; other names are taken as they are.

// The family to use for `face`, given the installed families (matched without regard to
// case). When no candidate is installed, a generic family ("monospace", "sans-serif") or the
// face itself.
QString ResolveFontFamily(const QString& face, const QStringList& installed);

// A font of the face (or its stand-in) with the character height in pixels.
QFont MakeFont(const QString& face, int pixelSize);
