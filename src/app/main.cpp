// Start-up until the main window lands: open the stored port, search the bus, list what
// answered, and end.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bus/Device.h"
#include "bus/System.h"
#include "platform/posix/PosixSerialPort.h"
#include "platform/qt/QtProfile.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/SerialPortList.h"

namespace {
// The stored port; the first start stores the platform's first serial port.
std::string PortSetting(Profile& profile) {
    const std::string unset = "999";
    std::string port = profile.GetProfileString("COM", "port", unset);
    if (port == unset) {
        port = DefaultSerialPortName();
        profile.WriteProfileString("COM", "port", port);
    }
    return port;
}

void PrintDevices(const CSystem& system) {
    std::printf("%d device(s) on %s\n", system.GetDeviceCount(), system.GetPortName().c_str());
    for (int slot = 0; slot < MAX_DEVICES; ++slot) {
        const CDevice* device = system.GetSlot(slot);
        if (!device->IsPresent()) continue;
        std::printf("slot %2d  serial %5u  type %u\n", slot, device->GetSerialNumber(),
                    device->GetDeviceType());
    }
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QtProfile::ORGANIZATION);
    QApplication::setApplicationName(QtProfile::APPLICATION);
    QApplication::setApplicationVersion(CORVANIX_VERSION);

    QtProfile profile;
    QtUiServices ui;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    CSystem system(std::move(services));

    const std::string port = PortSetting(profile);
    if (port == "Offline") {
        std::puts("Offline mode is not available yet.");
        return 0;
    }
    if (system.OpenPort(port)) PrintDevices(system);
    system.Shutdown();
    return 0;
}
