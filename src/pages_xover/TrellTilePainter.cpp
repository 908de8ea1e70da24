/*
 * Lays out and paints the tile of one crossover. For turns the tile's rectangle and the channel
 * counts into rectangles, and DrawTile fills those from a single content snapshot taken from the
 * device. The lamp loops run over the layout's vectors, so the limits set in For also bound which
 * content entries are read. All drawing goes through the shared kit, between a save and a restore
 * of the painter.
 */
#include "pages_xover/TrellTilePainter.h"

#include <QPainter>
#include <algorithm>

#include "app/DeviceTilePainter.h"
#include "model/xover/TrellDevice.h"

namespace {
// Off, and a value outside the enumerators, falls through to the caller's `off` colour, so a
// switched-off lamp blends with whatever face the caller passes.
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
}  // namespace

TrellTileLayout TrellTileLayout::For(const QRect& tile, int inputs, int outputs) {
    constexpr int RIGHT_MARGIN = 2;
    constexpr int GAP = 3;  // between the field and the lamps, and between the two groups
    // The last lamp adds its size, not a pitch, so no gap trails the group: 3 * 10 + 9 = 39
    // pixels.
    constexpr int GROUP_WIDTH = (LAMPS_PER_ROW - 1) * LAMP_PITCH + LAMP_SIZE;
    inputs = std::clamp(inputs, 0, LAMPS_PER_ROW);
    // The upper bound keeps the row index within the two entries of rowTops; a ninth output would
    // ask for a third row.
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
    // QRect::right() is the last pixel inside, hence the + 1 above. For a tile at x 0 and 160
    // wide, the outputs start at 160 - 2 - 39 = 119, the inputs at 119 - 3 - 39 = 77, and the
    // field spans 21 to 73.
    const int inputLeft = outputLeft - GAP - GROUP_WIDTH;
    layout.field = QRect(QPoint(l + 21, t + 3), QPoint(inputLeft - GAP - 1, tile.bottom() - 3));
    const QRect inner = layout.field.adjusted(2, 1, -2, -1);
    layout.labelBox = QRect(inner.left(), inner.top(), inner.width(), inner.height() / 2);
    // Built from corners rather than a height, so the preset box takes the spare pixel row when
    // the inner height is odd.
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
        // Output index 5 lands in column 1 of the second row.
        place(outputLeft, o % LAMPS_PER_ROW, o / LAMPS_PER_ROW, layout.outputLamps,
              layout.outputMutes);
    }
    return layout;
}

void CTrellTilePainter::DrawTile(const DeviceTilePainter& kit, QPainter& painter,
                                 const CDevice& plain, const QRect& tile, bool selected) const {
    const auto* device = dynamic_cast<const CTrellDevice*>(&plain);
    // Returns before save(), so the painter's state stack stays balanced for a device of another
    // class.
    if (device == nullptr) return;
    const CTrellDevice::TileContent content = device->GetTileContent();
    const TrellTileLayout layout = TrellTileLayout::For(tile, content.inputs, content.outputs);
    painter.save();

    kit.DrawSlotColumn(painter, tile, layout.indexText, layout.familyText, layout.separatorX,
                       static_cast<int>(device->GetSlotIndex()), QStringLiteral("CR"), selected);

    // Filled before the frame and text, which are then painted over it.
    if (selected) kit.FillSelected(painter, layout.field.adjusted(1, 1, -1, -1));
    kit.DrawFrame(painter, layout.field);
    const QColor textColor = kit.TextColor(selected);
    kit.DrawText(painter, layout.labelBox, DeviceTilePainter::Latin1(content.label), textColor);
    kit.DrawText(painter, layout.presetBox, DeviceTilePainter::Latin1(content.presetName),
                 textColor);

    const QColor off = kit.Colors().face;
    for (std::size_t i = 0; i < layout.inputLamps.size(); ++i) {
        kit.DrawLamp(painter, layout.inputLamps[i], LampColor(content.inputLamps[i], off));
        kit.DrawMute(painter, layout.inputMutes[i], content.inputMuted[i]);
    }
    for (std::size_t o = 0; o < layout.outputLamps.size(); ++o) {
        kit.DrawLamp(painter, layout.outputLamps[o], LampColor(content.outputLamps[o], off));
        kit.DrawMute(painter, layout.outputMutes[o], content.outputMuted[o]);
    }
    painter.restore();
}

// A click in either half keeps the channel the device already has selected.
int CTrellTilePainter::ClickedChannel(const CDevice& device, bool /*lowerHalf*/) const {
    return device.GetSelectedChannel();
}

int CTrellTilePainter::FirstChannel(const CDevice& /*device*/) const { return 0; }
