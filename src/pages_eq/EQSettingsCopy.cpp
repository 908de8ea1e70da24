/*
 * Copies equaliser settings into clipboard items and applies them again. A copy is a clone of a
 * live function, a delay value or a list of such items, so later edits on the device do not alter
 * it. Pasting takes the target function from the copy's own id and the target channel from what is
 * current at that moment. Missing functions or devices are reported by exceptions.
 */
#include "pages_eq/EQSettingsCopy.h"

#include <array>
#include <string>

#include "app/ClipboardKinds.h"
#include "app/SettingsClipboard.h"
#include "app/kit/EQFamily.h"
#include "bus/System.h"
#include "model/DSPFunction.h"
#include "model/eq/EQFunctionIds.h"

namespace {
constexpr std::uint16_t CURRENT_CHANNEL = 0xFFFF;
// The bands are the function ids 1 to 10; id 0 is the graphic equaliser's name in the table below.
constexpr int PARAMETRIC_BANDS = 10;

// The item name of each function's copy, by function id.
constexpr std::array<const char*, 18> FUNCTION_NAMES = {
    "Equaliser",   "P1",  "P2",  "P3",       "P4",      "P5",   "P6",     "P7",
    "P8",          "P9",  "P10", "HighPass", "LowPass", "Bass", "Treble", "Compressor-Limiter",
    "HardLimiter", "Gain"};

// The order of "All Above": the equaliser, the bands, the filters and shelves, the compressor,
// the gain, the system limiter (the delay follows them).
constexpr std::array<std::uint16_t, 18> ALL_ABOVE_ORDER = {eq::FUNC_GRAPHIC_EQ,
                                                           1,
                                                           2,
                                                           3,
                                                           4,
                                                           5,
                                                           6,
                                                           7,
                                                           8,
                                                           9,
                                                           10,
                                                           eq::FUNC_HIGH_PASS,
                                                           eq::FUNC_LOW_PASS,
                                                           eq::FUNC_BASS,
                                                           eq::FUNC_TREBLE,
                                                           eq::FUNC_COMPRESSOR,
                                                           eq::FUNC_GAIN,
                                                           eq::FUNC_LIMITER};

// A kind-2 item with a copy of function `id` of the active equaliser's current channel; throws
// what the lookup throws, and when the block cannot be copied.
std::unique_ptr<CClipboardItem> CopyNamed(const CSystem& system, std::uint16_t id,
                                          const std::string& name) {
    const CDSPFunction* live = system.GetFunction(-1, CURRENT_CHANNEL, id, DEVICE_CLASS_EQ);
    // A missing function and a failed clone both end up as null, so one test covers them.
    std::unique_ptr<CDSPFunction> copy = live ? live->Clone() : nullptr;
    if (!copy) throw CorvanixError("no such function!");
    auto item = std::make_unique<CClipboardItem>();
    // The item takes ownership of the clone.
    item->Set(std::move(copy), CLIP_EQ_FUNCTION, name);
    return item;
}

// Applies one kind-2 or kind-3 item to the active equaliser; other kinds are skipped.
void PasteOne(const CSystem& system, const CClipboardItem& item) {
    if (item.GetKind() == CLIP_EQ_FUNCTION) {
        const CDSPFunction* copy = item.Function();
        // An item without a function is skipped quietly, while a missing target throws.
        if (copy == nullptr) return;
        CDSPFunction* target =
            system.GetFunction(-1, CURRENT_CHANNEL, copy->GetFunctionId(), DEVICE_CLASS_EQ);
        if (target == nullptr) throw CorvanixError("no such function!");
        target->ApplyFrom(*copy);
    } else if (item.GetKind() == CLIP_EQ_DELAY) {
        const CDelayClip* delay = item.Delay();
        CEQDeviceState* state = EQAccess(&system).State();
        // An empty delay item is skipped even without a device, because this test comes before the
        // one on the state.
        if (delay == nullptr) return;
        if (state == nullptr) throw CorvanixError("no active device");
        state->SetDelay(delay->delay, delay->bypassed);
    }
}
}  // namespace

std::unique_ptr<CClipboardItem> CEQSettingsCopy::CopyFunction(const CSystem& system,
                                                              std::uint16_t id) const {
    // at() throws std::out_of_range for an id past the table: 17 gives Gain, 18 throws.
    return CopyNamed(system, id, FUNCTION_NAMES.at(id));
}

bool CEQSettingsCopy::SaysWhenCopyFails(std::uint16_t id) const {
    return id == eq::FUNC_GRAPHIC_EQ;
}

std::unique_ptr<CClipboardItem> CEQSettingsCopy::CopyDelay(const CSystem& system) const {
    const CEQDeviceState* state = EQAccess(&system).State();
    if (state == nullptr) throw CorvanixError("no active device");
    auto item = std::make_unique<CClipboardItem>();
    // The delay and its bypass flag travel together, so that a paste restores both.
    item->Set(CDelayClip{state->GetDelay(), state->IsDelayBypassed()}, CLIP_EQ_DELAY, "Delay");
    return item;
}

std::unique_ptr<CClipboardItem> CEQSettingsCopy::CopyAllParametric(const CSystem& system) const {
    CClipList list;
    for (int band = 1; band <= PARAMETRIC_BANDS; ++band) {
        // All ten copies carry the same name; the function id inside each clone tells the bands
        // apart. If one copy throws, the partial list is discarded and no item is returned.
        list.push_back(CopyNamed(system, static_cast<std::uint16_t>(band), "Parametric"));
    }
    auto item = std::make_unique<CClipboardItem>();
    item->Set(std::move(list), CLIP_EQ_LIST, "All Parameteric");
    return item;
}

std::unique_ptr<CClipboardItem> CEQSettingsCopy::CopyAllAbove(const CSystem& system) const {
    CClipList list;
    // The list order is also the order in which Paste applies the members, and it differs from the
    // id order of the names: the gain comes before the limiter.
    for (const std::uint16_t id : ALL_ABOVE_ORDER) {
        list.push_back(CopyNamed(system, id, FUNCTION_NAMES.at(id)));
    }
    // The delay lives in the device state and not in a function, so it is added separately, as the
    // nineteenth member.
    list.push_back(CopyDelay(system));
    auto item = std::make_unique<CClipboardItem>();
    item->Set(std::move(list), CLIP_EQ_LIST, "All");
    return item;
}

void CEQSettingsCopy::Paste(const CSystem& system, const CClipboardItem& item) const {
    // The paste goes to an equaliser only.
    system.GetDevice(-1, DEVICE_CLASS_EQ);
    // Both the list and its kind must match. Anything else goes to PasteOne, which ignores kinds
    // it does not know, so a list nested inside a list is skipped.
    if (const CClipList* list = item.List(); list && item.GetKind() == CLIP_EQ_LIST) {
        // If a member throws, the loop ends there and the members before it stay applied.
        for (const auto& member : *list) PasteOne(system, *member);
    } else {
        PasteOne(system, item);
    }
}
