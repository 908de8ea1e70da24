/*
 * Supplies two factories that build the equaliser's layout widgets on request; registration itself
 * creates nothing but the shared curve ports.
 */
#include "pages_eq/EQLayoutViews.h"

#include <memory>

#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "graph/EQGraphCtrl.h"
#include "graph/GraphicEQView.h"
#include "model/eq/EQDSP.h"
#include "pages_eq/curves/EQCurvePorts.h"

void RegisterEQLayoutViews(PageRegistry& pages) {
    // The factory keeps the ports, and the registry outlives every graph made from it.
    auto ports = std::make_shared<const EQCurvePorts>();
    pages.Layouts().RegisterGraph(DEVICE_CLASS_EQ, [ports](QWidget* parent) {
        return new CEQGraphCtrl(ports->Ports(), parent);
    });
    pages.Layouts().RegisterGuestView(DEVICE_CLASS_EQ, [](CSystem* system, QWidget* parent) {
        auto* view = new CGraphicEQView(system, CEQDSP::IMAGE_WORDS, parent);
        // Both callbacks hold the bare view pointer, so they may run only while the view exists;
        // its parent can destroy it.
        return GuestView{view, [view] { view->OnInitialUpdate(); },
                         [view] { view->LoadReference(); }};
    });
}
