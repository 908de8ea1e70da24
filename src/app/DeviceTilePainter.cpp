#include "app/DeviceTilePainter.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "app/kit/TrellFamily.h"
#include "model/eq/EQDevice.h"

namespace {
const QColor WHITE(255, 255, 255);
const QColor RED(255, 0, 0);
const QColor SELECTED_FIELD(120, 0, 0);
const QColor MUTE_ON(255, 255, 0);
const QColor LED_GREEN(0, 255, 0);
const QColor LED_ORANGE(255, 128, 0);

QColor LampColor(CTrellDevice::Lamp lamp, const QColor& off) {
    switch (lamp) {
        case CTrellDevice::Lamp::Green:
            return QColor(0, 255, 0);
        case CTrellDevice::Lamp::Yellow:
            return QColor(255, 225, 0);
        case CTrellDevice::Lamp::Orange:
            return QColor(255, 155, 55);
        case CTrellDevice::Lamp::Red:
            return QColor(255, 0, 0);
        case CTrellDevice::Lamp::Off:
            break;
    }
    return off;
}

// Text as the devices hold it: one Latin-1 byte per character.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A raised 3-D frame: light top and left, dark bottom and right.
void Frame3d(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// Centred on one line; a text wider than its box (the stand-in for the LCD face may be wider
// than the face itself) is narrowed to fit rather than cut.
void CentredText(QPainter& painter, const QRect& box, const QString& text, const QColor& color) {
    constexpr int FLAGS = Qt::AlignCenter | Qt::TextSingleLine;
    painter.save();
    painter.setClipRect(box);
    painter.setPen(color);
    const int advance = painter.fontMetrics().horizontalAdvance(text);
    if (advance > box.width()) {
        painter.translate(box.left(), 0);
        painter.scale(static_cast<qreal>(box.width()) / advance, 1.0);
        painter.drawText(QRect(0, box.top(), advance, box.height()), FLAGS, text);
    } else {
        painter.drawText(box, FLAGS, text);
    }
    painter.restore();
}
}  // namespace

TrellTileLayout TrellTileLayout::For(const QRect& tile, int inputs, int outputs) {
    constexpr int RIGHT_MARGIN = 2;
    constexpr int GAP = 3;  // between the field and the lamps, and between the two groups
    constexpr int GROUP_WIDTH = (LAMPS_PER_ROW - 1) * LAMP_PITCH + LAMP_SIZE;
    inputs = std::clamp(inputs, 0, LAMPS_PER_ROW);
    outputs = std::clamp(outputs, 0, 2 * LAMPS_PER_ROW);

    TrellTileLayout layout;
    const int l = tile.left();
    const int t = tile.top();
    const int half = tile.height() / 2;
    layout.indexText = QRect(l + 2, t + 4, 16, 15);
    layout.familyText = QRect(l + 2, t + half + 2, 16, 15);
    layout.separatorX = l + 18;

    // Both lamp groups keep their width whatever the model, so every tile's field matches.
    const int outputLeft = tile.right() + 1 - RIGHT_MARGIN - GROUP_WIDTH;
    const int inputLeft = outputLeft - GAP - GROUP_WIDTH;
    layout.field = QRect(QPoint(l + 21, t + 3), QPoint(inputLeft - GAP - 1, tile.bottom() - 3));
    const QRect inner = layout.field.adjusted(2, 1, -2, -1);
    layout.labelBox = QRect(inner.left(), inner.top(), inner.width(), inner.height() / 2);
    layout.presetBox =
        QRect(QPoint(inner.left(), layout.labelBox.bottom() + 1), inner.bottomRight());

    const int rowTops[2] = {t + 3, t + half + 1};
    const auto place = [&](int left, int column, int row, std::vector<QRect>& lamps,
                           std::vector<QRect>& mutes) {
        const int x = left + column * LAMP_PITCH;
        lamps.emplace_back(x, rowTops[row], LAMP_SIZE, LAMP_SIZE);
        mutes.emplace_back(x, rowTops[row] + LAMP_SIZE, LAMP_SIZE, LAMP_SIZE);
    };
    for (int i = 0; i < inputs; ++i) place(inputLeft, i, 0, layout.inputLamps, layout.inputMutes);
    for (int o = 0; o < outputs; ++o) {
        place(outputLeft, o % LAMPS_PER_ROW, o / LAMPS_PER_ROW, layout.outputLamps,
              layout.outputMutes);
    }
    return layout;
}

EQTileLayout EQTileLayout::For(const QRect& tile) {
    EQTileLayout layout;
    const int l = tile.left();
    const int t = tile.top();
    // The right and bottom edges as the exclusive coordinates the boxes are measured from.
    const int r = tile.right() + 1;
    const int b = tile.bottom() + 1;
    const int m = t + (b - t) / 2;
    layout.indexText = QRect(QPoint(l + 2, t + 4), QPoint(l + 17, t + 18));
    layout.familyText = QRect(QPoint(l + 2, t + 24), QPoint(l + 17, t + 38));
    layout.separatorX = l + 18;
    const auto box = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    layout.nameBoxes[0] = box(l + 42, t + 4, r - 48, m - 2);
    layout.nameBoxes[1] = box(l + 42, m + 2, r - 48, b - 4);
    for (int k = 0; k < 2; ++k) {
        const QRect& n = layout.nameBoxes[k];
        const int right = n.right() + 1;
        const int bottom = n.bottom() + 1;
        layout.letters[k] = box(n.left() - 21, n.top(), n.left() - 11, n.top() + 15);
        layout.greenLeds[k] = QRect(n.left() - 12, n.top() + 2, LED_SIZE, LED_SIZE);
        layout.redLeds[k] = QRect(right + 2, n.top() + 2, LED_SIZE, LED_SIZE);
        layout.mLamps[k] = box(right + 16, n.top(), right + 27, bottom);
    }
    const QRect& upper = layout.nameBoxes[0];
    layout.bLamp = box(upper.right() + 1 + 31, upper.top(), upper.right() + 1 + 43,
                       layout.nameBoxes[1].bottom() + 1);
    return layout;
}

TileColors TileColors::From(const QPalette& palette) {
    return {palette.color(QPalette::Active, QPalette::Button),
            palette.color(QPalette::Active, QPalette::Dark),
            palette.color(QPalette::Active, QPalette::Shadow),
            palette.color(QPalette::Active, QPalette::Light),
            palette.color(QPalette::Disabled, QPalette::WindowText)};
}

void DeviceTilePainter::DrawTile(QPainter& painter, const CDevice& device, const QRect& tile,
                                 bool selected) const {
    if (const auto* trell = AsFamily<CTrellDevice>(device)) {
        DrawTile(painter, *trell, tile, selected);
    } else if (const auto* eq = AsFamily<CEQDevice>(device)) {
        DrawTile(painter, *eq, tile, selected);
    }
}

void DeviceTilePainter::DrawTile(QPainter& painter, const CTrellDevice& device, const QRect& tile,
                                 bool selected) const {
    const CTrellDevice::TileContent content = device.GetTileContent();
    const TrellTileLayout layout = TrellTileLayout::For(tile, content.inputs, content.outputs);
    painter.save();

    const QColor codeColor = selected ? RED : colors_.darkShadow;
    CentredText(painter, layout.indexText,
                QString::asprintf("%02d", static_cast<int>(device.GetSlotIndex()) + 1), codeColor);
    CentredText(painter, layout.familyText, QStringLiteral("CR"), codeColor);
    painter.setPen(colors_.darkShadow);
    painter.drawLine(layout.separatorX, tile.top(), layout.separatorX, tile.bottom() - 1);
    painter.setPen(WHITE);
    painter.drawLine(layout.separatorX + 1, tile.top() + 1, layout.separatorX + 1,
                     tile.bottom() - 1);

    if (selected) painter.fillRect(layout.field.adjusted(1, 1, -1, -1), SELECTED_FIELD);
    Frame3d(painter, layout.field, WHITE, colors_.darkShadow);
    const QColor textColor = selected ? RED : colors_.grayText;
    CentredText(painter, layout.labelBox, Latin1(content.label), textColor);
    CentredText(painter, layout.presetBox, Latin1(content.presetName), textColor);

    for (std::size_t i = 0; i < layout.inputLamps.size(); ++i) {
        DrawLamp(painter, layout.inputLamps[i], LampColor(content.inputLamps[i], colors_.face));
        DrawMute(painter, layout.inputMutes[i], content.inputMuted[i]);
    }
    for (std::size_t o = 0; o < layout.outputLamps.size(); ++o) {
        DrawLamp(painter, layout.outputLamps[o], LampColor(content.outputLamps[o], colors_.face));
        DrawMute(painter, layout.outputMutes[o], content.outputMuted[o]);
    }
    painter.restore();
}

void DeviceTilePainter::DrawLamp(QPainter& painter, const QRect& lamp, const QColor& fill) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect ring = lamp.adjusted(0, 0, -1, -1);
    // Sunken: dark on the upper left, light on the lower right.
    painter.setPen(colors_.darkShadow);
    painter.drawArc(ring, 45 * 16, 180 * 16);
    painter.setPen(colors_.highlight);
    painter.drawArc(ring, 225 * 16, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(lamp.adjusted(1, 1, -1, -1));
    painter.restore();
}

void DeviceTilePainter::DrawMute(QPainter& painter, const QRect& box, bool muted) const {
    painter.fillRect(box, muted ? MUTE_ON : colors_.face);
    CentredText(painter, box, QStringLiteral("M"), muted ? RED : colors_.shadow);
}

void DeviceTilePainter::DrawTile(QPainter& painter, const CEQDevice& device, const QRect& tile,
                                 bool selected) const {
    const CEQDevice::TileContent content = device.GetTileContent();
    const EQTileLayout layout = EQTileLayout::For(tile);
    painter.save();

    const QColor codeColor = selected ? RED : colors_.darkShadow;
    CentredText(painter, layout.indexText,
                QString::asprintf("%02d", static_cast<int>(content.slot) + 1), codeColor);
    CentredText(painter, layout.familyText, QStringLiteral("CM"), codeColor);
    painter.setPen(colors_.darkShadow);
    painter.drawLine(layout.separatorX, tile.top(), layout.separatorX, tile.bottom() - 1);
    painter.setPen(WHITE);
    painter.drawLine(layout.separatorX + 1, tile.top() + 1, layout.separatorX + 1,
                     tile.bottom() - 1);

    const bool linked = content.mode == 2;
    const QString lines[2] = {Latin1(content.line1), Latin1(content.line2)};
    const std::uint32_t s = content.status;
    const bool green[2] = {(s & CEQDevice::STATUS_GREEN_UPPER) != 0,
                           (s & CEQDevice::STATUS_GREEN_LOWER) != 0};
    const bool red[2] = {(s & CEQDevice::STATUS_RED_UPPER) != 0,
                         (s & CEQDevice::STATUS_RED_LOWER) != 0};
    const bool orange[2] = {(s & CEQDevice::STATUS_ORANGE_UPPER) != 0,
                            (s & CEQDevice::STATUS_ORANGE_LOWER) != 0};
    const bool lampM[2] = {(s & CEQDevice::STATUS_LAMP_M_UPPER) != 0,
                           (s & CEQDevice::STATUS_LAMP_M_LOWER) != 0};
    for (int k = 0; k < 2; ++k) {
        const QRect& box = layout.nameBoxes[k];
        // While linked both channels are the selected one.
        const bool active = selected && (linked || content.mode == k);
        if (active) painter.fillRect(box, SELECTED_FIELD);
        Frame3d(painter, box, WHITE, colors_.darkShadow);
        CentredText(painter, box, lines[k], active ? RED : colors_.grayText);
        if (!linked) {
            CentredText(painter, layout.letters[k],
                        k == 0 ? QStringLiteral("L") : QStringLiteral("R"),
                        active ? RED : colors_.darkShadow);
        }
        DrawLampBox(painter, layout.mLamps[k], QStringLiteral("M"), lampM[k]);
        DrawLed(painter, layout.greenLeds[k], green[k] ? LED_GREEN : colors_.face);
        DrawLed(painter, layout.redLeds[k], red[k] ? RED : orange[k] ? LED_ORANGE : colors_.face);
    }
    DrawLampBox(painter, layout.bLamp, QStringLiteral("B"), (s & CEQDevice::STATUS_LAMP_B) != 0);
    painter.restore();
}

void DeviceTilePainter::DrawLed(QPainter& painter, const QRect& led, const QColor& fill) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect ring = led.adjusted(0, 0, -1, -1);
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
    CentredText(painter, box, letter, lit ? RED : colors_.shadow);
}
