#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/Channel.h"

class CClipboardItem;
class CDSPFunction;
class CSystem;
class CTrellDevice;

// What the channel strips put on the settings clipboard and take from it, kept apart from the
// clipboard itself: which functions a copy takes, which a paste writes, and which the owner
// locks make it skip.

// One function of a copy: its clipboard kind and name (the item's own for a single-function
// copy, kind 2 for the elements of a list) and the function id it came from.
struct ClipElementPlan {
    int kind;
    const char* name;
    int functionId;
};

struct CopyPlan {
    int kind;
    const char* name;
    bool list;                // a list of items rather than one function
    const char* failureText;  // the message shown when the copy fails
    std::vector<ClipElementPlan> elements;
};

// By the strip's current block; none for a block that copies nothing.
std::optional<CopyPlan> InputCopyPlan(int block);
std::optional<CopyPlan> OutputCopyPlan(int block);

// A new clipboard item with copies of the plan's functions of a channel of the active device,
// in plan order (a list item for a list plan); none without the device or a function.
std::unique_ptr<CClipboardItem> CopyChannelFunctions(const CSystem& system, const Channel& channel,
                                                     const CopyPlan& plan);

// The owner locks of one channel, as a paste asks them.
struct PasteLocks {
    std::function<bool(int item)> item;    // a LOCK_* item of the channel
    std::function<bool(int band)> band;    // parametric band 0-7
    std::function<bool(int id)> function;  // by function id
};
PasteLocks ChannelLocks(const CTrellDevice& device, int channel);

// Element `element` of the item goes to function `functionId` of the channel.
struct PasteStep {
    std::size_t element;
    int functionId;
    bool operator==(const PasteStep&) const = default;
};

// The writes of a paste onto an input, by the item's kind and element count; the locked
// blocks are left out. A kind the input does not take gives none.
std::vector<PasteStep> InputPastePlan(int kind, std::size_t elements, const PasteLocks& locks);
// The same onto an output whose right-clicked block is `block`: a single-function item only
// goes to that block, and only when its kind is the block's.
std::vector<PasteStep> OutputPastePlan(int kind, int block, std::size_t elements,
                                       const PasteLocks& locks);

// Gives each step's function of the channel (active device) the element's values and sends
// them. Returns false, having written what it could, when the device is gone or the item holds
// fewer elements than the steps ask for.
bool ApplyPaste(const CSystem& system, const Channel& channel, const std::vector<PasteStep>& steps,
                const CClipboardItem& item);
