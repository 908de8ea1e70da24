#pragma once

#include <QRect>
#include <QSize>
#include <array>
#include <vector>

#include "app/SystemClientForm.h"
#include "bus/BusConstants.h"
#include "bus/NotifyTarget.h"
#include "platform/qt/CommandTarget.h"

class CDeviceQuestionGate;
class CDeviceView;
class CSettingsClipboard;
class SettingsCopyPort;
struct FamilyPorts;

// The device overview: the column of 16 tiles at the right edge of the main window, tile i
// showing device slot i. A click on a tile or F1 to F12 makes that device active; the
// overview also runs the firmware check of every device it sees.
class COverViewForm : public CSystemClientForm {
  public:
    static constexpr int TILES = MAX_DEVICES;
    static constexpr const char* DSP_DOWNLOAD_WARNING =
        "WARNING!\n\nPERFORMING THIS OPERATION WILL CLEAR ALL SETTINGS IN\nTHE SELECTED DEVICE, "
        "INCLUDING PRESETS!\n\nARE YOU SURE YOU WANT TO CONTINUE?";

    explicit COverViewForm(QWidget* parent = nullptr);
    ~COverViewForm() override;

    // Tile i of a column of this size: 16 equal tiles filling it to the bottom edge, the
    // spare pixels at the top.
    static QRect TileRect(const QSize& column, int index);

    // While the gate is locked, the firmware checks (and their questions) wait.
    void SetQuestionGate(CDeviceQuestionGate* gate) { gate_ = gate; }
    void OnInitialUpdate() override;
    void OnActiveDeviceChanged(unsigned index) override;
    void OnDeviceDeselected(unsigned /*previous*/) override {}
    void OnDeviceStateChanged(WParam /*wParam*/, LParam /*lParam*/) override {}

    // The settings clipboard of the Edit menu's settings copy and paste; without one they do
    // nothing.
    void SetClipboard(CSettingsClipboard* clipboard) { clipboard_ = clipboard; }
    // What the families show and do for the shell; set before the initial update. Without it
    // the tiles show no device and the equaliser's copy and paste do nothing.
    void SetFamilyPorts(const FamilyPorts* ports) { ports_ = ports; }

    // Where its commands go: the active device's tile first, then the overview itself.
    std::vector<CommandTarget*> Route();
    CommandTarget& Commands() { return commands_; }
    CDeviceView* Tile(int index) const { return tiles_.at(static_cast<std::size_t>(index)); }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    LResult OnDeviceTileClicked(WParam index, LParam channel);
    LResult OnDeviceAdded(WParam slot);
    LResult OnDeviceRemoved();
    LResult OnDevicesReordered();
    void OnSelectDevice(int id);
    void OnDspDownload();
    void EnableWhileDevicesPresent();
    // The firmware check of every present device, then the first valid one made active.
    void CheckDevicesAtStart();

    // The Edit menu's settings copy and paste of the equaliser blocks
    // (OverViewFormClipboard.cpp).
    void RegisterClipboardCommands();
    bool IsEqualiserEditable() const;
    // The equaliser's copy port; null without one.
    const SettingsCopyPort* SettingsCopy() const;
    void OnCopyFunction(int functionId);
    void OnCopyDelay();
    void OnCopyAllParametric();
    void OnCopyAllAbove();
    void OnPasteSettings();

    std::array<CDeviceView*, TILES> tiles_{};
    CNotifyTarget target_;
    CommandTarget commands_;
    CDeviceQuestionGate* gate_ = nullptr;
    CSettingsClipboard* clipboard_ = nullptr;
    const FamilyPorts* ports_ = nullptr;
};
