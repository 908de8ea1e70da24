#pragma once

class CommandRouter;
class QMenu;
class QMenuBar;
class QWidget;

// Builds the main menu into `bar`, one action per command from `router`, and has the router
// update each menu as it opens. Returns the "Serial port" submenu, which the client window fills.
QMenu* BuildMainMenu(QMenuBar& bar, CommandRouter& router);

// The accelerator table: keys that run their commands wherever the focus is in the program's
// windows, `window` and those it owns.
void AddAccelerators(CommandRouter& router, QWidget& window);
