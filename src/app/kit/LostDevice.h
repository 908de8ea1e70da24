#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "bus/ExchangeCancelled.h"
#include "platform/CorvanixError.h"

class CDevice;
class CSystem;

// The device a piece of page or shell work is for, as it stood before the work began: its slot,
// its object and its identity. GUI thread, like the slots it reads.
class WorkDevice {
  public:
    // The device in slot `index` (-1: the active one) when the lookups would find it, present
    // and valid; none otherwise, so that work for a device not yet checked gives up quietly.
    explicit WorkDevice(const CSystem* system, int index = -1);
    // `device` in the slot that holds it now, on the same terms; none when no slot holds it.
    WorkDevice(const CSystem* system, const CDevice* device);

    // True while the same device is still in its slot, valid. False once it has gone (dropped,
    // replaced, the bus closed), and for work that had no device to begin with.
    bool StillThere() const;

  private:
    const CSystem* system_ = nullptr;
    int index_ = -1;
    const CDevice* device_ = nullptr;
    std::uint16_t serial_ = 0;
};

namespace lost_device {
// Notes in the debug log what was given up, why, and the error that ended it.
void LogIgnored(const char* what, const char* why, const std::exception& error);
}  // namespace lost_device

// Runs `work` for `device` and gives it up quietly when the device goes away under it. The core's
// lookups throw the same CorvanixError for a device that has gone and for a caller that asked
// for a function, channel or index the device does not have, so the error is told apart by
// looking again: while the device is still there the fault is the caller's and the error goes on
// to the caller. A stopped bus (ExchangeCancelled) concludes nothing about the device and is given
// up as well; any other exception goes on. What is given up is logged with qDebug. True when the
// work ran to its end.
template <class Work>
bool IgnoreLostDevice(const WorkDevice& device, const char* what, Work&& work) {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const ExchangeCancelled& cancelled) {
        lost_device::LogIgnored(what, "the bus was stopped", cancelled);
    } catch (const CorvanixError& error) {
        if (device.StillThere()) throw;
        lost_device::LogIgnored(what, "the device has gone", error);
    }
    return false;
}
