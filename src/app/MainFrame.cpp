#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <utility>

#include "app/ChildView.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/MainMenu.h"
#include "app/RectEdges.h"
#include "app/SoloForm.h"
#include "app/kit/FormPage.h"
#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "bus/DeviceLookup.h"
#include "bus/System.h"
#include "platform/qt/FramePlacement.h"
#include "platform/qt/WindowEvents.h"

CMainFrame::CMainFrame(ShellServices services, CommandTarget* application)
    : services_(std::move(services)),
      application_(application),
      router_([this] { return RoutingOrder(); }) {
    PreCreateWindow();
    RegisterCommands();
}

CMainFrame::~CMainFrame() {
    // The floaters' pages and the client window's pages use the device manager, which goes
    // with the client window: floaters first, then the client window.
    for (CFloater* floater : {eqSetup_, trellSetup_, deviceInfo_, solo_, midi_}) delete floater;
    if (view_) delete takeCentralWidget();
}

void CMainFrame::PreCreateWindow() {
    // Caption, system menu and minimise box only: no sizing border, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle("Corvanix");
}

void CMainFrame::LoadFrame() {
    if (view_) return;
    OnCreate();
    SendInitialUpdate(*view_);
}

void CMainFrame::OnCreate() {
    serialPortMenu_ = BuildMainMenu(*menuBar(), router_);
    AddAccelerators(router_, *this);

    view_ = new CChildView(services_, this);
    view_->SetSetupFloaters([this](std::uint16_t family) -> CFloater* {
        if (family == DEVICE_CLASS_EQ) return eqSetup_;
        if (family == DEVICE_CLASS_XO) return trellSetup_;
        return nullptr;
    });
    setCentralWidget(view_);
    // The client area is the client window's whatever the caption and menu heights are.
    view_->setFixedSize(CLIENT_SIZE);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Opening the port runs the discovery scan, whose window goes over this one: the frame is
    // on screen first, so that the user sees the program while it searches.
    // Its caption is on screen too: the frame's corner, not the client's, goes to the top left
    // (after show(), which would make the position the client's again).
    show();
    PlaceFrameAt(*this, QPoint(0, 0));
    ShowOnScreen(*this);
    view_->CreateViews(router_, *serialPortMenu_);

    CSystem* system = &view_->GetSystem();
    const CFloater::Style closable{};
    const PageRegistry* pages = services_.pages;
    eqSetup_ = new CFloater(
        "Device Setup", FloaterPage(pages, {DEVICE_CLASS_EQ, PageKind::DeviceSetup}), system, this);
    eqSetup_->Create("Device Setup", closable, RectFromEdges(50, 50, 570, 450));
    trellSetup_ = new CFloater(
        "Device Setup", FloaterPage(pages, {DEVICE_CLASS_XO, PageKind::DeviceSetup}), system, this);
    trellSetup_->Create("Device Setup", closable, RectFromEdges(50, 50, 190, 250));
    deviceInfo_ = new CFloater(
        "Device Info", FloaterPage(pages, {DEVICE_CLASS_XO, PageKind::DeviceInfo}), system, this);
    deviceInfo_->Create("Device Info", closable, RectFromEdges(50, 50, 170, 225));
    solo_ = new CFloater(
        "Solo Message", [](CFloater& floater) { return new CSoloForm(&floater); }, system, this);
    solo_->Create("Solo Message", {.closeBox = false, .topmost = true},
                  RectFromEdges(350, 250, 750, 350));
    if (system->IsSolo() && !closed_) solo_->show();
    midi_ = new CFloater("Midi Setup", FloaterPage(pages, {DEVICE_CLASS_EQ, PageKind::MidiSetup}),
                         system, this);
    midi_->Create("Midi Setup", closable, RectFromEdges(50, 50, 360, 520));
}

CSystem& CMainFrame::GetSystem() { return view_->GetSystem(); }

std::vector<CommandTarget*> CMainFrame::RoutingOrder() {
    std::vector<CommandTarget*> order;
    if (view_) order = view_->Route();
    order.push_back(&commands_);
    if (application_) order.push_back(application_);
    return order;
}

void CMainFrame::RegisterCommands() {
    commands_.OnCommand(ID_SOLO, [this] { OnSolo(); });
    commands_.OnUpdate(ID_SOLO, [this](CommandUi& ui) {
        if (view_ == nullptr) return;
        const CSystem& system = GetSystem();
        ui.Enable(system.GetActiveDevice(nullptr) != DEVICE_INDEX_NONE && !system.IsGuest() &&
                  system.GetActiveDeviceClass() == DEVICE_CLASS_EQ);
        ui.SetText(system.IsSolo() ? "Turn solo off" : "Turn solo on");
    });
    commands_.OnCommand(ID_INPUT_OUTPUT_SETUP, [this] { OnInputOutputSetup(); });
    commands_.OnUpdate(ID_INPUT_OUTPUT_SETUP, [this](CommandUi& ui) {
        if (view_ == nullptr) return;
        const CSystem& system = GetSystem();
        switch (ActiveClass()) {
            case DEVICE_CLASS_EQ:
                ui.Enable(HasPage({DEVICE_CLASS_EQ, PageKind::DeviceSetup}) && !system.IsGuest());
                break;
            case DEVICE_CLASS_XO: {
                // A device without owner locks, or none, leaves the setup closed.
                const OwnerLockPort* owners =
                    services_.pages ? services_.pages->Ports().ownerLocks.For(DEVICE_CLASS_XO)
                                    : nullptr;
                ui.Enable(HasPage({DEVICE_CLASS_XO, PageKind::DeviceSetup}) && owners != nullptr &&
                          !owners->IsLocked(FindDevice(&system, -1, DEVICE_CLASS_XO),
                                            DeviceLock::InputOutput));
                break;
            }
            default:
                ui.Enable(false);
        }
    });
    commands_.OnCommand(ID_DEVICE_INFO, [this] {
        if (ActiveClass() == DEVICE_CLASS_XO) ShowFloater(deviceInfo_);
    });
    commands_.OnUpdate(ID_DEVICE_INFO, [this](CommandUi& ui) {
        if (view_ != nullptr) ui.Enable(ActiveClass() == DEVICE_CLASS_XO);
    });
    commands_.OnCommand(ID_MIDI_SETUP, [this] { ShowFloater(midi_); });
    commands_.OnUpdate(ID_MIDI_SETUP, [this](CommandUi& ui) {
        if (view_ == nullptr) return;
        ui.Enable(HasPage({DEVICE_CLASS_EQ, PageKind::MidiSetup}) &&
                  ActiveClass() == DEVICE_CLASS_EQ && !GetSystem().IsGuest());
    });
}

bool CMainFrame::HasPage(PageKey key) const {
    return services_.pages != nullptr && services_.pages->Has(key);
}

std::uint16_t CMainFrame::ActiveClass() {
    const CSystem& system = GetSystem();
    if (system.GetActiveDevice(nullptr) == DEVICE_INDEX_NONE) return 0;
    return system.GetActiveDeviceClass();
}

void CMainFrame::ShowFloater(CFloater* floater) {
    if (floater == nullptr) return;
    floater->show();
    floater->raise();
}

void CMainFrame::OnInputOutputSetup() {
    if (view_ == nullptr) return;
    switch (ActiveClass()) {
        case DEVICE_CLASS_EQ:
            ShowFloater(eqSetup_);
            break;
        case DEVICE_CLASS_XO:
            ShowFloater(trellSetup_);
            break;
        default:
            break;
    }
}

void CMainFrame::OnSolo() {
    if (view_ == nullptr) return;
    CSystem& system = GetSystem();
    if (system.IsSolo()) {
        system.ToggleSolo();
        solo_->hide();
        return;
    }
    if (system.GetUi().MessageBox(SOLO_QUESTION, MessageButtons::YesNo, MessageIcon::Exclamation) ==
        MessageResult::Yes) {
        system.ToggleSolo();
        solo_->show();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (closed_) return;
    closed_ = true;
    if (view_) GetSystem().Shutdown();
    // The floaters, the pages' floaters and the no-device window are windows of their own:
    // hiding the frame only marks them hidden, and the window manager may keep them mapped.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isWindow()) child->hide();
    }
    // The worker is joined here, not after the event loop: nothing is sent or polled from now
    // on, and the port is free for the next start.
    if (view_) GetSystem().ClosePort();
    if (services_.endProgram) services_.endProgram();
}
