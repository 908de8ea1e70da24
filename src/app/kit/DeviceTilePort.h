#pragma once

class CDevice;
class CSystem;
class DeviceTilePainter;
class QPainter;
class QRect;

// What a tile of the device overview shows of a device of one family. The family draws its
// own parts with the overview's tile kit; the tile's face, frame and font are set beforehand.
class DeviceTilePort {
  public:
    virtual ~DeviceTilePort() = default;
    // `device` is of the port's family. GUI thread.
    virtual void DrawTile(const DeviceTilePainter& kit, QPainter& painter, const CDevice& device,
                          const QRect& tile, bool selected) const = 0;
    // The channel a click on the tile makes active; `lowerHalf`: the click was in the tile's
    // lower half. GUI thread.
    virtual int ClickedChannel(const CDevice& device, bool lowerHalf) const = 0;
    // The channel a device found while none is active is made active on. GUI thread.
    virtual int FirstChannel(const CDevice& device) const = 0;
};
