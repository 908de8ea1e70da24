/*
 * Plans and carries out copy and paste between a channel strip and the settings clipboard. A block
 * number becomes a CopyPlan, from which CopyChannelFunctions clones the live functions into a
 * clipboard item. In the other direction an item's kind and element count become a list of
 * PasteSteps, already filtered by the owner locks, and ApplyPaste writes them. List elements are
 * matched to functions by position, so the copy and paste plans have to keep the same order.
 */
#include "pages_xover/strips/StripClipboard.h"

#include <array>

#include "app/SettingsClipboard.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "model/DSPFunction.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellFunctionIds.h"

using namespace xo;

namespace {
// The whole output in the order of its copy.
constexpr std::array<int, 17> OUTPUT_CHANNEL_ORDER = {
    FUNC_DELAY,  FUNC_ALIGN_DELAY, FUNC_HIGH_PASS, FUNC_LOW_PASS, 1, 2, 3, 4, 5, 6, 7, 8, FUNC_BASS,
    FUNC_TREBLE, FUNC_GAIN,        FUNC_LIMITER,   FUNC_POLARITY};

// Appends at the end, so a band's position depends on what the caller put in first: band 0 is
// element 0 of a parametric copy but element 2 of a whole input.
void AddBands(std::vector<ClipElementPlan>& elements) {
    for (int band = 0; band < PARAMETRIC_BANDS; ++band) {
        elements.push_back({CLIP_FUNCTION, "PE", FUNC_PARAMETRIC + band});
    }
}

// Bass comes before treble because AddShelfSteps takes them in that order when pasting.
std::vector<ClipElementPlan> Shelves() {
    return {{CLIP_FUNCTION, "Bass", FUNC_BASS}, {CLIP_FUNCTION, "Treble", FUNC_TREBLE}};
}

// The kind and name serve both the plan and its one element; with the list flag false,
// CopyChannelFunctions uses the plan's.
CopyPlan Single(int kind, const char* name, int function, const char* failure) {
    return {kind, name, false, failure, {{kind, name, function}}};
}

// An output block: its function, clipboard kind and the lock of its row.
struct OutputBlock {
    int block;
    int function;
    int kind;
    int lock;
};
// Blocks 5 and 6 are not in the table because they copy several functions as a list;
// OutputCopyPlan handles them, and the whole channel as block 11.
constexpr std::array<OutputBlock, 7> OUTPUT_SINGLE_BLOCKS = {{
    {1, FUNC_DELAY, CLIP_XO_OUTPUT_DELAY, LOCK_DELAY},
    {2, FUNC_ALIGN_DELAY, CLIP_XO_ALIGN_DELAY, LOCK_ALIGN},
    {3, FUNC_HIGH_PASS, CLIP_XO_HIGH_PASS, LOCK_HIGH_PASS},
    {4, FUNC_LOW_PASS, CLIP_XO_LOW_PASS, LOCK_LOW_PASS},
    {7, FUNC_GAIN, CLIP_XO_GAIN, LOCK_GAIN},
    {8, FUNC_POLARITY, CLIP_XO_POLARITY, LOCK_POLARITY},
    {9, FUNC_LIMITER, CLIP_XO_LIMITER, LOCK_LIMITER},
}};

// The result points into the constant table, so it stays valid; null means the block is not a
// single-function one.
const OutputBlock* FindOutputBlock(int block) {
    for (const OutputBlock& b : OUTPUT_SINGLE_BLOCKS) {
        if (b.block == block) return &b;
    }
    return nullptr;
}

// The bounds test lets a short list paste what it has: with 3 elements a parametric paste gives
// steps for bands 0, 1 and 2 and nothing for the rest. A locked function loses its own step
// without shifting the elements of the others.
void AddUnlessLocked(std::vector<PasteStep>& steps, std::size_t element, std::size_t elements,
                     int function, bool locked) {
    if (element < elements && !locked) steps.push_back({element, function});
}

// `first` is the element holding band 0, and band n is expected at first + n.
void AddBandSteps(std::vector<PasteStep>& steps, std::size_t first, std::size_t elements,
                  const PasteLocks& locks) {
    for (int band = 0; band < PARAMETRIC_BANDS; ++band) {
        AddUnlessLocked(steps, first + static_cast<std::size_t>(band), elements,
                        FUNC_PARAMETRIC + band, locks.band(band));
    }
}

void AddShelfSteps(std::vector<PasteStep>& steps, std::size_t first, std::size_t elements,
                   const PasteLocks& locks) {
    AddUnlessLocked(steps, first, elements, FUNC_BASS, locks.item(LOCK_BASS));
    AddUnlessLocked(steps, first + 1, elements, FUNC_TREBLE, locks.item(LOCK_TREBLE));
}
}  // namespace

std::optional<CopyPlan> InputCopyPlan(int block) {
    switch (block) {
        case 1:
            return Single(CLIP_XO_INPUT_DELAY, "Delay", FUNC_DELAY, "Copy Delay operation failed.");
        case 2:
            return Single(CLIP_XO_EQ, "Equaliser", FUNC_GRAPHIC_EQ, "Copy Eq operation failed.");
        case 3: {
            CopyPlan plan{
                CLIP_XO_PARAMETRIC, "PEs", true, "Copy Parametric section operation failed.", {}};
            AddBands(plan.elements);
            return plan;
        }
        case 4:
            return CopyPlan{CLIP_XO_SHELVING, "Shelving", true,
                            "Copy Shelving section operation failed.", Shelves()};
        case 5:
            return Single(CLIP_XO_GAIN, "Gain", FUNC_GAIN, "Copy Gain operation failed.");
        // The element positions are a contract with InputPastePlan. With eight bands they are
        // delay 0, equaliser 1, bands 2-9, bass 10, treble 11 and gain 12. Adding or moving an
        // element here means changing the indices there as well.
        case BLOCK_WHOLE_CHANNEL: {
            CopyPlan plan{CLIP_XO_INPUT_CHANNEL,
                          "XO Input",
                          true,
                          "Copy Input channel operation failed.",
                          {{CLIP_XO_INPUT_DELAY, "Delay", FUNC_DELAY},
                           {CLIP_XO_EQ, "Equaliser", FUNC_GRAPHIC_EQ}}};
            AddBands(plan.elements);
            for (const ClipElementPlan& shelf : Shelves()) plan.elements.push_back(shelf);
            plan.elements.push_back({CLIP_XO_GAIN, "Gain", FUNC_GAIN});
            return plan;
        }
        default:
            return std::nullopt;
    }
}

std::optional<CopyPlan> OutputCopyPlan(int block) {
    // The table is tried first, so the switch below sees just the list blocks and the numbers that
    // copy nothing.
    if (const OutputBlock* b = FindOutputBlock(block)) {
        return Single(b->kind, "DSP function", b->function, "Copy operation failed.");
    }
    switch (block) {
        case 5:
            return CopyPlan{CLIP_XO_SHELVING, "Shelving", true,
                            "Copy Shelving section operation failed.", Shelves()};
        case 6: {
            CopyPlan plan{
                CLIP_XO_PARAMETRIC, "PEs", true, "Copy Parametric section operation failed.", {}};
            AddBands(plan.elements);
            return plan;
        }
        case 11: {
            CopyPlan plan{CLIP_XO_OUTPUT_CHANNEL,
                          "XO Output",
                          true,
                          "Copy output channel operation failed.",
                          {}};
            // These elements all carry the same kind and name, so nothing but their position tells
            // a paste which function they came from. OutputPastePlan walks the same table, which
            // keeps the two in step.
            for (int function : OUTPUT_CHANNEL_ORDER) {
                plan.elements.push_back({CLIP_FUNCTION, "DSP Function", function});
            }
            return plan;
        }
        default:
            return std::nullopt;
    }
}

std::unique_ptr<CClipboardItem> CopyChannelFunctions(const CSystem& system, const Channel& channel,
                                                     const CopyPlan& plan) {
    const TrellAccess access(&system);
    // Clones the live function, so that later edits on the channel do not change what is on the
    // clipboard. Null when the function cannot be found.
    const auto copyOf = [&](const ClipElementPlan& element) -> std::unique_ptr<CDSPFunction> {
        const CDSPFunction* live = access.Function(channel, element.functionId);
        return live ? live->Clone() : nullptr;
    };
    auto item = std::make_unique<CClipboardItem>();
    if (!plan.list) {
        // A single-function item has room for one function, so a plan with none or several is
        // refused.
        if (plan.elements.size() != 1) return nullptr;
        std::unique_ptr<CDSPFunction> copy = copyOf(plan.elements.front());
        if (!copy) return nullptr;
        item->Set(std::move(copy), plan.kind, plan.name);
        return item;
    }
    CClipList list;
    // One missing function fails the whole copy. Leaving it out would move the later elements down
    // a place, and a paste would then write them to the wrong functions.
    for (const ClipElementPlan& element : plan.elements) {
        std::unique_ptr<CDSPFunction> copy = copyOf(element);
        if (!copy) return nullptr;  // what was built goes with the list
        auto member = std::make_unique<CClipboardItem>();
        member->Set(std::move(copy), element.kind, element.name);
        list.push_back(std::move(member));
    }
    item->Set(std::move(list), plan.kind, plan.name);
    return item;
}

// The lambdas hold a reference to the device, so the locks must not outlive it. They ask the
// device at the time of the call and keep no snapshot. IsBandLocked takes the channel first,
// unlike the other two lock queries.
PasteLocks ChannelLocks(const CTrellDevice& device, int channel) {
    return {[&device, channel](int item) { return device.IsFunctionLocked(item, channel) != 0; },
            [&device, channel](int band) { return device.IsBandLocked(channel, band); },
            [&device, channel](int id) { return device.IsFunctionIdLocked(id, channel); }};
}

std::vector<PasteStep> InputPastePlan(int kind, std::size_t elements, const PasteLocks& locks) {
    std::vector<PasteStep> steps;
    switch (kind) {
        case CLIP_XO_INPUT_DELAY:
            AddUnlessLocked(steps, 0, elements, FUNC_DELAY, locks.item(LOCK_DELAY));
            break;
        case CLIP_XO_EQ:
            AddUnlessLocked(steps, 0, elements, FUNC_GRAPHIC_EQ, locks.item(LOCK_EQ));
            break;
        case CLIP_XO_PARAMETRIC:
            AddBandSteps(steps, 0, elements, locks);
            break;
        case CLIP_XO_SHELVING:
            AddShelfSteps(steps, 0, elements, locks);
            break;
        case CLIP_XO_GAIN:
            AddUnlessLocked(steps, 0, elements, FUNC_GAIN, locks.item(LOCK_GAIN));
            break;
        case CLIP_XO_INPUT_CHANNEL:
            AddUnlessLocked(steps, 0, elements, FUNC_DELAY, locks.item(LOCK_DELAY));
            AddUnlessLocked(steps, 1, elements, FUNC_GRAPHIC_EQ, locks.item(LOCK_EQ));
            // Elements 0 and 1 are the delay and equaliser, so the bands start at 2, the shelves
            // at 2 + 8 = 10 and the gain at 4 + 8 = 12, as InputCopyPlan laid them out.
            AddBandSteps(steps, 2, elements, locks);
            AddShelfSteps(steps, 2 + PARAMETRIC_BANDS, elements, locks);
            AddUnlessLocked(steps, 4 + PARAMETRIC_BANDS, elements, FUNC_GAIN,
                            locks.item(LOCK_GAIN));
            break;
        default:
            break;
    }
    return steps;
}

// The list kinds name their own targets, so `block` plays no part for them; it matters in the
// default case alone.
std::vector<PasteStep> OutputPastePlan(int kind, int block, std::size_t elements,
                                       const PasteLocks& locks) {
    std::vector<PasteStep> steps;
    switch (kind) {
        case CLIP_XO_PARAMETRIC:
            AddBandSteps(steps, 0, elements, locks);
            break;
        case CLIP_XO_SHELVING:
            AddShelfSteps(steps, 0, elements, locks);
            break;
        case CLIP_XO_OUTPUT_CHANNEL:
            // The index is both the place in the table and the element number, and the lock is
            // asked by function id rather than by LOCK_* item.
            for (std::size_t i = 0; i < OUTPUT_CHANNEL_ORDER.size(); ++i) {
                const int function = OUTPUT_CHANNEL_ORDER[i];
                AddUnlessLocked(steps, i, elements, function, locks.function(function));
            }
            break;
        default:
            // Both the block and the kind have to match. A gain copied from an input has kind
            // CLIP_XO_GAIN and so pastes onto output block 7, but onto no other block.
            if (const OutputBlock* b = FindOutputBlock(block); b && b->kind == kind) {
                AddUnlessLocked(steps, 0, elements, b->function, locks.item(b->lock));
            }
            break;
    }
    return steps;
}

bool ApplyPaste(const CSystem& system, const Channel& channel, const std::vector<PasteStep>& steps,
                const CClipboardItem& item) {
    const TrellAccess access(&system);
    // An empty plan, as when the locks removed all the steps, writes nothing and still returns
    // true.
    for (const PasteStep& step : steps) {
        const CDSPFunction* source = item.ElementFunction(step.element);
        CDSPFunction* target = access.Function(channel, step.functionId);
        // Source and target are both checked before the write, so a failing step changes nothing
        // itself; the steps before it stay written.
        if (source == nullptr || target == nullptr) return false;
        target->ApplyFrom(*source);
    }
    return true;
}
