#pragma once

#include <QImage>

// The faders' faces and knob, drawn in code, by resource id: 289 the LCD fader's face
// (23 x 348), 245 the gain slider's face (23 x 177), 229 the knob (23 x 21). Each is drawn on
// a key colour, that of its pixel (0, 0); the scale marks lie on the rows of the fader's
// scale law (red above 0 dB, a blue line at 0 dB, green below), the knob's grip line on its
// middle row. A null image for any other id.
QImage FaderFace(int id);

// The image with every pixel of the colour at (0, 0) made transparent.
QImage KeyedTransparent(const QImage& image);
