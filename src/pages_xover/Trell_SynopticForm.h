#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/Channel.h"
#include "app/kit/TrellFamily.h"
#include "bus/BusConstants.h"
#include "bus/NotifyTarget.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellClientForm.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/CommandTarget.h"
#include "platform/qt/PopupMenu.h"

class CDevice;
class CFigure;
class CFloater;
class CRouteSelector;
class CSettingsClipboard;
class CStateButton;
class CTrellDevice;
class CTrellInputStrip;
class CTrellOutputStrip;
class CTrellRClickButton;
class CTrellStripBase;
class MemBlock;
class PageRegistry;
class QLabel;
class QLineEdit;
class QPushButton;

// The block diagram of the active crossover processor, the hub of the crossover pages: per
// input a channel button, a switch, the input-source selector and the input strip; routing
// lines to the output strips the input feeds; above it the label, the input names, the
// current preset and the temperature. It owns the eight floaters of the block pages, shows
// live meters, edits routing, mutes, polarity, output modes, the input source, names and
// label, selects channels and links whole inputs. GUI thread only.
//
// The client window makes it once (id 7) with the device manager set, and shows and hides it.
class CTrell_SynopticForm : public CTrellClientForm {
  public:
    static constexpr int PAGE_ID = 7;
    static constexpr int INPUTS = TRELL_SLOTS.inputSlots;
    static constexpr int OUTPUTS = TRELL_SLOTS.outputSlots;
    static constexpr std::array<int, INPUTS> INPUT_ROWS = {65, 149, 234, 318};
    static constexpr std::array<int, INPUTS / 2> AES_ROWS = {98, 268};
    static constexpr int LABEL_CHARACTERS = 16;
    static constexpr int NAME_CHARACTERS = 8;

    // The floaters in the order they are made; each block message opens its own.
    enum FloaterIndex { DELAY, EQ, PARAMETRIC, SHELVING, HPLP, GAIN, LIMITER, AES_EBU, FLOATERS };

    explicit CTrell_SynopticForm(QWidget* parent = nullptr);
    ~CTrell_SynopticForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    // The crossover response graph shows its cursor position here.
    void SetCursorReadout(const QString& text) override;
    // The main-menu commands this page answers (the preset-owner lock), for the client
    // window's route.
    CommandTarget& Commands() { return commands_; }
    // The "Device Presets" floater that the "Preset" button shows; found on the client window
    // when not given.
    void SetPresetsFloater(CFloater* floater) { presets_ = floater; }
    // Where the block floaters take their pages; before the initial update. Without it (or
    // while no page is registered for a block) a floater stays empty.
    void SetPages(const PageRegistry* pages) { pages_ = pages; }
    // The settings clipboard of the channel buttons' and the strips' Copy and Paste; without
    // one both stay greyed.
    void SetClipboard(CSettingsClipboard* clipboard);
    // How the page shows its menus; tests put a runner of their own here.
    void SetMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }
    const MenuEntries& LastMenu() const { return lastMenu_; }

    // The one-second temperature update.
    void OnTimer();

    // What the page shows, for its tests.
    CTrellInputStrip* InputStrip(int input) const {
        return inputStrips_.at(static_cast<std::size_t>(input));
    }
    CTrellOutputStrip* OutputStrip(int output) const {
        return outputStrips_.at(static_cast<std::size_t>(output));
    }
    CTrellRClickButton* ChannelButton(int input) const {
        return channelButtons_.at(static_cast<std::size_t>(input));
    }
    CStateButton* AesButton(int pair) const {
        return aesButtons_.at(static_cast<std::size_t>(pair));
    }
    CRouteSelector* Selector(int input) const {
        return selectors_.at(static_cast<std::size_t>(input));
    }
    QLineEdit* LabelEdit() const { return labelEdit_; }
    QLineEdit* NameEdit(int input) const { return nameEdits_.at(static_cast<std::size_t>(input)); }
    QLabel* PresetNumberLabel() const { return presetNumber_; }
    QLabel* PresetLabel() const { return presetText_; }
    QLabel* CelsiusLabel() const { return celsius_; }
    QLabel* FahrenheitLabel() const { return fahrenheit_; }
    QLabel* OfflineLabel() const { return offline_; }
    QLabel* CursorReadout() const { return readout_; }
    QPushButton* PresetButton() const { return presetButton_; }
    CFloater* Floater(int index) const { return floaters_.at(static_cast<std::size_t>(index)); }
    std::uint32_t Routing() const { return routing_; }
    int SelectedChannel() const { return selectedChannel_; }
    std::uint16_t ShownDevice() const { return shownIndex_; }
    int InputCount() const { return channels_.inputs; }
    int OutputCount() const { return channels_.outputs; }
    const std::vector<std::unique_ptr<CFigure>>& Figures() const { return figures_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    // Construction (Trell_SynopticForm.cpp).
    void CreateControls();
    void CreateDiagram();
    void CreateFloaters();
    void AddAesConnectors(int pair);
    void PlaceSelectors(int pair);
    void ShowShownDevice();
    void ReleaseShownDevice();
    void ShowSelection();
    void ShowLocks(const CTrellDevice& device);
    void ShowTexts();
    void ApplyNameColours();

    // Device messages (Trell_SynopticFormMessages.cpp).
    void OnLiveData(const MemBlock* reply);
    void OnDeviceStatusChanged(WParam wParam, std::uint32_t status);
    void ShowAesStatus(std::uint32_t status);
    void ShowMutes();
    void OnDeviceDetached();
    void RefreshEqButtons();
    void RefreshParametricButtons();
    void RefreshShelvingButtons();
    void RefreshPassButtons();
    void RefreshBlockButtons();
    // The channel of a strip message (side and 1-based number); none for anything else.
    std::optional<Channel> StripChannel(WParam side, LParam number) const;
    void OnStripBlock(std::uint32_t message, WParam side, LParam number);
    void OnStripPolarity(WParam side, LParam number);
    void OnStripMute(WParam side, LParam number);
    void OnStripOutputMode(WParam side, LParam number);
    // The strip of a channel.
    CTrellStripBase* StripOf(const Channel& channel) const;
    void SetStripMuted(const Channel& channel, bool muted);
    void OnSelectChannel(int output);
    void OnRenameChannel(int output);
    void OnRouteSelected(const CRouteSelector* selector);
    void OnLabelEdited();
    void OnNameEdited(int input);
    void OnChannelButton(int input);
    void ShowFloater(int index);
    void ShowPresets();

    // Menus (Trell_SynopticFormMenus.cpp).
    void OnRoutingClick(QPoint click, QPoint screenPoint);
    void OnRoutingCommand(int input, int id);
    void OnChannelMenu(int button, QPoint screenPoint);
    void OnChannelCommand(int button, int id);
    int RunMenu(MenuEntries menu, QPoint screenPoint);
    void RegisterCommands();
    // The preset-owner lock command: joins with its dialogs, greyed until then.
    void OnPresetOwnerSettings();

    // Painting (Trell_SynopticFormPaint.cpp).
    QPoint EndPointOf(int input) const;
    QPoint StartPointOf(int output) const;
    QPoint DotOf(int input) const;

    CNotifyTarget target_;
    bool initialised_ = false;
    bool registered_ = false;
    std::uint16_t shownIndex_ = DEVICE_INDEX_NONE;
    CDevice* shownDevice_ = nullptr;        // registered with while shown
    ChannelCounts channels_ = TRELL_SLOTS;  // the shown model's; all slots before the first
    std::uint32_t routing_ = 0x88442211;
    int selectedChannel_ = 0;
    std::array<CTrellOwnerLocks::InputRecord, INPUTS> inputLocks_{};
    std::array<CTrellOwnerLocks::OutputRecord, OUTPUTS> outputLocks_{};
    int timerId_ = 0;

    QLineEdit* labelEdit_ = nullptr;
    std::array<QLineEdit*, INPUTS> nameEdits_{};
    QLabel* presetNumber_ = nullptr;
    QLabel* presetText_ = nullptr;
    QPushButton* presetButton_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* celsius_ = nullptr;
    QLabel* fahrenheit_ = nullptr;
    QLabel* offline_ = nullptr;
    std::array<CTrellRClickButton*, INPUTS> channelButtons_{};
    std::array<CStateButton*, INPUTS / 2> aesButtons_{};
    std::array<CRouteSelector*, INPUTS> selectors_{};
    std::array<CTrellInputStrip*, INPUTS> inputStrips_{};
    std::array<CTrellOutputStrip*, OUTPUTS> outputStrips_{};
    std::vector<std::unique_ptr<CFigure>> figures_;
    std::array<CFloater*, FLOATERS> floaters_{};
    CFloater* presets_ = nullptr;
    const PageRegistry* pages_ = nullptr;
    CSettingsClipboard* clipboard_ = nullptr;

    CommandTarget commands_;
    MenuRunner runMenu_;
    MenuEntries lastMenu_;
};
