#pragma once

#include <memory>
#include <utility>

#include "app/DeviceQuestionGate.h"
#include "app/SettingsClipboard.h"
#include "app/ShellServices.h"
#include "app/SingleInstance.h"
#include "platform/qt/CommandTarget.h"

class CMainFrame;
class Profile;
class ResourceStore;
class QtUiServices;
class UiServices;

// The application object: one instance at a time, the main frame, the lock screen at start,
// and the commands that belong to the program as a whole (about box, controller download,
// exit). It is the last stop of every command. GUI thread only.
class CMainApp {
  public:
    static constexpr const char* TITLE = "Corvanix";
    static constexpr const char* REGISTRY_KEY = "ZELCOMATICS";
    static constexpr const char* CONTROLLER_DOWNLOAD_WARNING =
        "WARNING!\n\nPERFORMING THIS OPERATION WILL CLEAR ALL SETTINGS IN\n"
        "THE SELECTED DEVICE, INCLUDING PRESETS!\n\n"
        "ARE YOU SURE YOU WANT TO UPDATE THE FIRMWARE?";
    static constexpr const char* CONTROLLER_DOWNLOAD_NEEDS_PORT =
        "The controller download needs the serial port the processor is on.\n"
        "Choose it in the Serial port menu first.";

    // The program's own services: settings, message boxes, the serial port, the built-in
    // images.
    CMainApp();
    // Services given by the caller, who keeps the profile and the user interface alive.
    explicit CMainApp(ShellServices services);
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // What the device families bring, handed in by the composition root before InitInstance
    // (they stand on the shell, so the shell never names them): their device objects and the
    // simulator of offline mode, and their pages. The registry outlives the application.
    void SetDeviceFactories(SystemServices::DeviceFactory makeDevice,
                            SystemServices::OfflineDeviceFactory makeOfflineDevice) {
        services_.system.makeDevice = std::move(makeDevice);
        services_.system.makeOfflineDevice = std::move(makeOfflineDevice);
    }
    void SetPages(const PageRegistry* pages) { services_.pages = pages; }
    // False ends the program: another instance runs (no window has been made then), or the
    // main window was closed while the program started.
    bool InitInstance();
    // The modal lock screen; returns once the user has unlocked.
    void LockScreen();

    CMainFrame* GetMainFrame() const { return frame_.get(); }
    CommandTarget& Commands() { return commands_; }
    CSettingsClipboard& GetClipboard() { return clipboard_; }

  private:
    void RegisterCommands();
    void OnAppAbout();
    void OnControllerDownload();
    // "Lock Screen..." and "Change Password..." (MainAppLock.cpp).
    void OnLockScreen();
    void OnChangePassword();

    std::unique_ptr<Profile> ownProfile_;
    std::unique_ptr<QtUiServices> ownUi_;
    std::unique_ptr<ResourceStore> ownResources_;  // outlives the device manager
    CDeviceQuestionGate questionGate_;             // outlives the frame
    ShellServices services_;
    CSingleInstance instance_;
    // The overview and the pages reach it through the services; it outlives the frame.
    CSettingsClipboard clipboard_;
    CommandTarget commands_;
    std::unique_ptr<CMainFrame> frame_;
};
