#pragma once

#include <QRect>

#include "app/kit/DeviceTilePort.h"

// Where the parts of an equaliser tile go: slot number and family code at the left, one name
// box per channel (upper: first, lower: second) with its channel letter, green LED, red or
// orange LED and "M" lamp, and the "B" lamp spanning both rows at the right.
struct EQTileLayout {
    static constexpr int LED_SIZE = 10;

    QRect indexText;
    QRect familyText;
    int separatorX = 0;  // dark line here, light line one pixel to the right
    QRect nameBoxes[2];
    QRect letters[2];
    QRect greenLeds[2];
    QRect redLeds[2];
    QRect mLamps[2];
    QRect bLamp;

    static EQTileLayout For(const QRect& tile);
};

// The equaliser's tile: both channels' names, LEDs and lamps.
class CEQTilePainter : public DeviceTilePort {
  public:
    void DrawTile(const DeviceTilePainter& kit, QPainter& painter, const CDevice& device,
                  const QRect& tile, bool selected) const override;
    int ClickedChannel(const CDevice& device, bool lowerHalf) const override;
    int FirstChannel(const CDevice& device) const override;
};
