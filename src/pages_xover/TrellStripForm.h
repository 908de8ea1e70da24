#pragma once

#include <QFont>
#include <cstdint>
#include <optional>

#include "app/kit/Channel.h"
#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellDeviceWatch.h"
#include "pages_xover/TrellViewRegistration.h"

class CTrellDevice;
class MemBlock;

// What the crossover pages made of one strip per channel (gain, limiter) share: registration
// for events and live data, the device they watch, the page font, and the strips' mutes, which
// follow the device's status and go to its state block when the user toggles one. A page
// shows the consecutive channels [first, first + strips). GUI thread only.
//
// The bus worker posts live data and device events to the page while it runs, through the
// page's own virtual Post: the most-derived page must call StopNotifications first in its
// destructor, before any part of it is torn down, and is final so that nothing derives past
// it.
class CTrellStripForm : public CTrellClientForm {
  public:
    ~CTrellStripForm() override;

    void OnInitialUpdate() override;
    // Watches the active device and shows it; without one the strips show no channel data.
    void LoadFromDevice() override;
    void OnDeviceStateChanged(WParam wParam, LParam lParam) override;

    std::uint16_t WatchedDevice() const { return watch_.Slot(); }

  protected:
    // `width` and `height` in dialog units.
    CTrellStripForm(QWidget* parent, int width, int height, int first, int strips);

    LResult OnMessage(const PostedMessage& message) override;

    // Leaves the device manager's lists and the watched device; once it returns nothing more
    // is posted to the page. Again later it does nothing.
    void StopNotifications();

    const QFont* PageFont() const { return &font_; }
    // The channel slot of `channel` when this page has a strip for it.
    virtual std::optional<Channel> StripChannel(int channel) const = 0;
    virtual void ResetStrips() = 0;
    virtual void ShowDevice(CTrellDevice& device) = 0;
    virtual void ShowLiveData(const MemBlock& reply) = 0;
    virtual void ShowMute(int channel, bool muted) = 0;

  private:
    void OnMuteToggled(int channel, bool muted);
    void OnDeviceStatusChanged();

    const int first_;
    const int strips_;
    TrellViewRegistration views_;
    TrellDeviceWatch watch_;
    QFont font_;
};
