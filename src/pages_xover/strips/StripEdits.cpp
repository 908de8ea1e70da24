/*
 * Sets up and paints the borderless name edits of the block diagram. ConfigureStripEdit prepares
 * an edit once, ShowStripEditSelected recolours it whenever the selection changes, and the host
 * calls DrawSunkenEdge from its own painting to supply the missing frame.
 */
#include "pages_xover/strips/StripEdits.h"

#include <QLineEdit>
#include <QPainter>

#include "controls/SystemColors.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/EditEndFocus.h"
#include "platform/qt/Latin1Validator.h"
#include "platform/qt/TextContrast.h"

namespace {
// A ColorRef keeps red in its low byte: 0x0000FF is full red and 0x000078 is red at 120.
constexpr ColorRef RED = 0x0000FF;
constexpr ColorRef DARK_RED = 0x000078;
}  // namespace

void ConfigureStripEdit(QLineEdit& edit) {
    edit.setFrame(false);
    edit.setTextMargins(0, 0, 0, 0);
    edit.setContentsMargins(0, 0, 0, 0);
    EndEditOnLeave(edit);
    // Names go to the device as Latin-1: what it cannot hold is refused, not turned into '?'.
    Latin1Validator::Install(&edit);
}

void ShowStripEditSelected(QLineEdit& edit, bool selected) {
    QPalette palette = edit.palette();
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette);
    const QColor base = selected ? ToQColor(DARK_RED) : face;
    const QColor text = ReadableTextColor(base, selected ? ToQColor(RED) : QColor(Qt::black));
    // A disabled edit takes the new background but keeps its own text colour, so it still looks
    // disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Base, base);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    edit.setPalette(palette);
}

void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const QColor shadow = GetSystemColor(SystemColor::ButtonShadow, palette);
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, palette);
    const QColor light = GetSystemColor(SystemColor::ButtonHighlight, palette);
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette);
    // The bottom and right lines are drawn last and so own the corners they share with the top and
    // left ones.
    const auto edge = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    edge(rect, shadow, light);
    // QRect's right and bottom are inclusive: for a rectangle of 10 by 10 at 0, the outer ring
    // ends at pixel 9 and this one covers 1 to 8.
    edge(rect.adjusted(1, 1, -1, -1), dark, face);
}
