#pragma once

#include <QColor>
#include <QRect>
#include <vector>

class CDevice;
class CEQDevice;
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
    void DrawTile(QPainter& painter, const CEQDevice& device, const QRect& tile,
                  bool selected) const;

  private:
    void DrawLamp(QPainter& painter, const QRect& lamp, const QColor& fill) const;
    void DrawMute(QPainter& painter, const QRect& box, bool muted) const;
    // A raised LED: light rim on the upper left, dark on the lower right.
    void DrawLed(QPainter& painter, const QRect& led, const QColor& fill) const;
    // A lamp box with its letter, yellow with red text when lit.
    void DrawLampBox(QPainter& painter, const QRect& box, const QString& letter, bool lit) const;

    TileColors colors_;
};
