#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bus/System.h"

class CommandTarget;
class CSystemClientForm;
class QWidget;
#include "platform/qt/SerialPortList.h"

// A device page that the client window places and routes commands to.
struct ShellPage {
    CSystemClientForm* page = nullptr;
    CommandTarget* commands = nullptr;
};
using ShellPageFactory = std::function<ShellPage(CSystem* system, QWidget* parent)>;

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
    // The crossover block-diagram page; unset, its rectangle stays empty.
    ShellPageFactory makeTrellSynopticForm;
    // Where the single-instance lock lives; empty for the user's runtime folder.
    QString runtimeFolder;
};
