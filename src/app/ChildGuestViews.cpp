#include "app/ChildGuestViews.h"

#include "app/ChildView.h"
#include "app/ShellMessages.h"
#include "app/SystemClientForm.h"
#include "bus/BusConstants.h"
#include "graph/EQGraphCtrl.h"
#include "graph/GraphicEQView.h"

void CChildGuestViews::SetCompressorAccess(bool allowed) {
    if (CSystemClientForm* page = view_.GetBlockDiagram(DEVICE_CLASS_EQ)) {
        page->SendMessage(UWM_GUEST_COMPRESSOR_ACCESS, allowed ? 1 : 0, 0);
    }
}

void CChildGuestViews::LoadGuestView() {
    if (CGraphicEQView* guest = view_.GetGuestView()) guest->LoadReference();
}

void CChildGuestViews::ShowGuestView(bool guest) {
    // Only the equaliser layout has either; the crossover layout keeps its own graph.
    const bool shown = view_.GetShownFamily() == DEVICE_CLASS_EQ;
    if (CEQGraphCtrl* graph = view_.GetEQGraph()) graph->setVisible(shown && !guest);
    if (CGraphicEQView* view = view_.GetGuestView()) view->setVisible(shown && guest);
}
