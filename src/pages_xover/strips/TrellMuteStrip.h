#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "platform/qt/ColorRef.h"

class CStateButton;
class QPainter;

// What the strips of the gain and limiter pages share: the channel they show, its name and
// link colour in the label boxes at the top and bottom, the page's font, and the mute button,
// whose click toggles it and tells the page (UWM_STRIP_MUTE_TOGGLED, wParam the channel,
// lParam 1 for muted). It never touches the device. GUI thread only.
class CTrellMuteStrip : public QWidget {
  public:
    static constexpr ColorRef MUTE_RED = 0x0000FF;

    void SetMute(bool muted);
    bool GetMute() const { return muted_; }

    int GetChannel() const { return channel_; }
    const QString& GetName() const { return name_; }
    ColorRef GetLinkColour() const { return linkColour_; }
    CStateButton* MuteButton() const { return mute_; }

  protected:
    CTrellMuteStrip(int width, int height, QWidget* parent);

    // The mute button between the pixel rows given, 14 pixels in from either side. Once, from
    // the constructor.
    void AddMuteButton(int top, int bottom);
    // `font` (not owned) for the texts.
    void ShowChannel(int channel, const QString& name, bool muted, const QFont* font,
                     ColorRef linkColour);
    void SetMuteEnabled(bool enabled);
    // The channel's label in its link colour at the top and from `bottomTop` down, the name
    // below the top one.
    void DrawLabels(QPainter& painter, const QString& label, int bottomTop) const;

  private:
    void OnMuteClicked();
    void ShowMuteState();

    int channel_ = -1;
    CStateButton* mute_ = nullptr;
    QString name_;
    bool muted_ = false;
    ColorRef linkColour_ = 0;
};
