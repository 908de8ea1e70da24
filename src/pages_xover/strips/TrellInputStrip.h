#pragma once

#include <QPoint>
#include <optional>

#include "pages_xover/strips/StripClipboard.h"
#include "pages_xover/strips/TrellStripBase.h"

class CDotFigure;
class CLineFigure;
class CTrellLevelMeter;

// The row of one input channel (A to D) on the crossover block diagram: five block buttons
// (Delay, EQ, Par, Shelv, Gain), a Mute button, the row line with its end dot and a level
// meter. A click on a block asks the page to select the channel and open the block's page;
// a right click offers copy, paste, link and unlink of the block. Captions and fills show
// which input a linked block follows; the owner locks grey what they forbid.
class CTrellInputStrip : public CTrellStripBase {
  public:
    // Placeholders 1246 to 1249 stand for inputs A to D.
    static constexpr int FIRST_PLACEHOLDER = 1246;
    static constexpr int BUTTON_MUTE = 6;
    static constexpr int METER_ID = 8;
    static constexpr QPoint END_POINT{242, 21};

    CTrellInputStrip(int placeholderId, QWidget* parent);
    ~CTrellInputStrip() override;

    // Stores the colour and recolours and recaptions the blocks from the active device's links.
    void SetChannelColour(ColorRef colour);
    ColorRef ChannelColour() const { return colour_; }
    void SetLevel(double bar, double peak, bool clip);
    void SetMuted(bool muted);
    bool IsMuteLit() const;
    void SetEQBypassed(bool bypassed);
    void SetParametricBypassed(bool bypassed);
    void SetShelvingBypassed(bool bypassed);
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    void ApplyLocks(const CTrellDevice& device);
    // The end dot in screen coordinates.
    QPoint GetEndPoint() const;

    // The copy of the current block (999: the whole channel) onto the settings clipboard, and
    // the paste of the clipboard's item onto this input, locked blocks skipped. The copy is
    // false when nothing was copied.
    bool OnCopy();
    void OnPaste();

    // The link, unlink and clipboard commands of the strip's menu.
    void OnMenuCommand(int id);

    CTrellLevelMeter* Meter() const { return meter_; }
    const CLineFigure* RowLine() const { return line_; }
    const CDotFigure* EndDot() const { return dot_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnClicked(int id) override;
    void OnRightClicked(int id, QPoint screenPoint) override;
    void SetBlockLit(int id, bool lit);

    ColorRef colour_ = 0x808080;
    bool selected_ = false;
    CLineFigure* line_ = nullptr;
    CDotFigure* dot_ = nullptr;
    CTrellLevelMeter* meter_ = nullptr;
};
