/*
 * Lets code that knows just the port interfaces read, write and evaluate the crossover's filters
 * and ask about its routing and locks. The function ports narrow the generic function to its
 * concrete class through ExpectKind and pass the values straight through. The device port uses
 * dynamic_cast instead, so another kind of device gets a defined answer. The ports hold no state
 * of their own.
 */
#include "pages_xover/curves/TrellCurvePorts.h"

#include "graph/ResponseMath.h"
#include "model/FunctionKind.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellOwnerLocks.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "model/xover/TrellPeakingDesign.h"

void TrellBandPort::Read(const CDSPFunction& function, BandValues& values) const {
    ExpectKind<CTrellParametricFunction>(function).GetParams(values.frequency, values.gain,
                                                             values.q, values.formFlag);
}

void TrellBandPort::Write(CDSPFunction& function, const BandValues& values) const {
    ExpectKind<CTrellParametricFunction>(function).SetParams(values.frequency, values.gain,
                                                             values.q, values.formFlag);
}

// Works from the values alone, with no function object, so a curve can be computed for values that
// have not been written anywhere.
void TrellBandPort::Coefficients(const BandValues& values, SectionCoefficients& b,
                                 SectionCoefficients& a) const {
    PeakingCoefficients(values.frequency, values.gain, values.q, values.formFlag, b, a);
}

void TrellPassFilterPort::Read(const CDSPFunction& function, PassFilterValues& values) const {
    ExpectKind<CTrellPassFilterFunction>(function).GetParams(values.type, values.slope,
                                                             values.frequency);
}

void TrellPassFilterPort::Write(CDSPFunction& function, const PassFilterValues& values) const {
    ExpectKind<CTrellPassFilterFunction>(function).SetParams(values.type, values.slope,
                                                             values.frequency);
}

void TrellPassFilterPort::Response(const CDSPFunction& function, ResponseArray& response) const {
    // Each section is evaluated on its own and the responses multiplied: the expanded product
    // of the sections, evaluated as one polynomial, loses accuracy near 20 Hz.
    CTrellPassFilterFunction::Coefficients b{};
    CTrellPassFilterFunction::Coefficients a{};
    ExpectKind<CTrellPassFilterFunction>(function).GetCoefficients(b, a);
    CascadeResponse(b, a, kTrellPassSections, response);
}

// An empty result means the device has no crossover state, which a caller can tell apart from a
// routing word of 0.
std::optional<std::uint32_t> TrellCurveDevicePort::Routing(const CDevice& device) const {
    const auto* state = dynamic_cast<const CTrellDeviceState*>(device.GetState());
    if (state == nullptr) return std::nullopt;
    return state->GetRouting();
}

// A device that is not a crossover counts as locked, so a caller that asks first does not edit it.
bool TrellCurveDevicePort::IsFunctionLocked(const CDevice& device, std::uint16_t id,
                                            int channel) const {
    const auto* crossover = dynamic_cast<const CTrellDevice*>(&device);
    return crossover == nullptr || crossover->IsFunctionIdLocked(id, channel);
}

// The default is the opposite of IsFunctionLocked: another kind of device reports its Q as not
// locked. The lock is asked with -1 in place of a channel index.
bool TrellCurveDevicePort::IsQLocked(const CDevice& device) const {
    const auto* crossover = dynamic_cast<const CTrellDevice*>(&device);
    return crossover != nullptr && crossover->IsFunctionLocked(LOCK_EQ_Q, -1) != 0;
}
