#include "app/MainApp.h"

#include <QCoreApplication>

#include "app/AboutDlg.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "bus/System.h"
#include "platform/posix/PosixSerialPort.h"
#include "platform/qt/QtProfile.h"
#include "platform/qt/QtResourceStore.h"
#include "platform/qt/QtUiServices.h"

namespace {
ShellServices ProductServices(Profile& profile, UiServices& ui, const ResourceStore& resources) {
    ShellServices services;
    services.system.profile = &profile;
    services.system.ui = &ui;
    services.system.resources = &resources;
    services.system.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    return services;
}
}  // namespace

CMainApp::CMainApp()
    : ownProfile_(std::make_unique<QtProfile>()),
      ownUi_(std::make_unique<QtUiServices>()),
      ownResources_(std::make_unique<QtResourceStore>()),
      services_(ProductServices(*ownProfile_, *ownUi_, *ownResources_)),
      instance_(services_.runtimeFolder) {
    services_.clipboard = &clipboard_;
    RegisterCommands();
}

CMainApp::CMainApp(ShellServices services)
    : services_(std::move(services)), instance_(services_.runtimeFolder) {
    services_.clipboard = &clipboard_;
    RegisterCommands();
}

CMainApp::~CMainApp() = default;

bool CMainApp::InitInstance() {
    if (!instance_.Create(TITLE, *services_.system.ui)) return false;
    QCoreApplication::setOrganizationName(REGISTRY_KEY);
    QCoreApplication::setApplicationName(TITLE);

    frame_ = std::make_unique<CMainFrame>(services_, &commands_);
    // The start-up scan's picture goes over the frame.
    if (auto* ui = dynamic_cast<QtUiServices*>(services_.system.ui))
        ui->SetOwnerWindow(frame_.get());
    frame_->LoadFrame();
    instance_.SetRaiseHandler([this] {
        frame_->showNormal();
        frame_->raise();
        frame_->activateWindow();
    });
    frame_->show();

    if (services_.system.profile->GetProfileInt("Lock", "State", 0) != 0) LockScreen();
    return true;
}

void CMainApp::LockScreen() {
    // Integration point: the modal lock screen (the user-interface lock) runs here.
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
    // Integration points: "Lock Screen..." (ID_LOCK_SCREEN) and "Change Password..."
    // (ID_CHANGE_PASSWORD) join with the user-interface lock.
}

void CMainApp::OnAppAbout() {
    CAboutDlg dialog(frame_.get());
    dialog.exec();
}

void CMainApp::OnControllerDownload() {
    if (services_.system.ui->MessageBox(CONTROLLER_DOWNLOAD_WARNING, MessageButtons::OkCancel,
                                        MessageIcon::None) != MessageResult::Ok) {
        return;
    }
    // Integration point: the controller download dialog runs here, modally, with the
    // frame's device manager and no parent.
}
