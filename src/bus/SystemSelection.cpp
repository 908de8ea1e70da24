/*
 * Switches the active device and channel, and the solo and guest modes that depend on them. A
 * selection changes activeIndex_ under devicesMutex_, sends the news over the line and then tells
 * the windows. Messages sent through SendAndWait block until the worker has served them, so these
 * methods must not run on the worker thread or be called with devicesMutex_ held. SetGuest posts
 * its frames instead, and OnGuestModeSent completes the switch after the last one.
 */
#include "bus/Device.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"

// Bit 0 of the mask stands for channel 0 and bit 1 for channel 1, so editing channel 0 gives 2.
std::uint16_t CSystem::SoloMaskFor(std::uint16_t selectedChannel) {
    // The channel not being edited is muted; nothing when both channels are linked.
    switch (selectedChannel) {
        case 0:
            return 2;
        case 1:
            return 1;
        default:
            return 0;
    }
}

// Does nothing unless solo is on and the device is of the EQ class, so callers need not test for
// either.
void CSystem::SoloMute(CDevice* device, std::uint16_t mask) {
    if (!solo_ || device == nullptr || device->GetDeviceClass() != DEVICE_CLASS_EQ) return;
    CSerialMessage message(device);
    message.BuildMuteMask(mask);
    SendAndWait(&message);
}

// A broadcast gets no answer that would confirm it, hence the repeats. Reuse is possible because
// SendAndWait resets the result and returns after the message is done with.
void CSystem::SendThreeTimes(CSerialMessage& message) {
    for (int i = 0; i < 3; ++i) SendAndWait(&message);
}

CDevice* CSystem::ActiveDevice() const { return ActiveSlot().device; }

// Reads index and object under one lock, so a reorder cannot pair an old index with another slot's
// object.
CSystem::Selection CSystem::ActiveSlot() const {
    std::lock_guard lock(devicesMutex_);
    if (activeIndex_ >= MAX_DEVICES) return {};
    return {activeIndex_, slots_[activeIndex_]};
}

void CSystem::SetActiveDevice(std::uint16_t index, std::uint16_t channel, bool flag) {
    const Selection was = ActiveSlot();
    CDevice* active = was.device;
    const std::uint16_t activeIndex = was.index;
    CSerialMessage broadcast(nullptr);

    if (index == DEVICE_INDEX_NONE) {
        if (active == nullptr) return;
        // Mask 3 covers both channels. With solo on, the device being left is muted completely.
        SoloMute(active, 3);
        {
            std::lock_guard lock(devicesMutex_);
            activeIndex_ = DEVICE_INDEX_NONE;
            livePolling_ = false;
        }
        broadcast.BuildDeviceSelectBroadcast(SERIAL_BROADCAST, DEVICE_TYPE_ANY);
        SendThreeTimes(broadcast);
        broadcast.BuildChannelSelectBroadcast(SERIAL_BROADCAST, 2, 0);
        SendThreeTimes(broadcast);
        Broadcast(CLASS_MASK_ALL, UWM_ACTIVE_DEVICE_CHANGED, DEVICE_INDEX_NONE, 0);
        return;
    }
    if (index >= MAX_DEVICES) return;
    // A click or key posted before the device was dropped may arrive after it.
    if (!GetSlot(index)->IsPresent()) return;

    if (index != activeIndex) {
        if (active != nullptr) {
            SoloMute(active, 3);
            Broadcast(active->GetDeviceClass(), UWM_DEVICE_DESELECTED, activeIndex, 0);
        }
        CDevice* device = nullptr;
        {
            std::lock_guard lock(devicesMutex_);
            // Checked again under the lock that DeviceLost takes: a device dropped meanwhile is
            // never made active.
            if (slots_[index]->IsPresent()) {
                activeIndex_ = index;
                device = slots_[index];
            } else {
                activeIndex_ = DEVICE_INDEX_NONE;
                livePolling_ = false;
            }
        }
        if (device == nullptr) {
            Broadcast(CLASS_MASK_ALL, UWM_ACTIVE_DEVICE_CHANGED, DEVICE_INDEX_NONE, 0);
            return;
        }
        // The channel is chosen before the configuration is loaded and the broadcasts go out,
        // because the channel broadcast and the solo mask below read it back from the device.
        if (channel != CHANNEL_KEEP) device->SelectChannel(channel, flag);
        device->LoadConfiguration(false);
        broadcast.BuildDeviceSelectBroadcast(device->GetSerialNumber(), DEVICE_TYPE_ANY);
        SendThreeTimes(broadcast);
        broadcast.BuildChannelSelectBroadcast(device->GetSerialNumber(), 2,
                                              device->GetSelectedChannel());
        SendThreeTimes(broadcast);
        {
            // Lost while it was being selected: DeviceLost has already announced that.
            std::lock_guard lock(devicesMutex_);
            if (activeIndex_ != index) return;
            // Live polling starts after the loading and the select broadcasts, and under the same
            // lock as the check, so it cannot be switched on again after DeviceLost has turned it
            // off for this device.
            livePolling_ = true;
        }
        SoloMute(device, SoloMaskFor(device->GetSelectedChannel()));
        Broadcast(device->GetDeviceClass(), UWM_ACTIVE_DEVICE_CHANGED, index,
                  device->GetSelectedChannel());
        return;
    }

    // The active device again: only its channel may change.
    bool changed = false;
    if (channel != CHANNEL_KEEP) {
        changed = active->SelectChannel(channel, flag);
        // An XO device gets the channel broadcast even if the channel stayed the same; the windows
        // are told further down just when it changed.
        if (active->GetDeviceClass() == DEVICE_CLASS_XO) {
            broadcast.BuildChannelSelectBroadcast(active->GetSerialNumber(), 2,
                                                  active->GetSelectedChannel());
            SendThreeTimes(broadcast);
        }
    }
    SoloMute(active, SoloMaskFor(active->GetSelectedChannel()));
    if (changed) {
        Broadcast(active->GetDeviceClass(), UWM_ACTIVE_DEVICE_CHANGED, index,
                  active->GetSelectedChannel());
    }
}

void CSystem::ToggleSolo() {
    CSerialMessage message(nullptr);
    if (solo_) {
        solo_ = false;
        GetProfile().WriteProfileInt("Solo", "State", 0);
        message.BuildSolo(SERIAL_BROADCAST, DEVICE_TYPE_M20, false);
        SendThreeTimes(message);
        return;
    }
    // Set before SoloMute is called below, which would otherwise return without sending.
    solo_ = true;
    CDevice* active = ActiveDevice();
    GetProfile().WriteProfileInt("Solo", "State", 1);
    // The serial number is stored rather than the slot, since ReorderDevices can move a device to
    // another slot.
    if (active) GetProfile().WriteProfileInt("Solo", "Device", active->GetSerialNumber());
    message.BuildSolo(SERIAL_BROADCAST, DEVICE_TYPE_M20, true);
    SendThreeTimes(message);
    if (active && active->GetDeviceClass() == DEVICE_CLASS_EQ) {
        SoloMute(active, SoloMaskFor(active->GetSelectedChannel()));
    }
}

void CSystem::SetGuest(bool on) {
    if (guest_ == on) return;
    guest_ = on;
    // The table is copied so that the lock is not held while the presets are changed. The copy
    // includes objects whose device is not present.
    std::array<CDevice*, MAX_DEVICES> devices{};
    {
        std::lock_guard lock(devicesMutex_);
        devices = slots_;
    }
    GetProfile().WriteProfileInt("Guest", "State", on ? 1 : 0);
    for (CDevice* device : devices) {
        if (device->GetDeviceClass() != DEVICE_CLASS_EQ) continue;
        if (on) {
            if (CPreset* guestPreset = device->GetPresetEntry(40)) guestPreset->SetLoaded(false);
        } else {
            device->SetConfigurationLoaded(0);
        }
    }
    // Nobody answers a broadcast, so each frame costs its retries on the wire: the worker waits
    // for them, not the window. The last one tells the windows that the switch may finish.
    for (int i = 0; i < 3; ++i) {
        auto message = std::make_unique<CSerialMessage>(nullptr);
        message->BuildGuestMode(SERIAL_BROADCAST, DEVICE_TYPE_M20, on);
        std::function<void()> served;
        if (i == 2) {
            // Runs on the worker when the frame has been served, or at once on this thread if Post
            // could not queue it, so the windows get their event in either case.
            served = [this, on] { Broadcast(DEVICE_CLASS_EQ, UWM_GUEST_MODE_SENT, on ? 1 : 0, 0); };
        }
        Post(std::move(message), std::move(served));
    }
}

void CSystem::OnGuestModeSent(bool on) {
    // Guest mode may have been switched back while the frames were waiting. After a quick on and
    // off, the event for on finds guest_ false and is dropped, and the event for off does the
    // work.
    if (guest_ != on) return;
    const Selection active = ActiveSlot();
    if (active.device && active.device->GetDeviceClass() == DEVICE_CLASS_EQ) {
        if (!on) active.device->ReloadConfiguration();
        Broadcast(DEVICE_CLASS_EQ, UWM_ACTIVE_DEVICE_CHANGED, active.index,
                  active.device->GetSelectedChannel());
    }
}
