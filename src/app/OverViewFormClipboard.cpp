// The Edit menu's settings copy and paste for equaliser devices, through the settings
// clipboard: one block, the ten parametric bands, or every block and the delay of the active
// device's current channel.
#include <array>
#include <memory>
#include <string>

#include "app/CommandIds.h"
#include "app/OverViewForm.h"
#include "app/SettingsClipboard.h"
#include "app/kit/EQFamily.h"
#include "app/kit/LostDevice.h"
#include "bus/System.h"
#include "model/DSPFunction.h"
#include "model/eq/EQFunctionIds.h"

namespace {
constexpr std::uint16_t CURRENT_CHANNEL = 0xFFFF;
constexpr int PARAMETRIC_BANDS = 10;
constexpr const char* PASTE_FAILED = "Paste failed because of communcation error with the device";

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
std::unique_ptr<CClipboardItem> CopyFunction(const CSystem& system, std::uint16_t id,
                                             const std::string& name) {
    const CDSPFunction* live = system.GetFunction(-1, CURRENT_CHANNEL, id, DEVICE_CLASS_EQ);
    std::unique_ptr<CDSPFunction> copy = live ? live->Clone() : nullptr;
    if (!copy) throw CorvanixError("no such function!");
    auto item = std::make_unique<CClipboardItem>();
    item->Set(std::move(copy), CLIP_EQ_FUNCTION, name);
    return item;
}

std::unique_ptr<CClipboardItem> CopyDelay(const CSystem& system) {
    const CEQDeviceState* state = EQAccess(&system).State();
    if (state == nullptr) throw CorvanixError("no active device");
    auto item = std::make_unique<CClipboardItem>();
    item->Set(CDelayClip{state->GetDelay(), state->IsDelayBypassed()}, CLIP_EQ_DELAY, "Delay");
    return item;
}

// Applies one kind-2 or kind-3 item to the active equaliser; other kinds are skipped.
void PasteOne(const CSystem& system, const CClipboardItem& item) {
    if (item.GetKind() == CLIP_EQ_FUNCTION) {
        const CDSPFunction* copy = item.Function();
        if (copy == nullptr) return;
        CDSPFunction* target =
            system.GetFunction(-1, CURRENT_CHANNEL, copy->GetFunctionId(), DEVICE_CLASS_EQ);
        if (target == nullptr) throw CorvanixError("no such function!");
        target->ApplyFrom(*copy);
    } else if (item.GetKind() == CLIP_EQ_DELAY) {
        const CDelayClip* delay = item.Delay();
        CEQDeviceState* state = EQAccess(&system).State();
        if (delay == nullptr) return;
        if (state == nullptr) throw CorvanixError("no active device");
        state->SetDelay(delay->delay, delay->bypassed);
    }
}
}  // namespace

void COverViewForm::RegisterClipboardCommands() {
    const auto copyRule = [this](CommandUi& ui) { ui.Enable(IsEqualiserEditable()); };
    for (std::size_t id = 0; id < COPY_COMMAND_OF_FUNCTION.size(); ++id) {
        const int command = COPY_COMMAND_OF_FUNCTION[id];
        commands_.OnCommand(command, [this, id] { OnCopyFunction(static_cast<int>(id)); });
        commands_.OnUpdate(command, copyRule);
    }
    commands_.OnCommand(ID_COPY_DELAY, [this] { OnCopyDelay(); });
    commands_.OnUpdate(ID_COPY_DELAY, copyRule);
    commands_.OnCommand(ID_COPY_PARAMETRIC_ALL, [this] { OnCopyAllParametric(); });
    commands_.OnUpdate(ID_COPY_PARAMETRIC_ALL, copyRule);
    commands_.OnCommand(ID_COPY_ALL_ABOVE, [this] { OnCopyAllAbove(); });
    commands_.OnUpdate(ID_COPY_ALL_ABOVE, copyRule);
    commands_.OnCommand(ID_PASTE_SETTINGS, [this] { OnPasteSettings(); });
    commands_.OnUpdate(ID_PASTE_SETTINGS, [this](CommandUi& ui) {
        const int kind = clipboard_ ? clipboard_->GetKind() : CLIP_NONE;
        ui.Enable(kind >= 1 && kind <= CLIP_EQ_LIST && IsEqualiserEditable());
        const std::string name = clipboard_ ? clipboard_->GetName() : CClipboardItem::NO_NAME;
        ui.SetText(QString::fromStdString("Paste " + name));
    });
}

bool COverViewForm::IsEqualiserEditable() const {
    const CSystem* system = GetSystem();
    return clipboard_ != nullptr && system != nullptr &&
           system->GetActiveDevice(nullptr) != DEVICE_INDEX_NONE && !system->IsGuest() &&
           system->GetActiveDeviceClass() == DEVICE_CLASS_EQ;
}

void COverViewForm::OnCopyFunction(int functionId) {
    if (GetSystem() == nullptr || clipboard_ == nullptr) return;
    const bool copied = IgnoreLostDevice(WorkDevice(GetSystem()), "copying a block", [&] {
        const auto id = static_cast<std::size_t>(functionId);
        clipboard_->SetItem(CopyFunction(*GetSystem(), static_cast<std::uint16_t>(functionId),
                                         FUNCTION_NAMES.at(id)));
    });
    if (!copied) {
        // The clipboard keeps its item; only the equaliser's copy says so.
        if (functionId == eq::FUNC_GRAPHIC_EQ) {
            GetSystem()->GetUi().MessageBox("Copy Eq operation failed.", MessageButtons::Ok,
                                            MessageIcon::Exclamation);
        }
    }
}

void COverViewForm::OnCopyDelay() {
    if (GetSystem() == nullptr || clipboard_ == nullptr) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "copying the delay",
                     [&] { clipboard_->SetItem(CopyDelay(*GetSystem())); });
}

void COverViewForm::OnCopyAllParametric() {
    if (GetSystem() == nullptr || clipboard_ == nullptr) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "copying the parametric bands", [&] {
        CClipList list;
        for (int band = 1; band <= PARAMETRIC_BANDS; ++band) {
            list.push_back(
                CopyFunction(*GetSystem(), static_cast<std::uint16_t>(band), "Parametric"));
        }
        auto item = std::make_unique<CClipboardItem>();
        item->Set(std::move(list), CLIP_EQ_LIST, "All Parameteric");
        clipboard_->SetItem(std::move(item));
    });
}

void COverViewForm::OnCopyAllAbove() {
    if (GetSystem() == nullptr || clipboard_ == nullptr) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "copying every block", [&] {
        CClipList list;
        for (const std::uint16_t id : ALL_ABOVE_ORDER) {
            list.push_back(CopyFunction(*GetSystem(), id, FUNCTION_NAMES.at(id)));
        }
        list.push_back(CopyDelay(*GetSystem()));
        auto item = std::make_unique<CClipboardItem>();
        item->Set(std::move(list), CLIP_EQ_LIST, "All");
        clipboard_->SetItem(std::move(item));
    });
}

void COverViewForm::OnPasteSettings() {
    const CSystem* system = GetSystem();
    const CClipboardItem* item = clipboard_ ? clipboard_->GetItem() : nullptr;
    if (system == nullptr || item == nullptr) return;
    try {
        // The paste goes to an equaliser only.
        system->GetDevice(-1, DEVICE_CLASS_EQ);
        if (const CClipList* list = item->List(); list && item->GetKind() == CLIP_EQ_LIST) {
            for (const auto& member : *list) PasteOne(*system, *member);
        } else {
            PasteOne(*system, *item);
        }
    } catch (const CorvanixError&) {
        // The item may name a block this device lacks, or the device went away meanwhile:
        // either way the paste stops there and says so; what went before stays applied.
        system->GetUi().MessageBox(PASTE_FAILED, MessageButtons::Ok, MessageIcon::Exclamation);
    }
}
