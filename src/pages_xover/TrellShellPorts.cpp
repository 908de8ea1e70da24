/*
 * Lets the shell reach the crossover through family-neutral ports for owner locks, LED brightness
 * and memory dump. Each device call first casts the CDevice to CTrellDevice, so a null pointer or
 * another device family yields a neutral answer instead of an access. The ports hold no state of
 * their own; RegisterTrellShellPorts files them, with the tile painter, under the crossover's
 * device class.
 */
#include "pages_xover/TrellShellPorts.h"

#include <memory>

#include "app/kit/FamilyPorts.h"
#include "bus/BusConstants.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellTilePainter.h"

namespace {
// A dynamic_cast of a null pointer gives null, so callers need only the one check for both no
// device and a device of another family.
const CTrellDevice* Trell(const CDevice* device) {
    return dynamic_cast<const CTrellDevice*>(device);
}
CTrellDevice* Trell(CDevice* device) { return dynamic_cast<CTrellDevice*>(device); }

int LockItem(DeviceLock lock) {
    switch (lock) {
        case DeviceLock::InputOutput:
            return LOCK_INPUT_OUTPUT;
        case DeviceLock::EqualizerQ:
            return LOCK_EQ_Q;
        case DeviceLock::LedBrightness:
            return LOCK_LED_BRIGHTNESS;
        case DeviceLock::Groundlift:
            return LOCK_GROUNDLIFT;
    }
    // Reached only by a value outside the enumerators; it is then treated as the input/output
    // lock.
    return LOCK_INPUT_OUTPUT;
}
}  // namespace

int CTrellOwnerLockPort::PresetOwnerBlock() const { return CTrellOwnerLocks::PRESET_OWNER; }

int CTrellOwnerLockPort::OwnerTextBytes() const {
    return static_cast<int>(CTrellOwnerLocks::OWNER_TEXT_BYTES);
}

std::optional<std::string> CTrellOwnerLockPort::OwnerName(const CDevice* device, int block) const {
    const CTrellDevice* trell = Trell(device);
    if (trell == nullptr) return std::nullopt;
    return trell->GetOwnerName(block);
}

bool CTrellOwnerLockPort::IsOwnerPassword(const CDevice* device, int block,
                                          const std::string& password) const {
    const CTrellDevice* trell = Trell(device);
    return trell != nullptr && trell->IsOwnerPassword(block, password);
}

// Returns -1 without touching anything when the device is not a crossover; otherwise the device's
// own result is passed on unchanged.
int CTrellOwnerLockPort::SetOwner(CDevice* device, int block, const std::string& name,
                                  const std::string& password) const {
    CTrellDevice* trell = Trell(device);
    if (trell == nullptr) return -1;
    return trell->SetOwner(block, name, password);
}

bool CTrellOwnerLockPort::IsLocked(const CDevice* device, DeviceLock lock) const {
    const CTrellDevice* trell = Trell(device);
    // Without a crossover the function counts as locked, so a caller that asks first does not
    // offer a change that has no device to go to.
    return trell == nullptr || trell->IsFunctionLocked(LockItem(lock), -1) != 0;
}

std::optional<int> CTrellServicePort::LedBrightness(const CDevice* device) const {
    const CTrellDevice* trell = Trell(device);
    const CTrellDeviceState* state = trell ? trell->GetTrellState() : nullptr;
    if (state == nullptr) return std::nullopt;
    // The mask keeps the low byte, so a present state always gives 0 to 255; an empty optional
    // alone means there is no state to read.
    return state->GetLedBrightness() & 0xFF;
}

void CTrellServicePort::SetLedBrightness(CDevice* device, int level) const {
    CTrellDevice* trell = Trell(device);
    // The cast keeps only the low byte: 255 stays 255, but 256 would become 0, so callers have to
    // keep the level within 0 to 255.
    if (CTrellDeviceState* state = trell ? trell->GetTrellState() : nullptr)
        state->SetLedBrightness(static_cast<std::uint8_t>(level));
}

void CTrellServicePort::MemoryDump(CDevice* device) const {
    if (CTrellDevice* trell = Trell(device)) trell->MemoryDump();
}

void RegisterTrellShellPorts(FamilyPorts& ports) {
    ports.tiles.Register(DEVICE_CLASS_XO, std::make_unique<CTrellTilePainter>());
    ports.ownerLocks.Register(DEVICE_CLASS_XO, std::make_unique<CTrellOwnerLockPort>());
    ports.services.Register(DEVICE_CLASS_XO, std::make_unique<CTrellServicePort>());
}
