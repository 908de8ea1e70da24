/*
 * Draws the two-pixel 3-D edges and sets the pending colours of an edit. The raised and the sunken
 * edge share one routine and differ only in which system colours they pass as light and dark,
 * taken from the painter's palette so that they follow the widget being painted.
 */
#include "pages_xover/TrellDelayPaint.h"

#include <QPainter>

#include "controls/NumEdit.h"
#include "controls/SystemColors.h"

namespace {
void DrawEdge(QPainter& painter, const QRect& r, const QColor& outerLight, const QColor& outerDark,
              const QColor& innerLight, const QColor& innerDark) {
    // The dark sides go on last and therefore own the top right and bottom left corner pixels.
    // QRect's right() and bottom() are the last pixels inside the rectangle, so nothing is painted
    // beyond it.
    const auto frame = [&](const QRect& f, const QColor& light, const QColor& dark) {
        painter.fillRect(QRect(f.left(), f.top(), f.width(), 1), light);
        painter.fillRect(QRect(f.left(), f.top(), 1, f.height()), light);
        painter.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), dark);
        painter.fillRect(QRect(f.right(), f.top(), 1, f.height()), dark);
    };
    frame(r, outerLight, outerDark);
    frame(r.adjusted(1, 1, -1, -1), innerLight, innerDark);
}
}  // namespace

void DrawRaisedEdge(QPainter& painter, const QRect& r) {
    const QPalette palette = PaletteOf(painter);
    DrawEdge(painter, r, GetSystemColor(SystemColor::ButtonHighlight, palette),
             GetSystemColor(SystemColor::DarkShadow3D, palette),
             GetSystemColor(SystemColor::ButtonFace, palette),
             GetSystemColor(SystemColor::ButtonShadow, palette));
}

void DrawSunkenEdge(QPainter& painter, const QRect& r) {
    const QPalette palette = PaletteOf(painter);
    DrawEdge(painter, r, GetSystemColor(SystemColor::ButtonShadow, palette),
             GetSystemColor(SystemColor::ButtonHighlight, palette),
             GetSystemColor(SystemColor::DarkShadow3D, palette),
             GetSystemColor(SystemColor::ButtonFace, palette));
}

void ShowEditPending(CNumEdit& edit, bool pending) {
    QPalette palette = edit.palette();
    // Only the active and inactive groups change; a disabled edit keeps its own colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, pending ? QColor(255, 0, 0) : QColor(0, 0, 0));
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    edit.setPalette(palette);
    edit.update();
}

QColor ShadowOf(const QWidget& widget) {
    return GetSystemColor(SystemColor::ButtonShadow, widget.palette());
}
