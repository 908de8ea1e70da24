/*
 * Shows, raises or toggles the main window's floaters for a page, doing nothing when the lookup is
 * unset or returns null.
 */
#include "app/MainPageHost.h"

#include "app/Floater.h"

void CMainPageHost::ShowPresets() {
    if (CFloater* floater = floaters_ ? floaters_(FloaterKind::Presets) : nullptr) {
        floater->show();
        floater->raise();
    }
}

void CMainPageHost::ToggleFloater(FloaterKind kind) {
    if (CFloater* floater = floaters_ ? floaters_(kind) : nullptr)
        floater->setVisible(!floater->isVisible());
}
