/*
 * Draws the shared pieces of an overview tile with QPainter: texts, separator, frame, lamps and
 * letter boxes. DrawTile picks the tile port by device class and passes itself along, so the port
 * composes its picture by calling these pieces back. The painter object holds only the colours and
 * the port table; pen, clip and transform live in the QPainter, and pieces that change more than
 * the pen save and restore it.
 */
#include "app/DeviceTilePainter.h"

#include <QPainter>
#include <QPalette>

#include "bus/Device.h"

namespace {
const QColor WHITE(255, 255, 255);
const QColor SELECTED_FIELD(120, 0, 0);
const QColor MUTE_ON(255, 255, 0);
}  // namespace

TileColors TileColors::From(const QPalette& palette) {
    // The colour groups are named outright, so a disabled or inactive tile keeps the same face and
    // edges. Only the grey text comes from the disabled group.
    return {palette.color(QPalette::Active, QPalette::Button),
            palette.color(QPalette::Active, QPalette::Dark),
            palette.color(QPalette::Active, QPalette::Shadow),
            palette.color(QPalette::Active, QPalette::Light),
            palette.color(QPalette::Disabled, QPalette::WindowText)};
}

void DeviceTilePainter::DrawTile(QPainter& painter, const CDevice& device, const QRect& tile,
                                 bool selected) const {
    const DeviceTilePort* port = tiles_ ? tiles_->For(device.GetDeviceClass()) : nullptr;
    if (port != nullptr) port->DrawTile(*this, painter, device, tile, selected);
}

QString DeviceTilePainter::Latin1(const std::string& text) {
    // The length is passed along, so a zero byte inside the text does not end it.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void DeviceTilePainter::DrawSlotColumn(QPainter& painter, const QRect& tile, const QRect& indexText,
                                       const QRect& familyText, int separatorX, int slot,
                                       const QString& code, bool selected) const {
    const QColor codeColor = selected ? Red() : colors_.darkShadow;
    // Slots count from 0 inside the program, so slot 0 shows as "01" and slot 11 as "12".
    DrawText(painter, indexText, QString::asprintf("%02d", slot + 1), codeColor);
    DrawText(painter, familyText, code, codeColor);
    painter.setPen(colors_.darkShadow);
    // A dark line with a white one directly to its right makes the edge. QRect::bottom() is the
    // last row inside the tile, so stopping one above it leaves that row to the tile's frame.
    painter.drawLine(separatorX, tile.top(), separatorX, tile.bottom() - 1);
    painter.setPen(WHITE);
    painter.drawLine(separatorX + 1, tile.top() + 1, separatorX + 1, tile.bottom() - 1);
}

void DeviceTilePainter::FillSelected(QPainter& painter, const QRect& box) const {
    painter.fillRect(box, SELECTED_FIELD);
}

void DeviceTilePainter::DrawFrame(QPainter& painter, const QRect& r) const {
    painter.setPen(WHITE);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // The dark lines come second and so take the two corners they share with the white ones, top
    // right and bottom left.
    painter.setPen(colors_.darkShadow);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void DeviceTilePainter::DrawText(QPainter& painter, const QRect& box, const QString& text,
                                 const QColor& color) const {
    constexpr int FLAGS = Qt::AlignCenter | Qt::TextSingleLine;
    painter.save();
    // The clip is set before any scaling, so it is in the same coordinates as the box. The save
    // and restore around it keep clip, pen and transform from reaching the next piece.
    painter.setClipRect(box);
    painter.setPen(color);
    const int advance = painter.fontMetrics().horizontalAdvance(text);
    if (advance > box.width()) {
        // Moving the origin to the box's left edge first makes the scaling shrink the text towards
        // that edge instead of shifting it. A text 50 wide in a box 40 wide gets the factor 0.8,
        // and the 50 units of the rectangle below then cover exactly 40 pixels. The height is not
        // scaled.
        painter.translate(box.left(), 0);
        painter.scale(static_cast<qreal>(box.width()) / advance, 1.0);
        painter.drawText(QRect(0, box.top(), advance, box.height()), FLAGS, text);
    } else {
        painter.drawText(box, FLAGS, text);
    }
    painter.restore();
}

void DeviceTilePainter::DrawLamp(QPainter& painter, const QRect& lamp, const QColor& fill) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel beyond its rectangle on the right
    // and at the bottom, so the ring is made smaller to stay inside the lamp.
    const QRect ring = lamp.adjusted(0, 0, -1, -1);
    // Sunken: dark on the upper left, light on the lower right.
    painter.setPen(colors_.darkShadow);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
    // runs from 45 to 225 degrees, over the top and the left; the next covers the other half.
    painter.drawArc(ring, 45 * 16, 180 * 16);
    painter.setPen(colors_.highlight);
    painter.drawArc(ring, 225 * 16, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Without a pen the ellipse is fill only, and one pixel of inset leaves the ring visible
    // around it.
    painter.drawEllipse(lamp.adjusted(1, 1, -1, -1));
    painter.restore();
}

void DeviceTilePainter::DrawMute(QPainter& painter, const QRect& box, bool muted) const {
    painter.fillRect(box, muted ? MUTE_ON : colors_.face);
    DrawText(painter, box, QStringLiteral("M"), muted ? Red() : colors_.shadow);
}

void DeviceTilePainter::DrawLed(QPainter& painter, const QRect& led, const QColor& fill) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect ring = led.adjusted(0, 0, -1, -1);
    // The arcs are those of DrawLamp with the two pens exchanged, which turns the sunken look into
    // a raised one.
    painter.setPen(colors_.highlight);
    painter.drawArc(ring, 45 * 16, 180 * 16);
    painter.setPen(colors_.darkShadow);
    painter.drawArc(ring, 225 * 16, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(led.adjusted(1, 1, -1, -1));
    painter.restore();
}

void DeviceTilePainter::DrawLampBox(QPainter& painter, const QRect& box, const QString& letter,
                                    bool lit) const {
    painter.fillRect(box, lit ? MUTE_ON : colors_.face);
    DrawText(painter, box, letter, lit ? Red() : colors_.shadow);
}
