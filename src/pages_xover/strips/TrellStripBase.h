#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "app/kit/Channel.h"
#include "pages_xover/TrellLinkMenu.h"
#include "platform/MessageTarget.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/PopupMenu.h"

class CFigure;
class CSettingsClipboard;
class CSystem;
class CClipboardItem;
struct CopyPlan;
struct PasteLocks;
struct PasteStep;
class CTrellDevice;
class CTrellRClickButton;
class CStateButton;

// One block button of a strip: where it sits, what its click reports, which function it links
// and pastes, and (outputs) which owner locks grey it or switch its right click off.
struct StripBlock {
    static constexpr int NO_LOCK = -1;

    int id;
    const char* caption;
    int left;
    int right;
    std::uint32_t message;  // sent to the page on a click
    int function;           // the function the block links and reports
    LinkBlock link;
    int pasteKind;
    const char* linkTitle;
    int lock = NO_LOCK;            // greys the button
    int rightClickLock = NO_LOCK;  // switches its right click off
};

// What the input and output strips of the crossover block diagram share: the device manager,
// the figures they draw, their owner-drawn buttons, their context menus and the messages they
// send to the page. A strip reaches the device only through the device manager, always on the
// active device. GUI thread only.
//
// A click on the strip itself (not on one of its controls) is left to the page below, which
// opens its routing menu there.
class CTrellStripBase : public QWidget {
  public:
    // The strip of one channel slot of the crossover family.
    CTrellStripBase(Channel channel, QWidget* parent);
    ~CTrellStripBase() override;

    void SetSystem(CSystem* system) { system_ = system; }
    CSystem* GetSystem() const { return system_; }
    // The settings clipboard its Copy and Paste use; without one both stay greyed.
    void SetClipboard(CSettingsClipboard* clipboard) { clipboard_ = clipboard; }
    CSettingsClipboard* GetClipboard() const { return clipboard_; }
    // How the strip shows its menus; tests put a runner of their own here.
    void SetMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }

    // The 1-based channel number: 1-4 for inputs A-D, 1-8 for outputs.
    int ChannelNumber() const { return channel_.Index() + 1; }
    const Channel& GetChannel() const { return channel_; }
    // The id of the button last right-clicked.
    int CurrentBlock() const { return currentBlock_; }
    void SetCurrentBlock(int block) { currentBlock_ = block; }

    CStateButton* Button(int id) const;
    // The menu the strip showed last (also after it has closed); empty before the first.
    const MenuEntries& LastMenu() const { return lastMenu_; }

  protected:
    // The active crossover device; null when there is none.
    CTrellDevice* ActiveDevice() const;
    // Sends a strip message to the page at once: wParam the strip's side, lParam its number.
    void SendStripMessage(std::uint32_t message) const;

    // A block button per entry of the strip's table, between `top` and `bottom`; its clicks
    // and right clicks go to OnClicked and OnRightClicked. Once, from the constructor.
    void AddBlockButtons(std::span<const StripBlock> blocks, int top, int bottom);
    // The block of the table with this button id; null for none.
    const StripBlock* FindBlock(int id) const;
    std::span<const StripBlock> Blocks() const { return blocks_; }
    // Fills and captions the block buttons from the active device's links: a block that
    // follows another channel of its side takes that channel's colour and primed name, the
    // others `colour` and `caption` (also without a device).
    void ShowBlockLinks(ColorRef colour, const std::function<QString(const StripBlock&)>& caption);
    virtual void OnClicked(int id) = 0;
    virtual void OnRightClicked(int id, QPoint screenPoint) = 0;

    // An owner-drawn button over the pixel edges given, registered under its id.
    CTrellRClickButton* AddRClickButton(int id, const char* caption, int left, int top, int right,
                                        int bottom);
    CStateButton* AddStateButton(int id, const char* caption, int left, int top, int right,
                                 int bottom);
    // Sets a button's lit state and repaints it when it changed.
    static void SetLit(CStateButton* button, bool lit);

    // Appends "Unlink" and the link popup of `function` (titled `title`; the whole channel with
    // `wholeChannel`) on this strip's side; "Linking locked" stands in without a device.
    void AppendLinkEntries(MenuEntries& menu, bool inputs, int function, const QString& title,
                           bool wholeChannel);
    // Carries out a choice from those link entries for `function`: links this channel to the
    // channel of its side chosen (unless that one already leads it) or unlinks it.
    void ApplyLinkCommand(CTrellDevice& device, int id, int function);
    // "Copy" and "Paste" (enabled when the clipboard holds an item of `pasteKind`) and a
    // separator.
    MenuEntries ClipboardEntries(int pasteKind) const;
    // Replaces the clipboard's item by a copy of the plan's functions of this channel; when
    // that fails the clipboard keeps its item and the plan's message is shown. True on success.
    bool CopyToClipboard(const CopyPlan& plan);
    // Pastes the clipboard's item into this channel by the steps `plan` makes of it and of the
    // channel's locks; without a device or an item nothing is pasted.
    using PastePlanner =
        std::function<std::vector<PasteStep>(const CClipboardItem& item, const PasteLocks& locks)>;
    void PasteFromClipboard(const PastePlanner& plan);
    // Shows the menu and returns the id chosen (0 for none).
    int RunMenu(MenuEntries menu, QPoint screenPoint);

    template <class T>
    T* AddFigure(std::unique_ptr<T> figure) {
        T* raw = figure.get();
        figures_.push_back(std::move(figure));
        return raw;
    }
    void DrawFigures(QPainter& painter) const;

    CSystem* system_ = nullptr;
    CSettingsClipboard* clipboard_ = nullptr;
    const Channel channel_;
    int currentBlock_ = 0;

  private:
    void Register(int id, CStateButton* button, int left, int top, int right, int bottom);

    std::span<const StripBlock> blocks_;
    std::map<int, CStateButton*> buttons_;
    std::vector<std::unique_ptr<CFigure>> figures_;
    MenuRunner runMenu_;
    MenuEntries lastMenu_;
};
