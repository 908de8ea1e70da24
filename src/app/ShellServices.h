#pragma once

#include <QCoreApplication>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bus/System.h"
#include "platform/qt/SerialPortList.h"

class CDeviceQuestionGate;
class CSettingsClipboard;
class PageRegistry;
class QWidget;

// What the shell takes from its surroundings. The program fills it with the platform's own
// services; tests give fakes.
struct ShellServices {
    SystemServices system;
    // The serial ports of the machine, in the order the system lists them.
    std::function<std::vector<std::string>()> listSerialPorts = &AvailableSerialPorts;
    // The port opened while no port setting is stored; stored back at the first start.
    std::string defaultPortName = DefaultSerialPortName();
    // How long the start-up search of the bus runs.
    std::chrono::milliseconds scanDuration{5000};
    // The device families' pages, registered by the composition root; a place whose page no
    // family registered stays empty, and so does every place without a registry.
    const PageRegistry* pages = nullptr;
    // The settings clipboard, which the application object owns and fills in here.
    CSettingsClipboard* clipboard = nullptr;
    // Where the single-instance lock lives; empty for the user's runtime folder.
    QString runtimeFolder;
    // Holds device questions back while the screen is locked; the application sets it.
    CDeviceQuestionGate* questionGate = nullptr;
    // Ends the program once the main frame has closed; called on the GUI thread from the
    // frame's close. The event loop ends whatever else is still open or about to open: Qt's
    // own quit on the last window is cancelled by any window that shows meanwhile.
    std::function<void()> endProgram = [] { QCoreApplication::exit(0); };
    // Puts the windows the user interface opens by itself (the start-up scan's picture) over
    // the main frame; none where the user interface has no windows of its own.
    std::function<void(QWidget*)> setUiOwner;
};
