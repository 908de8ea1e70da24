#pragma once

#include <QPoint>
#include <QString>
#include <optional>

#include "pages_xover/strips/StripClipboard.h"
#include "pages_xover/strips/TrellStripBase.h"

class CDotFigure;
class CLineFigure;
class CSwitchFigure;
class CTrellBarIndicator;
class CTrellLevelMeter;
class QLineEdit;

// The row of one output channel (1 to 8) on the crossover block diagram: the dot where the
// routing lines arrive, nine block buttons (Delay, Align, Hp, Lp, Shelv, Par, Gain, "+"/"-",
// Lim), Mute, the DAC/AES button of its output pair, the number button that selects the
// channel, the name edit, a level meter and the limiter's bar. It works like the input strip
// with the output's own blocks, links and locks.
class CTrellOutputStrip : public CTrellStripBase {
  public:
    // Placeholders 1238 to 1245 stand for outputs 1 to 8.
    static constexpr int FIRST_PLACEHOLDER = 1238;
    static constexpr int BUTTON_POLARITY = 8;
    static constexpr int BUTTON_MUTE = 10;
    static constexpr int BUTTON_NUMBER = 11;
    static constexpr int NAME_EDIT = 12;
    static constexpr int BUTTON_DAC = 15;
    static constexpr QPoint START_POINT{2, 16};
    static constexpr int NAME_CHARACTERS = 8;

    CTrellOutputStrip(int placeholderId, QWidget* parent);
    ~CTrellOutputStrip() override;

    void SetChannelColour(ColorRef colour, ColorRef numberColour);
    ColorRef ChannelColour() const { return colour_; }
    void SetLevel(double bar, double peak, bool clip);
    // A gain reduction in dB; shown negated on the limiter bar.
    void SetLimiterLevel(double dB);
    void SetChannelName(const QString& name);
    QString NameText() const { return name_; }
    void SetMuted(bool muted);
    bool IsMuteLit() const;
    void SetInverted(bool inverted);
    bool IsInverted() const { return inverted_; }
    void SetHighPassBypassed(bool bypassed);
    void SetLowPassBypassed(bool bypassed);
    void SetShelvingBypassed(bool bypassed);
    void SetParametricBypassed(bool bypassed);
    // Only the first output of each pair (odd numbers) shows the pair's mode.
    void SetOutputModeMask(std::uint8_t mask);
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return highlighted_; }
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    void ApplyLocks(const CTrellDevice& device);
    // The start dot in screen coordinates.
    QPoint GetStartPoint() const;

    // Copy of the current block onto the settings clipboard, paste of its item onto this
    // output with locked blocks skipped, as in the input strip.
    bool OnCopy();
    void OnPaste();
    void OnMenuCommand(int id);

    QLineEdit* NameEdit() const { return nameEdit_; }
    CTrellLevelMeter* Meter() const { return meter_; }
    CTrellBarIndicator* LimiterBar() const { return limiter_; }
    const CLineFigure* RowLine() const { return line_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnClicked(int id) override;
    void OnRightClicked(int id, QPoint screenPoint) override;
    void OnNameEdited(const QString& text);
    void UpdateNameColours();
    QString PolarityCaption() const;

    ColorRef colour_ = 0x808080;
    ColorRef numberColour_ = 0x808080;
    bool inverted_ = false;
    bool highlighted_ = false;
    bool selected_ = false;
    QString name_ = QStringLiteral("unknown");
    CDotFigure* dot_ = nullptr;
    CLineFigure* line_ = nullptr;
    CSwitchFigure* switch_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    CTrellLevelMeter* meter_ = nullptr;
    CTrellBarIndicator* limiter_ = nullptr;
};
