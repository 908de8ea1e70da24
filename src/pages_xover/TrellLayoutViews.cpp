#include "pages_xover/TrellLayoutViews.h"

#include <memory>

#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "graph/TrellGraphCtrl.h"
#include "pages_xover/curves/TrellCurvePorts.h"

void RegisterTrellLayoutViews(PageRegistry& pages) {
    // The factory keeps the ports, and the registry outlives every graph made from it.
    auto ports = std::make_shared<const TrellCurvePorts>();
    pages.Layouts().RegisterGraph(DEVICE_CLASS_XO, [ports](QWidget* parent) {
        return new CTrellGraphCtrl(ports->Ports(), parent);
    });
}
