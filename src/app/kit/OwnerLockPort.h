#pragma once

#include <optional>
#include <string>

class CDevice;

// The locks the shell's own commands follow.
enum class DeviceLock { InputOutput, EqualizerQ, LedBrightness, Groundlift };

// What the shell's Security commands and owner dialogs ask of a family whose devices keep
// owner blocks (a name and a password each) and lock single functions for their owners. The
// device passed is the one the caller looked up just now; one of another family, or none,
// has no owner and no locks.
class OwnerLockPort {
  public:
    virtual ~OwnerLockPort() = default;
    // The owner block of the device presets.
    virtual int PresetOwnerBlock() const = 0;
    // The longest name or password an owner block holds, in bytes.
    virtual int OwnerTextBytes() const = 0;
    // The name in owner block `block`; none without such a device.
    virtual std::optional<std::string> OwnerName(const CDevice* device, int block) const = 0;
    virtual bool IsOwnerPassword(const CDevice* device, int block,
                                 const std::string& password) const = 0;
    // Writes a new owner name and password to the device: 0 once written, else what the
    // device answered. Throws what the write throws.
    virtual int SetOwner(CDevice* device, int block, const std::string& name,
                         const std::string& password) const = 0;
    // Whether the lock holds on the device as a whole; a missing device counts as locked.
    virtual bool IsLocked(const CDevice* device, DeviceLock lock) const = 0;
};
