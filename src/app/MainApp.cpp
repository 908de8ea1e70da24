#include "app/MainApp.h"

#include <QCoreApplication>

#include "app/AboutDlg.h"
#include "app/CommandIds.h"
#include "app/ControllerDownloadDlg.h"
#include "app/MainFrame.h"
#include "bus/System.h"
#include "platform/posix/PosixSerialPort.h"
#include "platform/qt/QtProfile.h"
#include "platform/qt/QtResourceStore.h"
#include "platform/qt/QtUiServices.h"

namespace {
ShellServices ProductServices(Profile& profile, QtUiServices& ui, const ResourceStore& resources) {
    ShellServices services;
    services.system.profile = &profile;
    services.system.ui = &ui;
    services.system.resources = &resources;
    services.system.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    services.setUiOwner = [&ui](QWidget* owner) { ui.SetOwnerWindow(owner); };
    return services;
}
}  // namespace

CMainApp::CMainApp()
    : ownProfile_(std::make_unique<QtProfile>()),
      ownUi_(std::make_unique<QtUiServices>()),
      ownResources_(std::make_unique<QtResourceStore>()),
      services_(ProductServices(*ownProfile_, *ownUi_, *ownResources_)),
      instance_(services_.runtimeFolder) {
    services_.questionGate = &questionGate_;
    services_.clipboard = &clipboard_;
    RegisterCommands();
}

CMainApp::CMainApp(ShellServices services)
    : services_(std::move(services)), instance_(services_.runtimeFolder) {
    services_.questionGate = &questionGate_;
    services_.clipboard = &clipboard_;
    RegisterCommands();
}

CMainApp::~CMainApp() = default;

bool CMainApp::InitInstance() {
    if (!instance_.Create(TITLE, *services_.system.ui)) return false;
    QCoreApplication::setOrganizationName(REGISTRY_KEY);
    QCoreApplication::setApplicationName(TITLE);

    // Left locked: the devices found at start ask their questions once the screen is unlocked.
    const bool leftLocked = services_.system.profile->GetProfileInt("Lock", "State", 0) != 0;
    questionGate_.SetLocked(leftLocked);
    frame_ = std::make_unique<CMainFrame>(services_, &commands_);
    // The start-up scan's picture goes over the frame.
    if (services_.setUiOwner) services_.setUiOwner(frame_.get());
    frame_->LoadFrame();
    // Closed while it started (the start-up scan lets window events through): the program
    // ends before its event loop runs.
    if (frame_->IsClosed()) return false;
    instance_.SetRaiseHandler([this] {
        // A frame that has closed is going away with its bus: the other start waits for
        // this program to end instead.
        if (frame_->IsClosed()) return false;
        frame_->showNormal();
        frame_->raise();
        frame_->activateWindow();
        return true;
    });
    frame_->show();

    if (leftLocked) LockScreen();
    return true;
}

void CMainApp::RegisterCommands() {
    commands_.OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    commands_.OnCommand(ID_APP_EXIT, [this] {
        if (frame_) frame_->close();
    });
    commands_.OnCommand(ID_CONTROLLER_DOWNLOAD, [this] { OnControllerDownload(); });
    commands_.OnUpdate(ID_CONTROLLER_DOWNLOAD, [this](CommandUi& ui) {
        ui.Enable(frame_ && !frame_->GetSystem().IsGuest());
    });
    commands_.OnCommand(ID_LOCK_SCREEN, [this] { OnLockScreen(); });
    commands_.OnUpdate(ID_LOCK_SCREEN, [](CommandUi& ui) { ui.Enable(true); });
    commands_.OnCommand(ID_CHANGE_PASSWORD, [this] { OnChangePassword(); });
    commands_.OnUpdate(ID_CHANGE_PASSWORD, [](CommandUi& ui) { ui.Enable(true); });
}

void CMainApp::OnAppAbout() {
    CAboutDlg dialog(frame_.get());
    dialog.exec();
}

void CMainApp::OnControllerDownload() {
    CSystem& system = frame_->GetSystem();
    // The download takes the bus's line over; offline there is none.
    if (system.IsOffline() || system.GetPortName().empty()) {
        services_.system.ui->MessageBox(CONTROLLER_DOWNLOAD_NEEDS_PORT, MessageButtons::Ok,
                                        MessageIcon::Exclamation);
        return;
    }
    if (services_.system.ui->MessageBox(CONTROLLER_DOWNLOAD_WARNING, MessageButtons::OkCancel,
                                        MessageIcon::None) != MessageResult::Ok) {
        return;
    }
    CControllerDownloadDlg dialog(&system, frame_.get());
    dialog.exec();
}
