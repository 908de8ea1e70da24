#pragma once

#include "app/kit/DeviceServicePort.h"
#include "app/kit/OwnerLockPort.h"

struct FamilyPorts;

// The crossover's owner blocks and function locks for the shell's Security commands and owner
// dialogs.
class CTrellOwnerLockPort : public OwnerLockPort {
  public:
    int PresetOwnerBlock() const override;
    int OwnerTextBytes() const override;
    std::optional<std::string> OwnerName(const CDevice* device, int block) const override;
    bool IsOwnerPassword(const CDevice* device, int block,
                         const std::string& password) const override;
    int SetOwner(CDevice* device, int block, const std::string& name,
                 const std::string& password) const override;
    bool IsLocked(const CDevice* device, DeviceLock lock) const override;
};

// The crossover's LED brightness and memory dump.
class CTrellServicePort : public DeviceServicePort {
  public:
    std::optional<int> LedBrightness(const CDevice* device) const override;
    void SetLedBrightness(CDevice* device, int level) const override;
    void MemoryDump(CDevice* device) const override;
};

// Registers the crossover's tile, owner-lock and service ports, for the composition root.
void RegisterTrellShellPorts(FamilyPorts& ports);
