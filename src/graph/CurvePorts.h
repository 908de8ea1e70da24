#pragma once

#include "graph/BandPort.h"
#include "graph/CurveDevicePort.h"
#include "graph/PassFilterPort.h"

// The ports a family gives its response graph: how its bands and pass filters are read,
// written and designed, and what the graph needs of its device. The family owns them; they
// outlive every graph given them.
struct CurvePorts {
    const BandPort& band;
    const PassFilterPort& passFilter;
    const CurveDevicePort& device;
};
