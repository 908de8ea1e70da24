/*
 * Translates the controls' colour names into roles of a Qt palette, and finds the palette that
 * fits a painter's target.
 */
#include "controls/SystemColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

QColor GetSystemColor(SystemColor which, const QPalette& palette) {
    switch (which) {
        case SystemColor::ButtonFace:
            return palette.color(QPalette::Active, QPalette::Button);
        case SystemColor::ButtonHighlight:
            return palette.color(QPalette::Active, QPalette::Light);
        case SystemColor::ButtonShadow:
            return palette.color(QPalette::Active, QPalette::Dark);
        case SystemColor::DarkShadow3D:
            return palette.color(QPalette::Active, QPalette::Shadow);
        case SystemColor::GrayText:
            return palette.color(QPalette::Disabled, QPalette::Text);
    }
    // Only a value from outside the enumerators gets here; it is given the button face.
    return palette.color(QPalette::Active, QPalette::Button);
}

QPalette PaletteOf(const QPainter& painter) {
    if (const auto* widget = dynamic_cast<const QWidget*>(painter.device())) {
        return widget->palette();
    }
    // The cast gives null for a QImage, so drawing into an image uses this palette.
    return QGuiApplication::palette();
}
