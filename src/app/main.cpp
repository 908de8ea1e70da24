// The composition root: the device families join the shell here, then the event loop runs.
#include <QApplication>

#include "app/MainApp.h"
#include "app/PageRegistry.h"
#include "model/xover/TrellDeviceFactory.h"
#include "pages_xover/TrellPages.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setApplicationVersion(CORVANIX_VERSION);
    PageRegistry pages;  // outlives the application object
    RegisterTrellPages(pages);
    CMainApp app;
    app.SetDeviceFactories(&MakeTrellDevice, &MakeOfflineDevice);
    app.SetPages(&pages);
    if (!app.InitInstance()) return 0;
    return QApplication::exec();
}
