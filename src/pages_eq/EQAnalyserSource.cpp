/*
 * Reads and sets the active equaliser's analyser tap, looking up the routing block at each call so
 * that no pointer outlives a change of device.
 */
#include "pages_eq/EQAnalyserSource.h"

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/DeviceLookup.h"
#include "bus/System.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/RoutingFunction.h"

namespace {
// The routing block of the active equaliser; null without one.
CRoutingFunction* ActiveRouting(const CSystem& system) {
    CDevice* device = FindDevice(&system, -1, DEVICE_CLASS_EQ);
    if (device == nullptr) return nullptr;
    // A function of another type becomes null here, which callers treat like a missing equaliser.
    return dynamic_cast<CRoutingFunction*>(device->GetFunction(0xFFFF, eq::FUNC_ROUTING));
}
}  // namespace

std::optional<std::uint32_t> CEQAnalyserSource::Source(const CSystem& system) const {
    const CRoutingFunction* routing = ActiveRouting(system);
    // An empty result keeps a missing block distinct from tap 0.
    if (routing == nullptr) return std::nullopt;
    return routing->GetAnalyzerSource();
}

void CEQAnalyserSource::SetSource(const CSystem& system, std::uint32_t tap) const {
    if (CRoutingFunction* routing = ActiveRouting(system)) routing->SetAnalyzerSource(tap);
}
