/*
 * Connects a page of channel strips to the active device and to the notifications about it.
 * Initial display and device changes both go through LoadFromDevice, which moves the watch and
 * then shows or resets the strips; OnMessage passes live data to the subclass and carries mutes
 * both ways. StopNotifications has to run before the page's parts are destroyed, because messages
 * are posted from another thread.
 */
#include "pages_xover/TrellStripForm.h"

#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "pages_xover/TrellPageMessages.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr int PAGE_FONT_PIXELS = 13;  // the cell height
}  // namespace

CTrellStripForm::CTrellStripForm(QWidget* parent, int width, int height, int first, int strips)
    : CTrellClientForm(parent),
      first_(first),
      strips_(strips),
      views_(this, TrellViewRegistration::Lists::EventsAndLiveData),
      watch_(this),
      font_(MakeCellFont(QStringLiteral("Tahoma"), PAGE_FONT_PIXELS)) {
    setFont(font_);
    resize(DialogRect(0, 0, width, height).size());
}

// Only a backstop for the call the most-derived destructor makes first; by now the subclass part
// is already gone.
CTrellStripForm::~CTrellStripForm() { StopNotifications(); }

void CTrellStripForm::StopNotifications() {
    views_.Release();
    watch_.Release();
}

void CTrellStripForm::OnInitialUpdate() {
    CTrellClientForm::OnInitialUpdate();
    // Nothing is loaded when registration is not possible. Otherwise the strips are filled before
    // registering, so the first notification finds them already showing the device.
    if (!views_.CanRegister(GetSystem())) return;
    LoadFromDevice();
    views_.Register(GetSystem());
}

void CTrellStripForm::LoadFromDevice() {
    CTrellDevice* device = TrellAccess(GetSystem()).Active();
    // Runs for a null device as well, before the early return, so that the watch follows the
    // active device in both cases.
    watch_.Watch(device);
    if (device == nullptr) {
        ResetStrips();
        return;
    }
    ShowDevice(*device);
}

void CTrellStripForm::OnDeviceStateChanged(WParam wParam, LParam lParam) {
    CTrellClientForm::OnDeviceStateChanged(wParam, lParam);
    LoadFromDevice();
}

LResult CTrellStripForm::OnMessage(const PostedMessage& message) {
    // Comes before the dispatch so that a detach of the watched device is dealt with first and
    // goes no further.
    if (watch_.ReleaseOnDetach(message)) return 0;
    switch (message.message) {
        case UWM_LIVE_DATA:
            if (const auto* reply = reinterpret_cast<const MemBlock*>(message.lParam))
                ShowLiveData(*reply);
            return 0;
        case UWM_STRIP_MUTE_TOGGLED:
            OnMuteToggled(static_cast<int>(message.wParam), message.lParam != 0);
            return 0;
        case UWM_DEVICE_STATUS_CHANGED:
            OnDeviceStatusChanged();
            return 0;
        default:
            return CTrellClientForm::OnMessage(message);
    }
}

void CTrellStripForm::OnMuteToggled(int channel, bool muted) {
    CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    // A toggle with no device state, or for a channel this page has no strip for, disables the
    // form and writes nothing.
    if (state == nullptr || !StripChannel(channel)) {
        EnableForm(false);
        return;
    }
    state->SetMute(channel, muted);
}

void CTrellStripForm::OnDeviceStatusChanged() {
    const CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    // Only the mutes are refreshed here. The range is half-open: first 4 with 8 strips covers
    // channels 4 to 11.
    for (int c = first_; c < first_ + strips_; ++c) ShowMute(c, state->IsMuted(c));
}
