/*
 * Names serial ports in the form used to open them, the bare port name on Windows and the full
 * device path elsewhere; the default is fixed and not looked up among the ports present.
 */
#include "platform/qt/SerialPortList.h"

#include <QSerialPortInfo>

std::vector<std::string> AvailableSerialPorts() {
    std::vector<std::string> names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        names.push_back(port.portName().toStdString());
#else
        names.push_back(port.systemLocation().toStdString());
#endif
    }
    return names;
}

std::string DefaultSerialPortName() {
#ifdef Q_OS_WIN
    return "COM1";
#else
    return "/dev/ttyS0";
#endif
}
