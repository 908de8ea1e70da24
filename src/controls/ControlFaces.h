#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The program's own control faces, drawn in code.

// The faces of the block toggles by resource name: the toggle's name with "U" for on
// ("IDB_EQU") and "D" for off ("IDB_EQD"). Each face has a two-pixel frame around a plain
// field carrying the block's label; the field's colour is that of the face's pixel (2, 2).
// A null image for a name without a face.
QImage BitmapFace(const QString& name);

// The 16 x 16 icons by resource id: 305 a closed padlock (locked), 306 an open one
// (unlocked). Transparent around the drawing; a null image for any other id.
QImage IconFace(int id);

// The greyed face of a disabled toggle, built from its off face: the frame kept, the field in
// the button-face colour, and everything that stood out from the field embossed, in the
// shadow colour with the highlight colour one pixel down and right.
QImage BuildDisabledFace(const QImage& off, const QColor& buttonFace, const QColor& highlight,
                         const QColor& shadow);
