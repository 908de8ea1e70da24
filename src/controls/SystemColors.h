#pragma once

#include <QColor>
#include <QPalette>

class QPainter;

// The system colours the controls draw with, taken from a widget's palette so that they follow
// the platform's theme.
enum class SystemColor {
    ButtonFace,       // face of buttons and dialogs
    ButtonHighlight,  // lit edge of a raised face
    ButtonShadow,     // shaded edge of a raised face
    DarkShadow3D,     // outer shaded edge
    GrayText,         // text of a disabled control
};

QColor GetSystemColor(SystemColor which, const QPalette& palette);
// The palette of the widget a painter draws on; the application's for any other device.
QPalette PaletteOf(const QPainter& painter);
