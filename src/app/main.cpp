// The program's start: the application object, then the event loop.
#include <QApplication>

#include "app/MainApp.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setApplicationVersion(CORVANIX_VERSION);
    CMainApp app;
    if (!app.InitInstance()) return 0;
    return QApplication::exec();
}
