/*
 * Turns device messages into calls of virtual methods and keeps the page's enabled state and
 * caption in step with the active device. Messages it does not handle go on to FormPage.
 */
#include "app/SystemClientForm.h"

#include <QString>

#include "app/kit/PageHost.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"

void CSystemClientForm::OnInitialUpdate() {
    if (system_ == nullptr) {
        // A system given earlier through SetSystem is kept; the host is asked only when there is
        // none.
        if (const PageHost* host = GetPageHost()) system_ = host->GetSystem();
    }
}

bool CSystemClientForm::OnEnableForm(bool enable) {
    // Read before setEnabled changes it. It also counts as disabled while a parent widget is.
    const bool wasDisabled = !isEnabled();
    setEnabled(enable);
    EnableChildWindows(enable);
    return wasDisabled;
}

void CSystemClientForm::EnableChildWindows(bool enable) {
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // The children can include objects that are not widgets, and separate windows parented to
        // the page; both are skipped.
        if (widget != nullptr && !widget->isWindow()) widget->setEnabled(enable);
    }
}

void CSystemClientForm::OnActiveDeviceChanged(unsigned index) {
    if (index == DEVICE_INDEX_NONE) {
        EnableForm(false);
        return;
    }
    UpdateFrameTitle();
    EnableForm(true);
    // Comes last because EnableForm enables each direct child widget: an override can then disable
    // single controls to suit the device's values without having that undone.
    LoadFromDevice();
}

void CSystemClientForm::OnDeviceDeselected(unsigned /*previous*/) { EnableForm(false); }

void CSystemClientForm::OnDeviceStateChanged(WParam /*wParam*/, LParam /*lParam*/) {
    UpdateFrameTitle();
}

void CSystemClientForm::UpdateFrameTitle() {
    PageHost* host = GetPageHost();
    if (host == nullptr || system_ == nullptr) return;
    // Device text: Latin-1.
    const std::string name = system_->GetActiveDeviceName();
    host->SetCaption(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

LResult CSystemClientForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_ACTIVE_DEVICE_CHANGED:
            OnActiveDeviceChanged(static_cast<unsigned>(message.wParam));
            return 0;
        case UWM_DEVICE_DESELECTED:
            OnDeviceDeselected(static_cast<unsigned>(message.wParam));
            return 0;
        case UWM_DEVICE_STATE_CHANGED:
            OnDeviceStateChanged(message.wParam, message.lParam);
            return 0;
        default:
            return FormPage::OnMessage(message);
    }
}
