/*
 * Carries out the guest-mode swap on the client window's own children, reaching them through
 * CChildView's getters. Each target is looked up at the time of the call and skipped when its
 * family has none.
 */
#include "app/ChildGuestViews.h"

#include "app/ChildView.h"
#include "app/ShellMessages.h"
#include "app/SystemClientForm.h"
#include "bus/BusConstants.h"
#include "graph/GraphCtrlBase.h"

void CChildGuestViews::SetCompressorAccess(bool allowed) {
    if (CSystemClientForm* page = view_.GetBlockDiagram(DEVICE_CLASS_EQ)) {
        page->SendMessage(UWM_GUEST_COMPRESSOR_ACCESS, allowed ? 1 : 0, 0);
    }
}

void CChildGuestViews::LoadGuestView() { view_.LoadGuestReference(); }

void CChildGuestViews::ShowGuestView(bool guest) {
    // Only the equaliser layout has either; the crossover layout keeps its own graph.
    const bool shown = view_.GetShownFamily() == DEVICE_CLASS_EQ;
    // With another family shown, both widgets are hidden whatever `guest` says.
    if (CGraphCtrlBase* graph = view_.GetGraph(DEVICE_CLASS_EQ)) graph->setVisible(shown && !guest);
    if (QWidget* view = view_.GetGuestView()) view->setVisible(shown && guest);
}
