#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

#include "pages_xover/strips/TrellMuteStrip.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/MessageWindow.h"

class CLcdFader;
class CStateButton;
class CTrellGainMeter;

// One channel of the crossover gain page: its label and name, the gain fader, the level meter,
// the polarity and mute buttons. It only shows what the page gives it and tells the page what
// the user does (UWM_FADER_CHANGED, UWM_STRIP_POLARITY_TOGGLED, UWM_STRIP_MUTE_TOGGLED, wParam
// the channel); it never touches the device. GUI thread only.
class CTrellGainStrip : public MessageWindow<CTrellMuteStrip> {
  public:
    static constexpr int FADER_ID = 1;
    static constexpr int METER_ID = 2;
    static constexpr int MUTE_ID = 3;
    static constexpr int POLARITY_ID = 8;

    // Width and height: the page's.
    CTrellGainStrip(int width, int height, QWidget* parent);

    // Gain in tenths of a dB; `font` (not owned) for the texts.
    void SetChannel(int channel, const QString& name, bool inverted, bool muted, short gain,
                    const QFont* font, ColorRef linkColour);
    void SetLevel(double bar, double peak, bool clip);
    bool GetPolarity() const { return inverted_; }
    void EnableControls(bool polarityLocked, bool muteLocked, bool gainLocked);

    CLcdFader* Fader() const { return fader_; }
    CTrellGainMeter* Meter() const { return meter_; }
    CStateButton* PolarityButton() const { return polarity_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnPolarityClicked();
    void ShowPolarity();

    CLcdFader* fader_ = nullptr;
    CTrellGainMeter* meter_ = nullptr;
    CStateButton* polarity_ = nullptr;
    short gain_ = 0;
    bool inverted_ = false;
};
