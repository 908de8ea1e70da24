// The Edit menu's settings copy and paste for equaliser devices, through the settings
// clipboard: what each command copies, and how it goes back, is the family's copy port.
#include <string>

#include "app/CommandIds.h"
#include "app/OverViewForm.h"
#include "app/SettingsClipboard.h"
#include "app/kit/FamilyPorts.h"
#include "app/kit/LostDevice.h"
#include "bus/System.h"

namespace {
// Shown in OnPasteSettings when the copy port's Paste throws a CorvanixError, whatever raised it.
constexpr const char* PASTE_FAILED = "Paste failed because of communcation error with the device";
}  // namespace

// Binds each clipboard command to its action and to a rule for its menu entry. The position in
// COPY_COMMAND_OF_FUNCTION is the function id and the value stored there is the command, so entry
// 3 binds its command to OnCopyFunction(3); reordering that table changes what each command
// copies.
void COverViewForm::RegisterClipboardCommands() {
    const auto copyRule = [this](CommandUi& ui) { ui.Enable(IsEqualiserEditable()); };
    for (std::size_t id = 0; id < COPY_COMMAND_OF_FUNCTION.size(); ++id) {
        const int command = COPY_COMMAND_OF_FUNCTION[id];
        // The id is captured by value because the handler runs long after the loop variable has
        // gone.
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
        // Paste needs an item of an equaliser kind, 1 to CLIP_EQ_LIST, as well as an editable
        // equaliser. IsEqualiserEditable also demands a clipboard, so without one the entry stays
        // disabled.
        ui.Enable(kind >= 1 && kind <= CLIP_EQ_LIST && IsEqualiserEditable());
        const std::string name = clipboard_ ? clipboard_->GetName() : CClipboardItem::NO_NAME;
        // The entry names what would be pasted: an item called "Delay" makes it read "Paste
        // Delay".
        ui.SetText(QString::fromStdString("Paste " + name));
    });
}

// The shared condition of all these commands: a clipboard, an active device of the equaliser
// class, and no guest mode. The null checks come first because the later terms dereference the
// system.
bool COverViewForm::IsEqualiserEditable() const {
    const CSystem* system = GetSystem();
    return clipboard_ != nullptr && system != nullptr &&
           system->GetActiveDevice(nullptr) != DEVICE_INDEX_NONE && !system->IsGuest() &&
           system->GetActiveDeviceClass() == DEVICE_CLASS_EQ;
}

const SettingsCopyPort* COverViewForm::SettingsCopy() const {
    return ports_ ? ports_->settingsCopies.For(DEVICE_CLASS_EQ) : nullptr;
}

// Copies one block into the clipboard. A missing system, clipboard or copy port ends it silently,
// before anything is touched.
void COverViewForm::OnCopyFunction(int functionId) {
    const SettingsCopyPort* copies = SettingsCopy();
    if (GetSystem() == nullptr || clipboard_ == nullptr || copies == nullptr) return;
    const auto id = static_cast<std::uint16_t>(functionId);
    try {
        // CopyFunction must return before SetItem is called, so a throw leaves the clipboard as it
        // was.
        clipboard_->SetItem(copies->CopyFunction(*GetSystem(), id));
    } catch (const CorvanixError&) {
        // The block cannot be copied, or the device went away meanwhile: the clipboard keeps its
        // item, and only the equaliser's copy says so.
        if (copies->SaysWhenCopyFails(id)) {
            GetSystem()->GetUi().MessageBox("Copy Eq operation failed.", MessageButtons::Ok,
                                            MessageIcon::Exclamation);
        }
    }
}

void COverViewForm::OnCopyDelay() {
    const SettingsCopyPort* copies = SettingsCopy();
    if (GetSystem() == nullptr || clipboard_ == nullptr || copies == nullptr) return;
    // Unlike OnCopyFunction, this shows no message box of its own when the copy fails; the loss of
    // the device is left to IgnoreLostDevice. The old item survives here too, since SetItem runs
    // only with a finished copy.
    IgnoreLostDevice(WorkDevice(GetSystem()), "copying the delay",
                     [&] { clipboard_->SetItem(copies->CopyDelay(*GetSystem())); });
}

void COverViewForm::OnCopyAllParametric() {
    const SettingsCopyPort* copies = SettingsCopy();
    if (GetSystem() == nullptr || clipboard_ == nullptr || copies == nullptr) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "copying the parametric bands",
                     [&] { clipboard_->SetItem(copies->CopyAllParametric(*GetSystem())); });
}

void COverViewForm::OnCopyAllAbove() {
    const SettingsCopyPort* copies = SettingsCopy();
    if (GetSystem() == nullptr || clipboard_ == nullptr || copies == nullptr) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "copying every block",
                     [&] { clipboard_->SetItem(copies->CopyAllAbove(*GetSystem())); });
}

// Hands the clipboard's item to the family's Paste. An empty clipboard gives a null item and
// nothing happens, so the command is harmless even if it arrives while its menu entry is disabled.
void COverViewForm::OnPasteSettings() {
    const CSystem* system = GetSystem();
    const CClipboardItem* item = clipboard_ ? clipboard_->GetItem() : nullptr;
    const SettingsCopyPort* copies = SettingsCopy();
    if (system == nullptr || item == nullptr || copies == nullptr) return;
    try {
        copies->Paste(*system, *item);
    } catch (const CorvanixError&) {
        // The item may name a block this device lacks, or the device went away meanwhile:
        // either way the paste stops there and says so; what went before stays applied.
        system->GetUi().MessageBox(PASTE_FAILED, MessageButtons::Ok, MessageIcon::Exclamation);
    }
}
