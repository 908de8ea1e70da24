/*
 * Draws an equaliser's tile and tells which channel a click on it picks. DrawTile takes one
 * snapshot of the device's content, has EQTileLayout::For compute the rectangles from the tile
 * alone, and then paints both rows in one loop, index 0 above index 1. The channel numbers are
 * shared by drawing and clicking: 0 is the upper row, 1 the lower, 2 both linked.
 */
#include "pages_eq/EQTilePainter.h"

#include <QPainter>

#include "app/DeviceTilePainter.h"
#include "bus/BusConstants.h"
#include "bus/DeviceState.h"
#include "bus/System.h"
#include "model/eq/EQDevice.h"

namespace {
const QColor LED_GREEN(0, 255, 0);
const QColor LED_ORANGE(255, 128, 0);
}  // namespace

// Offsets hang from the left and right edges, so the name boxes take up any change in width: they
// are always 90 pixels narrower than the tile.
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
    // QRect built from two points includes the second one, so the exclusive right and bottom lose
    // one pixel here.
    const auto box = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    // For a tile at 0,0 of 200 by 50, r is 200, b is 50 and m is 25: the boxes cover x 42 to 151,
    // the upper one y 4 to 22 and the lower one y 27 to 45, both 19 pixels high.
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
    // In the same 200 pixel tile the M lamps cover x 168 to 178 and this lamp 183 to 194, from the
    // top of the upper box to the bottom of the lower.
    layout.bLamp = box(upper.right() + 1 + 31, upper.top(), upper.right() + 1 + 43,
                       layout.nameBoxes[1].bottom() + 1);
    return layout;
}

void CEQTilePainter::DrawTile(const DeviceTilePainter& kit, QPainter& painter, const CDevice& plain,
                              const QRect& tile, bool selected) const {
    const auto* device = dynamic_cast<const CEQDevice*>(&plain);
    // A device of another class draws nothing; leaving before save() keeps save and restore
    // paired.
    if (device == nullptr) return;
    const CEQDevice::TileContent content = device->GetTileContent();
    const EQTileLayout layout = EQTileLayout::For(tile);
    painter.save();

    kit.DrawSlotColumn(painter, tile, layout.indexText, layout.familyText, layout.separatorX,
                       static_cast<int>(content.slot), QStringLiteral("CM"), selected);

    const bool linked = content.mode == 2;
    const QString lines[2] = {DeviceTilePainter::Latin1(content.line1),
                              DeviceTilePainter::Latin1(content.line2)};
    // In the pairs below, element 0 comes from the upper bit and element 1 from the lower, so the
    // row index k picks the right one.
    const std::uint32_t s = content.status;
    const bool green[2] = {(s & CEQDevice::STATUS_GREEN_UPPER) != 0,
                           (s & CEQDevice::STATUS_GREEN_LOWER) != 0};
    const bool red[2] = {(s & CEQDevice::STATUS_RED_UPPER) != 0,
                         (s & CEQDevice::STATUS_RED_LOWER) != 0};
    const bool orange[2] = {(s & CEQDevice::STATUS_ORANGE_UPPER) != 0,
                            (s & CEQDevice::STATUS_ORANGE_LOWER) != 0};
    const bool lampM[2] = {(s & CEQDevice::STATUS_LAMP_M_UPPER) != 0,
                           (s & CEQDevice::STATUS_LAMP_M_LOWER) != 0};
    const TileColors& colors = kit.Colors();
    for (int k = 0; k < 2; ++k) {
        const QRect& box = layout.nameBoxes[k];
        // While linked both channels are the selected one.
        const bool active = selected && (linked || content.mode == k);
        // The fill comes first, as it would otherwise cover the frame and the name.
        if (active) kit.FillSelected(painter, box);
        kit.DrawFrame(painter, box);
        kit.DrawText(painter, box, lines[k], kit.TextColor(active));
        if (!linked) {
            kit.DrawText(painter, layout.letters[k],
                         k == 0 ? QStringLiteral("L") : QStringLiteral("R"),
                         active ? DeviceTilePainter::Red() : colors.darkShadow);
        }
        kit.DrawLampBox(painter, layout.mLamps[k], QStringLiteral("M"), lampM[k]);
        // An unlit LED is still drawn, in the face colour.
        kit.DrawLed(painter, layout.greenLeds[k], green[k] ? LED_GREEN : colors.face);
        // Red and orange share this LED; when both bits are set, red wins.
        kit.DrawLed(painter, layout.redLeds[k],
                    red[k]      ? DeviceTilePainter::Red()
                    : orange[k] ? LED_ORANGE
                                : colors.face);
    }
    kit.DrawLampBox(painter, layout.bLamp, QStringLiteral("B"),
                    (s & CEQDevice::STATUS_LAMP_B) != 0);
    painter.restore();
}

int CEQTilePainter::ClickedChannel(const CDevice& device, bool lowerHalf) const {
    // Linked channels answer any click; otherwise the half clicked picks the channel.
    const std::uint16_t mode = device.GetSelectedChannel();
    return mode >= 2 ? 2 : (lowerHalf ? 1 : 0);
}

int CEQTilePainter::FirstChannel(const CDevice& device) const {
    const CDeviceState* state = device.GetState();
    // A device without a state counts as being on channel 0.
    return state ? state->GetSelectedChannel() : 0;
}
