#pragma once

#include <QColor>
#include <QRect>
#include <vector>

class CDevice;
class CTrellDevice;
class QPainter;
class QPalette;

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

// The system colours a tile is drawn with.
struct TileColors {
    QColor face;        // button face
    QColor shadow;      // button shadow
    QColor darkShadow;  // 3-D dark shadow
    QColor highlight;   // 3-D highlight
    QColor grayText;

    static TileColors From(const QPalette& palette);
};

// Draws what a device shows of itself in its overview tile, by device class. The tile's face,
// frame and font are set by the tile beforehand.
class DeviceTilePainter {
  public:
    explicit DeviceTilePainter(const TileColors& colors) : colors_(colors) {}

    // A device of a class without a tile of its own (the plain device of an unknown type)
    // draws nothing.
    void DrawTile(QPainter& painter, const CDevice& device, const QRect& tile, bool selected) const;
    void DrawTile(QPainter& painter, const CTrellDevice& device, const QRect& tile,
                  bool selected) const;

  private:
    void DrawLamp(QPainter& painter, const QRect& lamp, const QColor& fill) const;
    void DrawMute(QPainter& painter, const QRect& box, bool muted) const;

    TileColors colors_;
};
