#pragma once

#include <QRect>
#include <vector>

#include "app/kit/DeviceTilePort.h"

// Where the parts of a crossover tile go, for the tile's rectangle and the model's inputs and
// outputs: slot number and family code at the left, a framed field with label and preset,
// then one lamp per input in a row and the outputs in rows of four, each lamp with its mute
// box below it.
struct TrellTileLayout {
    static constexpr int LAMP_PITCH = 10;
    static constexpr int LAMP_SIZE = 9;
    static constexpr int LAMPS_PER_ROW = 4;

    QRect indexText;
    QRect familyText;
    int separatorX = 0;  // dark line here, light line one pixel to the right
    QRect field;
    QRect labelBox;
    QRect presetBox;
    std::vector<QRect> inputLamps, inputMutes;
    std::vector<QRect> outputLamps, outputMutes;

    // At most 4 inputs and 8 outputs are laid out.
    static TrellTileLayout For(const QRect& tile, int inputs, int outputs);
};

// The crossover's tile: its label and preset, a lamp and a mute box per channel.
class CTrellTilePainter : public DeviceTilePort {
  public:
    void DrawTile(const DeviceTilePainter& kit, QPainter& painter, const CDevice& device,
                  const QRect& tile, bool selected) const override;
    int ClickedChannel(const CDevice& device, bool lowerHalf) const override;
    int FirstChannel(const CDevice& device) const override;
};
