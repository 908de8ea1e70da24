#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "model/DSPFunction.h"

class CTrellDevice;
class CTrellDeviceState;

// Common ground of the crossover's single-value functions (delay, align delay, gain, polarity,
// limiter, input source): they send their own opcodes instead of section writes, and extend a
// change to the channels linked to the edited one. The index field holds the global channel
// (0-11) unless a class says otherwise.
//
// Threads: followers' values are changed under the leader's lock; the single values are
// atomics, so a follower's own thread always reads a whole value.
class CTrellLevelFunction : public CDSPFunction {
  public:
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;

    // Delay, align, gain and polarity cannot be bypassed: their SetBypass only clears the flag
    // again, with no frame.
    void SetBypass(bool bypassed) override;

  protected:
    // A value holder.
    explicit CTrellLevelFunction(bool bypassable);
    CTrellLevelFunction(bool bypassable, CSystem* system, CDevice* device, CDSP* owner,
                        std::uint32_t changeMessage, std::uint16_t functionId,
                        std::uint16_t configIndex);

    CTrellDevice* Trell() const;
    // The state block, or null for a value holder.
    CTrellDeviceState* State() const;
    // The global channels of the link group of `channel` for function `id`, ascending, the
    // channel itself always among them.
    std::vector<int> Group(int channel, int id) const;
    // The object of function `id` of a global channel in this object's container, if it is of
    // class T.
    template <class T>
    T* Member(int globalChannel, int id) const;
    int SendFrame(std::uint16_t opcode, std::span<const std::uint16_t> payload) const;

    // value + d kept within [low, high], stored atomically. 64-bit, so that a value read from a
    // garbage setup block cannot overflow.
    template <class T>
    static void Shift(std::atomic<T>& value, std::int64_t d, std::int64_t low, std::int64_t high) {
        T now = value.load();
        while (!value.compare_exchange_weak(
            now, static_cast<T>(std::clamp(static_cast<std::int64_t>(now) + d, low, high)))) {
        }
    }

  private:
    CDSPFunction* MemberFunction(int globalChannel, int id) const;

    const bool bypassable_;
};

template <class T>
T* CTrellLevelFunction::Member(int globalChannel, int id) const {
    return dynamic_cast<T*>(MemberFunction(globalChannel, id));
}
