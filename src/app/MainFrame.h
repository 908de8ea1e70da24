#pragma once

#include <QMainWindow>
#include <QSize>
#include <cstdint>
#include <vector>

#include "app/ShellServices.h"
#include "app/kit/PageRegistry.h"
#include "platform/qt/CommandRouter.h"
#include "platform/qt/CommandTarget.h"

class CChildView;
class CFloater;
class CSystem;
class QMenu;

// The program's only top-level window: fixed size, the main menu and the accelerators, the
// client window filling it, and five floaters. Commands go to the client window first, then
// to the frame, then to the application. GUI thread only.
class CMainFrame : public QMainWindow {
  public:
    static constexpr QSize CLIENT_SIZE{1018, 724};  // the client window with its edge
    static constexpr const char* SOLO_QUESTION = "Are you sure you want to switch to SOLO mode ?";

    // `application` is the last stop of the commands; it may be null.
    CMainFrame(ShellServices services, CommandTarget* application);
    ~CMainFrame() override;

    // Creates the client window with its views and the floaters, then gives the pages of the
    // client window their initial update. Once.
    void LoadFrame();

    // The targets a command visits, in order; asked anew for every command.
    std::vector<CommandTarget*> RoutingOrder();
    CommandRouter& Router() { return router_; }
    CommandTarget& Commands() { return commands_; }
    CChildView& GetChildView() { return *view_; }
    CSystem& GetSystem();
    QMenu* GetSerialPortMenu() const { return serialPortMenu_; }
    CFloater* GetSoloFloater() const { return solo_; }
    // The equaliser's "Device Setup" floater; its block diagram's VCA buttons show it.
    CFloater* GetEQSetupFloater() const { return eqSetup_; }
    // Once closed, the frame and every window it owns stay hidden, the bus has stopped and the
    // program is ending; nothing brings the frame back.
    bool IsClosed() const { return closed_; }

  protected:
    // Ends the program: hides every window the frame owns, stops the device manager and
    // ends the event loop.
    void closeEvent(QCloseEvent* event) override;

  private:
    void PreCreateWindow();
    void OnCreate();
    void RegisterCommands();
    void OnSolo();
    void OnInputOutputSetup();
    // The class of the active device; 0 without one.
    std::uint16_t ActiveClass();
    bool HasPage(PageKey key) const;
    static void ShowFloater(CFloater* floater);

    ShellServices services_;
    CommandTarget* application_;
    CommandTarget commands_;
    CommandRouter router_;
    QMenu* serialPortMenu_ = nullptr;
    // These floaters show the pages the families register for their kinds (the setups,
    // device information, MIDI); a floater stays empty while none is registered.
    CFloater* eqSetup_ = nullptr;
    CFloater* trellSetup_ = nullptr;
    CFloater* deviceInfo_ = nullptr;
    CFloater* solo_ = nullptr;
    CFloater* midi_ = nullptr;
    CChildView* view_ = nullptr;
    bool closed_ = false;
};
