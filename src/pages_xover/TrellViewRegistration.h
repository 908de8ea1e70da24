#pragma once

#include "bus/NotifyTarget.h"

class CSystem;
class MessageTarget;

// A crossover page's registration with the device manager: its record in the event list and,
// for a page with meters, in the live-data list too. The page registers once, after its first
// load; the record leaves the lists it joined on Release and on destruction. GUI thread only.
class TrellViewRegistration {
  public:
    enum class Lists { Events, EventsAndLiveData };

    TrellViewRegistration(MessageTarget* window, Lists lists);
    ~TrellViewRegistration() { Release(); }
    TrellViewRegistration(const TrellViewRegistration&) = delete;
    TrellViewRegistration& operator=(const TrellViewRegistration&) = delete;

    // True while the page may still register with `system`: there is one and it has not yet.
    bool CanRegister(const CSystem* system) const {
        return system != nullptr && system_ == nullptr;
    }
    void Register(CSystem* system);
    void Release();
    bool Registered() const { return system_ != nullptr; }

  private:
    CNotifyTarget target_;
    Lists lists_;
    CSystem* system_ = nullptr;
};
