/*
 * Keeps a function's bypass flag and identity under lock_, passes bypass changes to the owning
 * channel and broadcasts those the device accepted. ApplyFrom calls SetBypass with lock_ already
 * held, so the lock has to be recursive.
 */
#include "model/DSPFunction.h"

#include "bus/Device.h"
#include "bus/System.h"
#include "model/DSP.h"

CDSPFunction::CDSPFunction(CSystem* system, CDevice* device, CDSP* owner,
                           std::uint32_t changeMessage, std::uint16_t functionId,
                           std::uint16_t configIndex)
    : system_(system),
      device_(device),
      owner_(owner),
      functionId_(functionId),
      changeMessage_(changeMessage),
      configIndex_(configIndex) {}

CDSPFunction& CDSPFunction::operator=(const CDSPFunction& other) {
    if (&other == this) return *this;
    // Taking both locks together avoids a deadlock when two functions are assigned to each other
    // at once. The system, device and owner are not copied, so the target stays on its own
    // channel.
    std::scoped_lock lock(lock_, other.lock_);
    CopyAll(other);
    return *this;
}

void CDSPFunction::SetBypass(bool bypassed) {
    std::lock_guard lock(lock_);
    if (bypassed == bypassed_) return;
    bypassed_ = bypassed;
    // A value holder has no channel: it keeps the flag and sends nothing.
    if (owner_ != nullptr && owner_->BypassSection(functionId_, bypassed) == 0) NotifyChanged();
}

void CDSPFunction::CopyValues(const CDSPFunction& other) { bypassed_ = other.bypassed_; }

void CDSPFunction::CopyAll(const CDSPFunction& other) {
    bypassed_ = other.bypassed_;
    functionId_ = other.functionId_;
    configIndex_ = other.configIndex_;
}

void CDSPFunction::ApplyFrom(const CDSPFunction& source) {
    // Held throughout, so a glide step cannot slip in between the values and the switch.
    std::lock_guard lock(lock_);
    CopyValues(source);
    Send();
    const bool bypassed = bypassed_;
    // SetBypass ignores an unchanged state, so the flag is inverted first: with true copied, it
    // becomes false and SetBypass(true) then really sends.
    bypassed_ = !bypassed;
    SetBypass(bypassed);
}

bool CDSPFunction::TryCopyValues(const CDSPFunction& source) {
    if (&source == this) return true;
    // Gives up instead of waiting when another thread holds the lock, leaving the values
    // untouched.
    std::unique_lock lock(lock_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    CopyValues(source);
    return true;
}

void CDSPFunction::NotifyChanged() {
    if (system_ == nullptr || device_ == nullptr) return;
    system_->Broadcast(device_->GetDeviceClass(), changeMessage_, 0,
                       reinterpret_cast<LParam>(this));
}

bool CDSPFunction::IsBypassed() const {
    std::lock_guard lock(lock_);
    return bypassed_;
}
