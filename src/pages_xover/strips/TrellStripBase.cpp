/*
 * Carries the work common to input and output strips: it creates and registers buttons, shows link
 * state, builds and runs menus, and applies link, copy and paste commands. A derived constructor
 * hands over its block table once, and that table then drives the buttons, FindBlock and
 * ShowBlockLinks. Clicks come back through the virtual OnClicked and OnRightClicked. The active
 * device is looked up anew for each operation and may be null, so a caller must test it every time
 * and not keep the pointer.
 */
#include "pages_xover/strips/TrellStripBase.h"

#include <QPainter>

#include "app/SettingsClipboard.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "controls/Figure.h"
#include "controls/TrellRClickButton.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/StripClipboard.h"
#include "platform/qt/ParentMessage.h"

CTrellStripBase::CTrellStripBase(Channel channel, QWidget* parent)
    : QWidget(parent), channel_(channel) {
    // The default runner opens a real popup with the strip as parent; SetMenuRunner replaces it.
    runMenu_ = [this](const MenuEntries& menu, QPoint at) { return RunPopupMenu(menu, at, this); };
}

// Defined here because the header only declares CFigure, and deleting the owned figures needs the
// complete type.
CTrellStripBase::~CTrellStripBase() = default;

// Returns null for an id that was not registered. Callers that pass ids from their own table or
// constructor rely on the button being there.
CStateButton* CTrellStripBase::Button(int id) const {
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

CTrellDevice* CTrellStripBase::ActiveDevice() const { return TrellAccess(system_).Active(); }

void CTrellStripBase::SendStripMessage(std::uint32_t message) const {
    SendToParent(*this, message, channel_.IsInput() ? STRIP_INPUT_SIDE : STRIP_OUTPUT_SIDE,
                 ChannelNumber());
}

void CTrellStripBase::AddBlockButtons(std::span<const StripBlock> blocks, int top, int bottom) {
    // The span does not copy the table, so the array passed in must outlive the strip, as a
    // namespace-scope constant does.
    blocks_ = blocks;
    for (const StripBlock& block : blocks_) {
        CTrellRClickButton* button =
            AddRClickButton(block.id, block.caption, block.left, top, block.right, bottom);
        // The lambda calls the virtual handler only when the signal fires, by which time the
        // derived object is complete. It keeps a copy of the id because the clicked signal does
        // not carry it.
        connect(button, &QPushButton::clicked, this, [this, id = block.id] { OnClicked(id); });
        connect(button, &CTrellRClickButton::RightClicked, this,
                [this](int id, QPoint at) { OnRightClicked(id, at); });
    }
}

const StripBlock* CTrellStripBase::FindBlock(int id) const {
    for (const StripBlock& block : blocks_) {
        if (block.id == id) return &block;
    }
    return nullptr;
}

void CTrellStripBase::Register(int id, CStateButton* button, int left, int top, int right,
                               int bottom) {
    // Edges become a size: the output strip's Delay, from 10 to 45 and 8 to 25, is 35 wide and 17
    // high.
    button->setGeometry(left, top, right - left, bottom - top);
    // Without this a click could take the keyboard focus away from the name edit.
    button->setFocusPolicy(Qt::NoFocus);
    button->show();
    // A second button under the same id would replace the first in the map, so ids must be unique
    // within a strip.
    buttons_[id] = button;
}

CTrellRClickButton* CTrellStripBase::AddRClickButton(int id, const char* caption, int left, int top,
                                                     int right, int bottom) {
    auto* button = new CTrellRClickButton(QString::fromLatin1(caption), this);
    // RightClicked reports this id, so it has to match the one the button is registered under.
    button->SetControlId(id);
    Register(id, button, left, top, right, bottom);
    return button;
}

CStateButton* CTrellStripBase::AddStateButton(int id, const char* caption, int left, int top,
                                              int right, int bottom) {
    // The strip is the Qt parent and deletes the button. No signal is connected here; that is left
    // to the caller.
    auto* button = new CStateButton(QString::fromLatin1(caption), this);
    Register(id, button, left, top, right, bottom);
    return button;
}

void CTrellStripBase::ShowBlockLinks(ColorRef colour,
                                     const std::function<QString(const StripBlock&)>& caption) {
    const CTrellDevice* device = ActiveDevice();
    const int own = channel_.Index();
    for (const StripBlock& block : blocks_) {
        CStateButton* button = Button(block.id);
        button->SetColorChoice(1);
        // Without a device no links are known, so each block is shown as its own master.
        if (device == nullptr) {
            button->SetSecondColor(colour);
            button->setText(caption(block));
            continue;
        }
        // Finds the channel the block follows by reading the link masks of the functions named in
        // block.link; the result equals own when it follows none.
        const int master = LinkMaster(
            own, block.link, [&](int id) { return device->GetLinkMask(channel_.Global(), id); });
        // The link table only reports channels of the strip's own side.
        const std::optional<Channel> lead = Channel::Of(channel_.GetSide(), master, TRELL_SLOTS);
        button->SetSecondColor(TrellChannelColor(lead ? lead->Global() : master));
        if (master == own) {
            button->setText(caption(block));
        } else {
            // The masks keep the index within four letters or eight numbers. If Delay on output 5
            // follows output 2, master is 1: the button takes output 2's colour and entry 1 of the
            // primed numbers.
            const auto k = static_cast<std::size_t>(master);
            button->setText(QString::fromLatin1(channel_.IsInput()
                                                    ? TRELL_PRIMED_INPUT_LETTERS[k & 3]
                                                    : TRELL_PRIMED_OUTPUT_NUMBERS[k & 7]));
        }
    }
}

void CTrellStripBase::SetLit(CStateButton* button, bool lit) {
    // An unchanged state returns early, which saves a repaint when the page sets the same value
    // repeatedly.
    if ((button->GetState() != 0) == lit) return;
    button->SetState(lit ? 1 : 0);
    button->update();
}

void CTrellStripBase::AppendLinkEntries(MenuEntries& menu, bool inputs, int function,
                                        const QString& title, bool wholeChannel) {
    // Without the device there is nothing to link: the menu keeps the greyed item.
    LinkMenu link{MenuEntry::Item(0, QStringLiteral("Linking locked"), false), false};
    if (const CTrellDevice* device = ActiveDevice()) {
        const LinkGroups groups = ReadLinkGroups(*device, inputs, function);
        link =
            BuildLinkMenu(groups, channel_.Index(), xo::ID_LINK_FIRST, title, wholeChannel, inputs);
    }
    // "Unlink" is enabled only if the link menu found this channel linked, so it is greyed without
    // a device.
    menu.push_back(MenuEntry::Item(xo::ID_UNLINK, QStringLiteral("Unlink"), link.linked));
    menu.push_back(std::move(link.entry));
}

void CTrellStripBase::ApplyLinkCommand(CTrellDevice& device, int id, int function) {
    const int channel = channel_.Global();
    // Link choices are numbered from ID_LINK_FIRST: that id plus 2 gives index 2, the third
    // channel on the strip's own side. An id outside the slots gives no source and is then tested
    // for "Unlink".
    const int index = id - xo::ID_LINK_FIRST;
    const std::optional<Channel> source = channel_.IsInput() ? Channel::Input(index, TRELL_SLOTS)
                                                             : Channel::Output(index, TRELL_SLOTS);
    if (source) {
        // Bit n of the mask stands for channel index n on this side, so index 4 tests 0x10. If the
        // source's mask already contains this channel, linking again is skipped.
        if ((device.GetLinkMask(source->Global(), function) & (1u << channel_.Index())) == 0)
            device.LinkFunction(function, channel, source->Global());
    } else if (id == xo::ID_UNLINK) {
        device.UnlinkFunction(function, channel);
    }
}

void CTrellStripBase::PasteFromClipboard(const PastePlanner& plan) {
    const CTrellDevice* device = ActiveDevice();
    const CClipboardItem* item = clipboard_ ? clipboard_->GetItem() : nullptr;
    // All three are checked before the planner is called, because it receives the item and the
    // device's locks by reference.
    if (system_ == nullptr || device == nullptr || item == nullptr) return;
    // The locks are read at the moment of pasting, so one set while the menu was open still
    // counts.
    ApplyPaste(*system_, channel_, plan(*item, ChannelLocks(*device, channel_.Global())), *item);
}

MenuEntries CTrellStripBase::ClipboardEntries(int pasteKind) const {
    // Copy needs only a clipboard, but Paste also needs the item's kind to match the block, so a
    // gain item cannot be pasted from the Delay menu.
    return {MenuEntry::Item(xo::ID_COPY, QStringLiteral("Copy"), clipboard_ != nullptr),
            MenuEntry::Item(xo::ID_PASTE, QStringLiteral("Paste"),
                            clipboard_ != nullptr && clipboard_->GetKind() == pasteKind),
            MenuEntry::Separator()};
}

bool CTrellStripBase::CopyToClipboard(const CopyPlan& plan) {
    if (system_ == nullptr || clipboard_ == nullptr) return false;
    // The copy is completed before the clipboard is touched, so a failed one cannot cost the user
    // the earlier item.
    std::unique_ptr<CClipboardItem> item = CopyChannelFunctions(*system_, channel_, plan);
    if (!item) {
        system_->GetUi().MessageBox(plan.failureText, MessageButtons::Ok, MessageIcon::Exclamation);
        return false;
    }
    clipboard_->SetItem(std::move(item));
    return true;
}

int CTrellStripBase::RunMenu(MenuEntries menu, QPoint screenPoint) {
    // Stored before it runs, so LastMenu already answers while the menu is open, and the entries
    // outlive the call.
    lastMenu_ = std::move(menu);
    // An empty runner counts as a dismissed menu and gives 0.
    return runMenu_ ? runMenu_(lastMenu_, screenPoint) : 0;
}

void CTrellStripBase::DrawFigures(QPainter& painter) const {
    // Drawn in the order they were added, so a later figure covers an earlier one where they
    // overlap.
    for (const auto& figure : figures_) figure->Draw(painter);
}
