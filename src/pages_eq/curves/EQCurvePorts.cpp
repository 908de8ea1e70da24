/*
 * Connects the response graph to the equaliser's function objects: Read and Write copy values
 * between a graph record and the function, while the two calculating methods supply what the curve
 * is drawn from. Each call casts the function to its expected kind first, and the ports keep no
 * values themselves.
 */
#include "pages_eq/curves/EQCurvePorts.h"

#include <array>

#include "graph/ResponseMath.h"
#include "model/FunctionKind.h"
#include "model/ParametricFunction.h"
#include "model/PassFilterFunction.h"
#include "model/PeakingDesign.h"

void EQBandPort::Read(const CDSPFunction& function, BandValues& values) const {
    ExpectKind<CParametricFunction>(function).GetParams(values.frequency, values.gain, values.q);
    values.formFlag = 0;
}

void EQBandPort::Write(CDSPFunction& function, const BandValues& values) const {
    ExpectKind<CParametricFunction>(function).SetParams(values.frequency, values.gain, values.q);
}

// Works from the passed values alone, so a curve can be computed without a function object.
void EQBandPort::Coefficients(const BandValues& values, SectionCoefficients& b,
                              SectionCoefficients& a) const {
    ParametricCoefficients(values.frequency, values.gain, values.q, b, a);
}

void EQPassFilterPort::Read(const CDSPFunction& function, PassFilterValues& values) const {
    ExpectKind<CPassFilterFunction>(function).GetParams(values.type, values.slope,
                                                        values.frequency);
}

void EQPassFilterPort::Write(CDSPFunction& function, const PassFilterValues& values) const {
    ExpectKind<CPassFilterFunction>(function).SetParams(values.type, values.slope,
                                                        values.frequency);
}

void EQPassFilterPort::Response(const CDSPFunction& function, ResponseArray& response) const {
    // The two sections are evaluated on their own and multiplied (see the crossover's filter).
    std::array<double, 8> b{};
    std::array<double, 8> a{};
    ExpectKind<CPassFilterFunction>(function).GetCoefficients(b, a);
    // Each section takes four slots of the arrays, of which three are used, so section two starts
    // at index 4. The leading denominator coefficient is set to 1 here instead of being read from
    // a[0] and a[4].
    const std::array<double, 6> sb = {b[0], b[1], b[2], b[4], b[5], b[6]};
    const std::array<double, 6> sa = {1.0, a[1], a[2], 1.0, a[5], a[6]};
    CascadeResponse(sb, sa, 2, response);
}
