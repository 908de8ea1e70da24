#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <string>

#include "app/kit/FamilyPorts.h"

class CDevice;
class QPainter;
class QPalette;

// The system colours a tile is drawn with.
struct TileColors {
    QColor face;        // button face
    QColor shadow;      // button shadow
    QColor darkShadow;  // 3-D dark shadow
    QColor highlight;   // 3-D highlight
    QColor grayText;

    static TileColors From(const QPalette& palette);
};

// Draws what a device shows of itself in its overview tile: its family's tile port draws the
// family's parts with the pieces below, which every tile shares. The tile's face, frame and
// font are set by the tile beforehand.
class DeviceTilePainter {
  public:
    // `tiles` may be null: then no tile shows a device.
    DeviceTilePainter(const TileColors& colors, const PortTable<DeviceTilePort>* tiles)
        : colors_(colors), tiles_(tiles) {}

    // A device of a family without a tile port (the plain device of an unknown type) draws
    // nothing.
    void DrawTile(QPainter& painter, const CDevice& device, const QRect& tile, bool selected) const;

    const TileColors& Colors() const { return colors_; }
    // The red of a selected tile's texts.
    static QColor Red() { return QColor(255, 0, 0); }

    // The left column: the 1-based slot number above the family code, red on the selected
    // tile, then the raised separator line.
    void DrawSlotColumn(QPainter& painter, const QRect& tile, const QRect& indexText,
                        const QRect& familyText, int separatorX, int slot, const QString& code,
                        bool selected) const;
    // The dark red ground of a selected field.
    void FillSelected(QPainter& painter, const QRect& box) const;
    // A raised frame: white top and left, dark bottom and right.
    void DrawFrame(QPainter& painter, const QRect& box) const;
    // Centred on one line; a text wider than its box (the stand-in for the LCD face may be
    // wider than the face itself) is narrowed to fit rather than cut.
    void DrawText(QPainter& painter, const QRect& box, const QString& text,
                  const QColor& color) const;
    // A field's text colour: red on the selected tile, grey otherwise.
    QColor TextColor(bool selected) const { return selected ? Red() : colors_.grayText; }
    // A sunken lamp.
    void DrawLamp(QPainter& painter, const QRect& lamp, const QColor& fill) const;
    // A mute box with its "M", yellow with red text while muted.
    void DrawMute(QPainter& painter, const QRect& box, bool muted) const;
    // A raised LED: light rim on the upper left, dark on the lower right.
    void DrawLed(QPainter& painter, const QRect& led, const QColor& fill) const;
    // A lamp box with its letter, yellow with red text when lit.
    void DrawLampBox(QPainter& painter, const QRect& box, const QString& letter, bool lit) const;

    // Text as the devices hold it: one Latin-1 byte per character.
    static QString Latin1(const std::string& text);

  private:
    TileColors colors_;
    const PortTable<DeviceTilePort>* tiles_;
};
