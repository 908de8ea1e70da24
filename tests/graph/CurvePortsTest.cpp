// The families' curve ports: what each reads and writes of its own function class, and that a
// function of another kind is refused rather than read as zeros.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "bus/BusConstants.h"
#include "model/ParametricFunction.h"
#include "model/PassFilterFunction.h"
#include "model/ShelvingFunction.h"
#include "model/eq/EQDevice.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "pages_eq/curves/EQCurvePorts.h"
#include "pages_xover/curves/TrellCurvePorts.h"
#include "platform/CorvanixError.h"
#include "support/ParamName.h"

namespace {

struct BandCase {
    std::string what;
    std::function<std::unique_ptr<BandPort>()> port;
    std::function<std::unique_ptr<CDSPFunction>()> function;
    int formFlagRead;  // after writing form flag 1
};

std::ostream& operator<<(std::ostream& out, const BandCase& c) { return out << c.what; }

class BandPorts : public ::testing::TestWithParam<BandCase> {};

// Only the crossover's band has a form flag: its port writes it, the equaliser's reads 0 and
// never passes it on.
TEST_P(BandPorts, WriteThenReadGivesTheValuesAndTheFamilysFormFlag) {
    const auto port = GetParam().port();
    const auto function = GetParam().function();
    port->Write(*function, {1250.0, -4.5, 3.0, 1});
    BandValues read{0.0, 0.0, 0.0, -1};
    port->Read(*function, read);
    // The values travel as 32-bit floats.
    EXPECT_NEAR(read.frequency, 1250.0, 1250.0 * 1e-6);
    EXPECT_NEAR(read.gain, -4.5, 1e-6);
    EXPECT_NEAR(read.q, 3.0, 1e-6);
    EXPECT_EQ(read.formFlag, GetParam().formFlagRead);
}

INSTANTIATE_TEST_SUITE_P(
    Families, BandPorts,
    ::testing::Values(BandCase{"crossover", [] { return std::make_unique<TrellBandPort>(); },
                               [] { return std::make_unique<CTrellParametricFunction>(); }, 1},
                      BandCase{"equaliser", [] { return std::make_unique<EQBandPort>(); },
                               [] { return std::make_unique<CParametricFunction>(); }, 0}),
    NameByWhat());

struct KindCase {
    std::string what;
    std::function<void(CDSPFunction&)> use;
};

std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.what; }

class PortsGivenAnotherKind : public ::testing::TestWithParam<KindCase> {};

// A curve bound to the wrong function is its caller's fault: the port says so instead of
// reading what is not there.
TEST_P(PortsGivenAnotherKind, Throw) {
    CBassFunction shelf;
    EXPECT_THROW(GetParam().use(shelf), CorvanixError);
}

const TrellBandPort kTrellBand;
const EQBandPort kEQBand;
const TrellPassFilterPort kTrellFilter;
const EQPassFilterPort kEQFilter;

INSTANTIATE_TEST_SUITE_P(
    Ports, PortsGivenAnotherKind,
    ::testing::Values(
        KindCase{"crossover_band_read",
                 [](CDSPFunction& f) {
                     BandValues v{};
                     kTrellBand.Read(f, v);
                 }},
        KindCase{"crossover_band_write", [](CDSPFunction& f) { kTrellBand.Write(f, {}); }},
        KindCase{"equaliser_band_read",
                 [](CDSPFunction& f) {
                     BandValues v{};
                     kEQBand.Read(f, v);
                 }},
        KindCase{"equaliser_band_write", [](CDSPFunction& f) { kEQBand.Write(f, {}); }},
        KindCase{"crossover_filter_read",
                 [](CDSPFunction& f) {
                     PassFilterValues v{};
                     kTrellFilter.Read(f, v);
                 }},
        KindCase{"crossover_filter_write", [](CDSPFunction& f) { kTrellFilter.Write(f, {}); }},
        KindCase{"crossover_filter_response",
                 [](CDSPFunction& f) {
                     ResponseArray r{};
                     kTrellFilter.Response(f, r);
                 }},
        KindCase{"equaliser_filter_read",
                 [](CDSPFunction& f) {
                     PassFilterValues v{};
                     kEQFilter.Read(f, v);
                 }},
        KindCase{"equaliser_filter_write", [](CDSPFunction& f) { kEQFilter.Write(f, {}); }},
        KindCase{"equaliser_filter_response",
                 [](CDSPFunction& f) {
                     ResponseArray r{};
                     kEQFilter.Response(f, r);
                 }}),
    NameByWhat());

// The crossover's device port reads routing and locks of a crossover only: an equaliser
// given to it has no routing and every function counts as locked, but its Q is not.
TEST(TrellCurveDevicePort, ReadsACrossoverAndTreatsAnotherDeviceAsLocked) {
    const TrellCurveDevicePort port;
    CTrellDevice crossover(nullptr, 7, DEVICE_TYPE_R40);
    dynamic_cast<CTrellDeviceState&>(*crossover.GetState()).SetRouting(0x12345678);
    EXPECT_EQ(port.Routing(crossover), 0x12345678u);
    EXPECT_FALSE(port.IsFunctionLocked(crossover, 1, 0));
    EXPECT_FALSE(port.IsQLocked(crossover));
    crossover.SetGlobalLocks(0x08);  // the graphic equaliser's Q
    EXPECT_TRUE(port.IsQLocked(crossover));

    CEQDevice equaliser(nullptr, 8, DEVICE_TYPE_M20);
    EXPECT_EQ(port.Routing(equaliser), std::nullopt);
    EXPECT_TRUE(port.IsFunctionLocked(equaliser, 1, 0));
    EXPECT_FALSE(port.IsQLocked(equaliser));
}

}  // namespace
