#pragma once

#include <QColor>

// How readable text is on a face: the ratio of their relative luminances (each + 0.05), from
// 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& text, const QColor& face);

// The colour to write text in on a coloured face: the colour wanted while it stands out from
// the face by at least 4.5 : 1, else black or white, whichever stands out more. Faces keep
// their colours; only the text gives way.
QColor ReadableTextColor(const QColor& face, const QColor& wanted = Qt::black);
