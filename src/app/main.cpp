// The program's start: the application object with the device pages, then the event loop.
#include <QApplication>

#include "app/MainApp.h"
#include "pages_xover/TrellPages.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setApplicationVersion(CORVANIX_VERSION);
    CMainApp app;
    app.SetTrellSynopticFactory(&MakeTrellSynopticPage);
    if (!app.InitInstance()) return 0;
    return QApplication::exec();
}
