/*
 * Runs the life of an editor page tied to one channel. OnInitDialog prepares and loads it once and
 * then registers it; after that, messages handled in OnMessage enable, disable or reload it.
 * Derived pages supply LoadFromDevice and the hooks called around it.
 */
#include "pages_xover/TrellPropertyPage.h"

#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDevice.h"
#include "pages_xover/TrellFunctionIds.h"

CTrellPropertyPage::CTrellPropertyPage(int channel, CSystem* system, QWidget* parent)
    : MessageWindow<QWidget>(parent),
      channel_(channel),
      system_(system),
      views_(this, TrellViewRegistration::Lists::Events) {}

// A derived destructor may have called Unregister already, so releasing the registration twice
// must stay harmless.
CTrellPropertyPage::~CTrellPropertyPage() { Unregister(); }

QString CTrellPropertyPage::CaptionOf(int channel) {
    // A channel outside the slots gives an empty caption; channel 0 gives "A" and channel 4 gives
    // "1".
    const std::optional<Channel> c = Channel::FromGlobal(channel, TRELL_SLOTS);
    if (!c) return {};
    if (c->IsInput()) return QString(QChar('A' + c->Index()));
    return QString::number(c->Index() + 1);
}

void CTrellPropertyPage::Unregister() { views_.Release(); }

bool CTrellPropertyPage::HasActiveDevice() const {
    return system_ != nullptr && system_->GetActiveDeviceClass() == DEVICE_CLASS_XO;
}

void CTrellPropertyPage::OnInitDialog() {
    if (initialised_) return;
    initialised_ = true;
    OnInitControls();
    if (HasActiveDevice()) LoadFromDevice();
    OnStarted();
    // Registered last, so messages start only when the controls exist and the first load and
    // OnStarted are done. It happens without an active crossover too, so that the page hears of
    // one later.
    views_.Register(system_);
}

void CTrellPropertyPage::OnSetActive() {
    if (system_ == nullptr) return;
    unsigned selected = 0;
    const std::uint16_t active = system_->GetActiveDevice(&selected);
    if (active == DEVICE_INDEX_NONE || !HasActiveDevice()) return;
    // Writes only on a real change of channel; the active device itself stays the same.
    if (selected != static_cast<unsigned>(channel_)) {
        system_->SetActiveDevice(active, static_cast<std::uint16_t>(channel_), false);
    }
}

bool CTrellPropertyPage::IsLocked(int item) const {
    const CTrellDevice* device = Access().Active();
    // Without an active crossover the answer is false, so it does not tell "unlocked" from "no
    // device".
    return device != nullptr && device->IsFunctionLocked(item, channel_) != 0;
}

LResult CTrellPropertyPage::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_ACTIVE_DEVICE_CHANGED: {
            const auto index = static_cast<unsigned>(message.wParam);
            // A device of the other family leaves nothing to edit here either.
            if (index == DEVICE_INDEX_NONE || Access().At(static_cast<int>(index)) == nullptr) {
                setEnabled(false);
            } else {
                setEnabled(true);
                LoadFromDevice();
            }
            // Called in both cases, after enabling and loading, so an override must cope with
            // there being no device.
            OnActiveDeviceChanged(index);
            return 0;
        }
        case UWM_DEVICE_DESELECTED:
            setEnabled(false);
            return 0;
        default:
            if (IsChangeMessage(message.message)) LoadFromDevice();
            return 0;
    }
}
