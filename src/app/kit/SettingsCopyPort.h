#pragma once

#include <cstdint>
#include <memory>

class CClipboardItem;
class CSystem;

// The Edit menu's copy and paste of a family's settings blocks through the settings clipboard:
// what each copy command takes from the active device's current channel, and how an item goes
// back. The shell keeps the commands, their rules and their messages.
class SettingsCopyPort {
  public:
    virtual ~SettingsCopyPort() = default;
    // One block, by function id; throws what the lookup throws, and when the block cannot be
    // copied.
    virtual std::unique_ptr<CClipboardItem> CopyFunction(const CSystem& system,
                                                         std::uint16_t id) const = 0;
    // Whether a failed copy of function `id` tells the user so; the others fail quietly.
    virtual bool SaysWhenCopyFails(std::uint16_t id) const = 0;
    // The delay; throws without an active device of the family.
    virtual std::unique_ptr<CClipboardItem> CopyDelay(const CSystem& system) const = 0;
    // Every parametric band, as one list; throws as CopyFunction.
    virtual std::unique_ptr<CClipboardItem> CopyAllParametric(const CSystem& system) const = 0;
    // Every block and then the delay, as one list; throws as CopyFunction.
    virtual std::unique_ptr<CClipboardItem> CopyAllAbove(const CSystem& system) const = 0;
    // Applies the item (each member of a list in turn) to the active device; throws when the
    // active device is not of the family or a block cannot be written. What was applied
    // before the failure stays applied.
    virtual void Paste(const CSystem& system, const CClipboardItem& item) const = 0;
};
