// The page kit's guard for work whose device may go away under it: a lost device ends the work
// quietly with a note in the debug log, while a fault of the caller reaches the caller.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/kit/LostDevice.h"
#include "bus/BusConstants.h"
#include "support/TestDevices.h"
#include "support/TestSystem.h"

namespace {

// The offline processor, answering every frame itself; Drop() is what the bus worker does to a
// device that stops answering.
class LeavingDevice : public TestDevice {
  public:
    explicit LeavingDevice(CSystem* system)
        : TestDevice(system, SERIAL_OFFLINE, DEVICE_TYPE_R40, DEVICE_CLASS_XO) {}
    void Attach(const std::uint16_t*, const std::uint16_t*, const std::uint16_t*, std::uint16_t,
                std::uint16_t slot) override {
        const std::uint16_t own[2] = {SERIAL_OFFLINE, DEVICE_TYPE_R40};
        const std::vector<std::uint16_t> state(STATE_IMAGE_WORDS), identity(IDENTITY_WORDS);
        TestDevice::Attach(own, state.data(), identity.data(), 0, slot);
    }
    void SimulateMessage(CSerialMessage* message) override { message->SetResult(0); }
    void Drop() { SetValid(false); }
};

// What qDebug wrote while a test ran.
std::vector<std::string>* debugLines = nullptr;
void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg && debugLines != nullptr) debugLines->push_back(text.toStdString());
}

class LostDeviceWork : public ::testing::Test {
  public:
    LostDeviceWork() {
        debugLines = &logged;
        previous_ = qInstallMessageHandler(Record);
    }
    ~LostDeviceWork() override {
        qInstallMessageHandler(previous_);
        debugLines = nullptr;
    }

  protected:
    void SetUp() override {
        ASSERT_TRUE(System().StartOffline());
        ASSERT_NE(device, nullptr);
        System().SetActiveDevice(0, 0, false);
        ASSERT_EQ(System().GetActiveDevice(nullptr), 0);
    }

  public:
    CSystem& System() { return *test.system; }

    SystemServices Services() {
        SystemServices services;
        services.makeOfflineDevice = [this](CSystem* system) {
            device = new LeavingDevice(system);
            return device;
        };
        return services;
    }

    LeavingDevice* device = nullptr;
    TestSystem test{Services()};
    std::vector<std::string> logged;

  private:
    QtMessageHandler previous_ = nullptr;
};

enum class Outcome { Ignored, Propagates };

struct Case {
    const char* name;
    // The device the work is marked for: -1 the active one, else a slot.
    int slot;
    // The work: what happens to the device, then the lookup or error that ends it.
    std::function<void(LostDeviceWork&)> work;
    Outcome outcome;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LostDeviceCases : public LostDeviceWork, public ::testing::WithParamInterface<Case> {};

TEST_P(LostDeviceCases, ALostDeviceIsIgnoredAndLoggedWhileACallersFaultGoesOn) {
    const Case& c = GetParam();
    const WorkDevice mark(&System(), c.slot);
    bool ran = true;
    const auto run = [&] {
        ran = IgnoreLostDevice(mark, "the test's work", [&] { c.work(*this); });
    };
    if (c.outcome == Outcome::Ignored) {
        ASSERT_NO_THROW(run());
        EXPECT_FALSE(ran);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("the test's work"), std::string::npos) << logged[0];
    } else {
        EXPECT_ANY_THROW(run());
        EXPECT_TRUE(logged.empty());
    }
}

const Case CASES[] = {
    {"DroppedBeforeTheLookup", -1,
     [](LostDeviceWork& t) {
         t.device->Drop();
         t.System().GetDeviceObject(-1, CLASS_MASK_ALL);
     },
     Outcome::Ignored},
    {"BusClosedUnderTheWork", -1,
     [](LostDeviceWork& t) {
         t.System().ClosePort();
         t.System().GetDevice(-1, DEVICE_CLASS_XO);
     },
     Outcome::Ignored},
    {"NoDeviceInTheSlotToBeginWith", 5,
     [](LostDeviceWork& t) { t.System().GetDeviceObject(5, CLASS_MASK_ALL); }, Outcome::Ignored},
    {"BusStoppedMidExchange", -1, [](LostDeviceWork&) { throw ExchangeCancelled(); },
     Outcome::Ignored},
    {"WrongClassAskedOfAPresentDevice", -1,
     [](LostDeviceWork& t) { t.System().GetDevice(-1, DEVICE_CLASS_EQ); }, Outcome::Propagates},
    {"WrongIndexAskedWhileTheDeviceIsThere", 0,
     [](LostDeviceWork& t) { t.System().GetDeviceObject(MAX_DEVICES, CLASS_MASK_ALL); },
     Outcome::Propagates},
    {"ModelCheckFailsOnAPresentDevice", 0,
     [](LostDeviceWork&) { throw CorvanixError("no such function!"); }, Outcome::Propagates},
    // Only the core's own errors can mean a lost device; anything else is a fault as it stands.
    {"OtherFaultAfterTheDeviceHasGone", -1,
     [](LostDeviceWork& t) {
         t.device->Drop();
         (void)std::vector<int>{}.at(0);
     },
     Outcome::Propagates},
};

INSTANTIATE_TEST_SUITE_P(Work, LostDeviceCases, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LostDeviceWork, WorkThatEndsWellRunsOnceAndLogsNothing) {
    int runs = 0;
    EXPECT_TRUE(IgnoreLostDevice(WorkDevice(&System()), "work", [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(logged.empty());
}

TEST_F(LostDeviceWork, ADeviceNamedByPointerIsFollowedToItsSlot) {
    const WorkDevice mark(&System(), static_cast<const CDevice*>(device));
    EXPECT_TRUE(mark.StillThere());
    EXPECT_THROW(IgnoreLostDevice(mark, "work", [] { throw CorvanixError("invalid index"); }),
                 CorvanixError);
    device->Drop();
    EXPECT_FALSE(mark.StillThere());
    EXPECT_FALSE(IgnoreLostDevice(mark, "work", [] { throw CorvanixError("invalid index"); }));
    // A device no slot holds was never there for the work.
    const LeavingDevice stranger(&System());
    EXPECT_FALSE(WorkDevice(&System(), static_cast<const CDevice*>(&stranger)).StillThere());
}

}  // namespace
