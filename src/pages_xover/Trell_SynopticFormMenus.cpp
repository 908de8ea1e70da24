/*
 * Turns mouse clicks on the diagram and the channel buttons into popup menus and carries out what
 * is chosen. A click handler builds its menu from the page's current state, RunMenu shows it and
 * returns the chosen id, and a separate command method applies that id to the active device, with
 * 0 meaning that nothing was chosen. The device is looked up again after a menu or dialog closes,
 * because it can disappear while one is open. The preset-owner command asks for the password
 * first, then opens the lock dialog, whose commit writes the locks and puts the old ones back if
 * the write fails.
 */
#include <QMouseEvent>

#include "app/CommandIds.h"
#include "app/DeviceRef.h"
#include "app/OwnerPasswordDlg.h"
#include "app/SettingsClipboard.h"
#include "app/kit/LostDevice.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "pages_xover/PresetOwnerDlg.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellLinkMenu.h"
#include "pages_xover/TrellShellPorts.h"
#include "pages_xover/TrellSynopticLogic.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/StripClipboard.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"
#include "platform/UiServices.h"

using namespace xo;

namespace {
// Index into an input's lock record; a nonzero byte there locks the input's routing, and
// OnRoutingClick passes that on to the hit test.
constexpr std::size_t ROUTING_LOCK_BYTE = 11;

// The dialog's locks into the owner block, written with the owner's own name and the password
// that opened the dialog. A device gone meanwhile, or a write it did not take, is said and
// leaves the block in memory as it was.
bool StorePresetOwnerLocks(const CDeviceRef& owned, const CPresetOwnerDlg& dialog,
                           const std::string& password) {
    constexpr int OWNER = CTrellOwnerLocks::PRESET_OWNER;
    UiServices& ui = owned.GetSystem()->GetUi();
    // Returns false so that a failing path can show its message and leave the function in one
    // statement.
    const auto say = [&ui](const char* text) {
        ui.MessageBox(text, MessageButtons::Ok, MessageIcon::Exclamation);
        return false;
    };
    auto* device = AsFamily<CTrellDevice>(owned.Get());
    if (device == nullptr) return say(CDeviceRef::GONE);
    // The old locks are kept before anything is overwritten, because the new ones go into the
    // device object before SetOwner is called.
    const std::uint8_t oldGlobal = device->GetGlobalLocks();
    std::array<CTrellOwnerLocks::InputRecord, CPresetOwnerState::INPUTS> oldInputs{};
    std::array<CTrellOwnerLocks::OutputRecord, CPresetOwnerState::OUTPUTS> oldOutputs{};
    for (int i = 0; i < CPresetOwnerState::INPUTS; ++i) {
        oldInputs[static_cast<std::size_t>(i)] = device->GetInputLocks(i);
        device->SetInputLocks(i, dialog.FillInputLocks(i));
    }
    for (int o = 0; o < CPresetOwnerState::OUTPUTS; ++o) {
        oldOutputs[static_cast<std::size_t>(o)] = device->GetOutputLocks(o);
        device->SetOutputLocks(o, dialog.FillOutputLocks(o));
    }
    device->SetGlobalLocks(dialog.FillGlobalLocks(oldGlobal));
    // Starts as a failure, so a device lost before SetOwner returns leaves -1 here and takes the
    // rollback path below.
    int result = -1;
    IgnoreLostDevice(
        WorkDevice(owned.GetSystem(), device), "storing the preset owner's locks",
        [&] { result = device->SetOwner(OWNER, device->GetOwnerName(OWNER), password); });
    if (result == 0) return true;
    // Global, input and output locks all go back, so that the device object does not show locks
    // that were not stored.
    device->SetGlobalLocks(oldGlobal);
    for (int i = 0; i < CPresetOwnerState::INPUTS; ++i)
        device->SetInputLocks(i, oldInputs[static_cast<std::size_t>(i)]);
    for (int o = 0; o < CPresetOwnerState::OUTPUTS; ++o)
        device->SetOutputLocks(o, oldOutputs[static_cast<std::size_t>(o)]);
    return say(CPresetOwnerDlg::NOT_WRITTEN);
}
}  // namespace

// The menu runs from the stored copy, so LastMenu still shows it after it has closed. Without a
// runner the result is 0, which the callers take as no choice.
int CTrell_SynopticForm::RunMenu(MenuEntries menu, QPoint screenPoint) {
    lastMenu_ = std::move(menu);
    return runMenu_ ? runMenu_(lastMenu_, screenPoint) : 0;
}

void CTrell_SynopticForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // The position inside the page serves the hit test, the global one places the menu.
        OnRoutingClick(event->position().toPoint(), event->globalPosition().toPoint());
    }
    CTrellClientForm::mousePressEvent(event);
}

void CTrell_SynopticForm::OnRoutingClick(QPoint click, QPoint screenPoint) {
    std::array<QPoint, TRELL_INPUTS> ends{};
    std::array<bool, TRELL_INPUTS> locked{};
    for (int i = 0; i < TRELL_INPUTS; ++i) {
        ends[static_cast<std::size_t>(i)] = EndPointOf(i);
        locked[static_cast<std::size_t>(i)] =
            inputLocks_[static_cast<std::size_t>(i)][ROUTING_LOCK_BYTE] != 0;
    }
    // The hit test gets the end point and lock of every input slot, and the model's input count as
    // its limit. No result means the click opens no menu.
    const std::optional<int> input = RoutingMenuInput(click, ends, locked, channels_.inputs);
    if (!input) return;
    const int chosen = RunMenu(RoutingMenu(routing_, *input, channels_.outputs), screenPoint);
    if (chosen != 0) OnRoutingCommand(*input, chosen);
}

void CTrell_SynopticForm::OnRoutingCommand(int input, int id) {
    if (id >= ID_ROUTE_FIRST && id < ID_ROUTE_FIRST + TRELL_OUTPUTS) {
        // XOR makes the entry a toggle: ID_ROUTE_FIRST + 2 flips the route to the output with
        // index 2, and choosing it again restores the former word.
        routing_ ^= RouteBit(input, id - ID_ROUTE_FIRST);
    } else if (id == ID_ROUTE_REMOVE_ALL) {
        routing_ = ClearRoutes(routing_, input);
    } else {
        return;
    }
    // The state takes the whole routing word, not the single change, so routing_ must be up to
    // date before this call.
    if (CTrellDeviceState* state = TrellAccess(GetSystem()).State()) state->SetRouting(routing_);
    update();
}

void CTrell_SynopticForm::OnChannelMenu(int button, QPoint screenPoint) {
    // Button numbers start at 1 and input indexes at 0, so button 3 stands for index 2.
    if (button < 1 || button > TRELL_INPUTS) return;
    const int own = button - 1;
    MenuEntries menu = {
        MenuEntry::Item(ID_COPY, QStringLiteral("Copy"), clipboard_ != nullptr),
        MenuEntry::Item(ID_PASTE, QStringLiteral("Paste"),
                        clipboard_ != nullptr && clipboard_->GetKind() == CLIP_XO_INPUT_CHANNEL),
        MenuEntry::Separator()};
    // Without the device there is nothing to link.
    LinkMenu link{MenuEntry::Item(0, QStringLiteral("Linking locked"), false), false};
    if (const CTrellDevice* device = TrellAccess(GetSystem()).Active()) {
        // Link entries are numbered from ID_LINK_FIRST by input index, which OnChannelCommand
        // relies on to find the source.
        link = BuildLinkMenu(ReadLinkGroups(*device, true, FUNC_CHANNEL), own, ID_LINK_FIRST,
                             QStringLiteral("Link channel with"), true, true);
    }
    menu.push_back(MenuEntry::Item(ID_UNLINK, QStringLiteral("Unlink"), link.linked));
    menu.push_back(std::move(link.entry));
    const int chosen = RunMenu(std::move(menu), screenPoint);
    if (chosen != 0) OnChannelCommand(button, chosen);
}

void CTrell_SynopticForm::OnChannelCommand(int button, int id) {
    const std::optional<Channel> own = Channel::Input(button - 1, TRELL_SLOTS);
    CTrellDevice* device = TrellAccess(GetSystem()).Active();  // null when it went meanwhile
    if (!own || device == nullptr) return;
    if (id == ID_COPY || id == ID_PASTE) {
        CTrellInputStrip* strip = inputStrips_[static_cast<std::size_t>(own->Index())];
        // OnCopy and OnPaste take no block argument, so the whole channel has to be made the
        // strip's current block first.
        strip->SetCurrentBlock(BLOCK_WHOLE_CHANNEL);
        if (id == ID_COPY) {
            strip->OnCopy();
        } else {
            strip->OnPaste();
        }
        return;
    }
    // An id that is ID_LINK_FIRST + 2 names the input with index 2 as the source. Ids outside the
    // input range give no channel and fall through to the unlink test.
    if (const std::optional<Channel> source = Channel::Input(id - ID_LINK_FIRST, TRELL_SLOTS)) {
        // The source's mask has one bit per input: for own index 1 the bit is 0x2. If it is set
        // the two are already linked and nothing is sent.
        if ((device->GetLinkMask(source->Global(), FUNC_CHANNEL) & (1u << own->Index())) == 0) {
            device->LinkFunction(FUNC_CHANNEL, own->Global(), source->Global());
        }
    } else if (id == ID_UNLINK) {
        device->UnlinkFunction(FUNC_CHANNEL, own->Global());
    }
}

void CTrell_SynopticForm::SetClipboard(CSettingsClipboard* clipboard) {
    clipboard_ = clipboard;
    for (CTrellInputStrip* strip : inputStrips_) {
        // Slots may still be null when this is called before the strips exist.
        if (strip) strip->SetClipboard(clipboard);
    }
    for (CTrellOutputStrip* strip : outputStrips_) {
        if (strip) strip->SetClipboard(clipboard);
    }
}

void CTrell_SynopticForm::RegisterCommands() {
    commands_.OnCommand(ID_PRESET_OWNER_SETTINGS, [this] { OnPresetOwnerSettings(); });
    // Greys the menu entry whenever there is no active device of this family.
    commands_.OnUpdate(ID_PRESET_OWNER_SETTINGS, [this](CommandUi& ui) {
        ui.Enable(TrellAccess(GetSystem()).Active() != nullptr);
    });
}

void CTrell_SynopticForm::OnPresetOwnerSettings() {
    CTrellDevice* device = TrellAccess(GetSystem()).Active();
    if (device == nullptr) return;
    // No device pointer is kept across a dialog: the bus may drop the device meanwhile.
    const CDeviceRef owned(GetSystem(), device);
    std::string typed;
    {
        // The inner scope destroys the password dialog before the lock dialog opens; only the
        // typed password outlives it.
        const CTrellOwnerLockPort owners;
        COwnerPasswordDlg password(owners, device, CTrellOwnerLocks::PRESET_OWNER, this);
        if (password.exec() != QDialog::Accepted) return;
        typed = password.GetPassword();
    }
    // The device is resolved anew and the password checked once more, since either may have
    // changed while the dialog was open.
    device = AsFamily<CTrellDevice>(owned.Get());
    if (device == nullptr || !device->IsOwnerPassword(CTrellOwnerLocks::PRESET_OWNER, typed))
        return;
    CPresetOwnerDlg dialog(device, this);
    // The dialog is captured by reference, which holds because exec runs in this same scope; the
    // device reference and password are copied. The returned bool tells the dialog whether the
    // locks were stored.
    dialog.SetCommit(
        [&dialog, owned, typed] { return StorePresetOwnerLocks(owned, dialog, typed); });
    dialog.exec();
}
