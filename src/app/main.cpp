// The composition root: the device families join the shell here, then the event loop runs.
#include <QApplication>

#include "app/MainApp.h"
#include "app/kit/PageRegistry.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/xover/TrellDeviceFactory.h"
#include "pages_eq/EQLayoutViews.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/EQShellPorts.h"
#include "pages_xover/TrellLayoutViews.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/TrellShellPorts.h"
#include "platform/qt/Fonts.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setApplicationVersion(CORVANIX_VERSION);
    // Before the first widget: every dialog rectangle is laid out for this font.
    QApplication::setFont(DialogFont());
    PageRegistry pages;  // outlives the application object
    RegisterTrellPages(pages);
    RegisterEQPages(pages);
    // The response graphs and the guest view of the two layouts.
    RegisterTrellLayoutViews(pages);
    RegisterEQLayoutViews(pages);
    // What the shell asks of the families besides their pages: tiles, owner locks, services.
    RegisterTrellShellPorts(pages.Ports());
    RegisterEQShellPorts(pages.Ports());
    CMainApp app;
    // Each family makes the devices of its own types and declines the others.
    const auto makeDevice = [](CSystem* system, std::uint16_t serial, std::uint16_t type) {
        if (CDevice* device = MakeEQDevice(system, serial, type)) return device;
        return MakeTrellDevice(system, serial, type);
    };
    app.SetDeviceFactories(makeDevice, &MakeOfflineDevice);
    app.SetPages(&pages);
    if (!app.InitInstance()) return 0;
    return QApplication::exec();
}
