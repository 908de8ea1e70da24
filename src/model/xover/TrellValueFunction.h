#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "model/xover/TrellLevelFunction.h"

class CTrellDeviceState;

// A crossover function whose whole state is one value that the state block also keeps (delay,
// align delay, gain, polarity): never bypassed, read from the state block, copied and cloned
// as that value. Self is the function class, T the value.
template <class Self, class T>
class CTrellValueFunction : public CTrellLevelFunction {
  public:
    using CDSPFunction::operator=;

    void ReadConfiguration(const ConfigImage& /*image*/, bool /*bypassed*/) override {
        std::lock_guard lock(lock_);
        if (CTrellDeviceState* state = State()) value_ = StateValue(*state);
        bypassed_ = false;
        NotifyChanged();
    }
    void CopyValues(const CDSPFunction& other) override {
        const auto& source = As<Self>(other);
        CDSPFunction::CopyValues(source);
        value_ = source.value_.load();
    }
    void CopyAll(const CDSPFunction& other) override {
        const auto& source = As<Self>(other);
        CDSPFunction::CopyAll(source);
        value_ = source.value_.load();
    }
    std::unique_ptr<CDSPFunction> Clone() const override { return CloneAs<Self>(); }

  protected:
    // A value holder.
    CTrellValueFunction() : CTrellLevelFunction(false) {}
    CTrellValueFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint32_t changeMessage,
                        std::uint16_t section, std::uint16_t channel)
        : CTrellLevelFunction(false, system, device, owner, changeMessage, section, channel) {}

    // The state block's value of this object's channel.
    virtual T StateValue(const CTrellDeviceState& state) const = 0;
    // Sends only when the value changes.
    void Change(T value) {
        std::lock_guard lock(lock_);
        if (value == value_.load()) return;
        value_ = value;
        Send();
    }

    std::atomic<T> value_ = T{};
};
