#pragma once

#include <QFrame>
#include <QRect>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainPageHost.h"
#include "app/RectEdges.h"
#include "app/ShellServices.h"
#include "app/kit/PageRegistry.h"
#include "bus/NotifyTarget.h"
#include "bus/System.h"
#include "platform/qt/CommandTarget.h"
#include "platform/qt/MessageWindow.h"

class CDeviceQuestionGate;
class CFloater;
class CGraphCtrlBase;
class CGuestViewSwitch;
class CInfoFloater;
class CRTAThread;
class COverViewForm;
class CommandRouter;
class QMenu;

// The client window of the main frame. It holds the device manager, fills the serial-port
// menu, opens the stored port or starts offline mode, creates the pages of the main window and
// the preset and no-device floaters, and switches between the equaliser and the crossover
// layout as the active device changes. GUI thread only.
//
// Child rectangles are given in client coordinates: inside the sunken edge.
class CChildView : public MessageWindow<QFrame> {
  public:
    static constexpr int EDGE = 2;  // the sunken client edge
    static constexpr const char* NO_PORT_STORED = "999";
    static constexpr QRect CLIENT_RECT = RectFromEdges(0, 0, 1014, 720);
    static constexpr QRect SYNOPTIC_RECT = RectFromEdges(0, 0, 824, 269);
    static constexpr QRect OVERVIEW_RECT = RectFromEdges(824, 0, 1014, 720);
    static constexpr QRect ANALYSER_RECT = RectFromEdges(0, 596, 824, 720);
    static constexpr QRect TRELL_SYNOPTIC_RECT = RectFromEdges(0, 0, 824, 393);
    static constexpr QRect TRELL_GRAPH_RECT = RectFromEdges(0, 393, 824, 720);

    CChildView(const ShellServices& services, QWidget* parent);
    ~CChildView() override;

    // Once, right after the window exists; `serialPortMenu` is filled with the ports.
    void CreateViews(CommandRouter& router, QMenu& serialPortMenu);
    // (Re)creates the equaliser layout's graph at the graph rectangle.
    void CreateGraph();
    // Closes the link and opens the named port, or starts offline mode for "Offline"; the
    // name is stored as the port setting.
    void SelectPort(const std::string& name);

    // Where commands go from here: the overview (with the active tile), the block-diagram page
    // of the family on screen, then this window.
    std::vector<CommandTarget*> Route();

    // A rectangle in client coordinates as this widget's child geometry.
    static QRect ToWidget(const QRect& client) { return client.translated(EDGE, EDGE); }

    CommandTarget& Commands() { return commands_; }
    CSystem& GetSystem() { return system_; }
    const std::string& GetPortName() const { return portName_; }
    const std::vector<std::string>& GetPortList() const { return portList_; }
    std::uint16_t GetShownFamily() const { return shownFamily_; }
    bool IsAnalyserShown() const { return analyserShown_; }
    QRect GetGraphRect() const { return graphRect_; }
    COverViewForm* GetOverView() const { return overview_; }
    // The block-diagram page of a family (a device class); null when the family registered none.
    CSystemClientForm* GetBlockDiagram(std::uint16_t family) const;
    CFloater* GetPresetsFloater() const { return presets_; }
    // The main window's "Device Setup" floater of a family, for the family's block diagram;
    // the frame sets it before CreateViews.
    void SetSetupFloaters(std::function<CFloater*(std::uint16_t family)> setup) {
        setupFloaters_ = std::move(setup);
    }
    // The analyser at ANALYSER_RECT; null before CreateViews.
    CRTAThread* GetAnalyser() const { return analyser_.get(); }
    // Guest mode's swap of the equaliser graph and the graphic-equaliser view, by default
    // the window's own views.
    // Given views take guest mode's state at once, as at start when guest mode was stored;
    // null gives the window's own back.
    void SetGuestViewSwitch(CGuestViewSwitch* views);
    CGuestViewSwitch* GetGuestViewSwitch() const { return guestViews_; }
    // "Guest Mixer...": enters or leaves guest mode, each with the password (ChildViewGuest.cpp).
    void OnGuestMixer();
    // The guest's view of the equaliser layout at the graph rectangle, shown in place of its
    // graph in guest mode; null when the family registered none.
    QWidget* GetGuestView() const { return guestView_.widget; }
    // The guest view reads its reference and the active device again.
    void LoadGuestReference();
    CFloater* GetNoDeviceFloater() const { return noDevice_; }
    // The response graph of a family's layout (a device class); null when it registered none.
    CGraphCtrlBase* GetGraph(std::uint16_t family) const;

  protected:
    LResult OnMessage(const PostedMessage& message) override;

  private:
    // The family's block-diagram page from the registry at `rect`, on screen when its family
    // is shown.
    void CreateBlockDiagram(std::uint16_t family, const QRect& rect);
    // Where a family's response graph shows its cursor: its block-diagram page, when there is
    // one.
    std::function<void(const QString&)> ReadoutOf(std::uint16_t family) const;
    // The family's response graph from the registry at `rect`, on screen when its family is
    // shown; it replaces the one the family had.
    void CreateLayoutGraph(std::uint16_t family, const QRect& rect);
    void EnumerateSerialPorts();
    void FillSerialPortMenu(CommandRouter& router, QMenu& menu);
    void ReadPortSetting();
    void OnSerialPort(int id);
    LResult OnActiveDeviceChanged(WParam index);
    LResult OnCommThreadFailed();
    // The bus has sent a guest-mode switch: the rest of it, and the guest's reference curve.
    LResult OnGuestModeSent(WParam on);
    // The no-device floater's text follows the port, which sends no message when it changes.
    void RefreshNoDeviceFloater();
    // The equaliser layout shows the graphic-equaliser view while guest mode is on.
    void ShowGuestView();
    // The analyser is on screen while it is switched on and the equaliser layout is shown.
    void ShowAnalyser();

    // Commands and their update rules (ChildViewCommands.cpp).
    void RegisterCommands();
    void OnShowRta();
    // The equaliser Q of the shown family's graph as an index, 0 for 3.0 to 4 for 5.0.
    int GetEqualizerQIndex() const;
    void SetEqualizerQ(double q);
    bool GetGroundlift() const;
    void SetGroundlift(bool on);
    void SetLedBrightness(int level);
    // The owner dialogs of the Security menu (ChildViewOwners.cpp).
    void RegisterOwnerCommands();
    void OnDeviceOwnerSettings();
    void OnOwnerPassword(int block);
    // True also when the active device's locks cannot be read.
    // Whether the active device holds the lock; a device without owner locks counts as
    // locked.
    bool IsActiveDeviceLocked(DeviceLock lock) const;

    COverViewForm* overview_ = nullptr;
    // Children by family; the equaliser's is made again by CreateGraph.
    std::map<std::uint16_t, CGraphCtrlBase*> graphs_;
    GuestView guestView_;                               // its widget a child
    std::map<std::uint16_t, ShellPage> blockDiagrams_;  // by family
    CFloater* presets_ = nullptr;
    CFloater* noDevice_ = nullptr;
    CInfoFloater* noDevicePage_ = nullptr;  // the no-device floater's page, its child
    CSystem system_;
    QRect graphRect_;
    std::string portName_;
    bool analyserShown_ = true;
    std::uint16_t shownFamily_ = 0;
    CNotifyTarget target_;
    std::vector<std::string> portList_;
    std::function<std::vector<std::string>()> listPorts_;
    std::string defaultPortName_;
    const PageRegistry* pages_;
    CDeviceQuestionGate* questionGate_;
    std::unique_ptr<CGuestViewSwitch> ownGuestViews_;
    CGuestViewSwitch* guestViews_ = nullptr;
    std::unique_ptr<CRTAThread> analyser_;
    CSettingsClipboard* clipboard_;
    std::function<CFloater*(std::uint16_t family)> setupFloaters_;
    // The block diagrams' hosts, by family; they outlive the pages.
    std::map<std::uint16_t, std::unique_ptr<CMainPageHost>> pageHosts_;
    CommandTarget commands_;
};
