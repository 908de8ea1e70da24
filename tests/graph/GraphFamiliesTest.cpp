// Each response graph follows the active device of its own family only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GraphCtrlFixture.h"
#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "graph/EQGraphCtrl.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/xover/TrellDeviceFactory.h"
#include "support/FakeProcessor.h"
#include "support/FakeSerialPort.h"

namespace {

// An M20 in slot 0 and an R40 in slot 1 on one in-memory line, made as the program makes them.
class GraphFamilies : public GraphCtrlTest {
  protected:
    // The processors are filled in before OpenPort, because the scan that follows finds only
    // devices which answer on the line. Everything up to the two device classes is asserted, so a
    // broken scan ends the setup here instead of showing up later as a binding failure.
    void SetUp() override {
        FakeProcessor& eq = Add(0x0101, DEVICE_TYPE_M20, 0, 0x402100);
        // Controller firmware 0x0201 and DSP program 29, running: its firmware check passes.
        std::vector<std::uint16_t> identity(CDevice::IDENTITY_WORDS, 0);
        identity[0] = 0x0101;
        identity[2] = 1;
        identity[3] = 0x0201;
        identity[21] = 29;
        eq.SetWords(0x402000, identity);
        eq.SetStatusWords({0x8000, 0});
        Add(0x0102, DEVICE_TYPE_R40, 1, 0x400900);
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        services.makePort = [processors = processors_] {
            auto port = std::make_unique<FakeSerialPort>();
            // Both processors hear each frame in the order they were added, and the first
            // non-empty reply wins. If neither answers, the line returns an empty reply.
            port->SetResponder([processors](const std::vector<std::uint8_t>& frame) {
                for (auto& processor : *processors) {
                    auto reply = processor->Answer(frame);
                    if (!reply.empty()) return reply;
                }
                return std::vector<std::uint8_t>{};
            });
            return port;
        };
        // The equaliser factory is asked first and returns null for a type it does not make, so
        // the R40 falls through to the crossover factory.
        services.makeDevice = [](CSystem* system, std::uint16_t serial, std::uint16_t type) {
            if (CDevice* device = MakeEQDevice(system, serial, type)) return device;
            return MakeTrellDevice(system, serial, type);
        };
        system_ = std::make_unique<CSystem>(services);
        system_->SetScanDuration(std::chrono::milliseconds(0));
        ASSERT_TRUE(system_->OpenPort("fake"));
        // Devices turn up asynchronously after the port opens. Both slots must be filled before
        // the GetSlot calls below dereference them.
        ASSERT_TRUE(WaitFor([&] { return system_->GetDeviceCount() == 2; }));
        ASSERT_EQ(system_->GetSlot(0)->GetDeviceClass(), DEVICE_CLASS_EQ);
        ASSERT_EQ(system_->GetSlot(1)->GetDeviceClass(), DEVICE_CLASS_XO);
        system_->GetSlot(0)->CheckFirmware();
        ASSERT_TRUE(system_->GetSlot(0)->IsValid());
    }
    FakeProcessor& Add(std::uint16_t serial, std::uint16_t type, std::uint16_t slot,
                       std::uint32_t slotRecord) {
        // The slot record goes to the address the caller gives, which differs between the two
        // device types. Its second word follows from the slot: slot 0 gives 1 and slot 1 gives 14.
        auto processor = std::make_unique<FakeProcessor>(serial, type);
        processor->SetWords(slotRecord, {slot, static_cast<std::uint16_t>(13 * slot + 1)});
        processors_->push_back(std::move(processor));
        // The vector holds pointers, so a later Add may move the pointers but not the processors,
        // and a reference returned earlier stays valid.
        return *processors_->back();
    }
    // Gives the function object that a curve with this id should be bound to in slot 0; the tests
    // compare by identity through IsBoundTo.
    CDSPFunction* EqFunction(std::uint16_t id) {
        return system_->GetFunction(0, 0, id, DEVICE_CLASS_EQ);
    }

    // Shared with the line, which the bus worker may still use while the fixture goes.
    std::shared_ptr<std::vector<std::unique_ptr<FakeProcessor>>> processors_ =
        std::make_shared<std::vector<std::unique_ptr<FakeProcessor>>>();
};

// The first half asserts that the graph really is bound to slot 0. Without that, a graph that
// never bound at all could not be told from one that lost its binding.
TEST_F(GraphFamilies, ActivatingACrossoverLeavesTheEqualiserGraphBound) {
    system_->SetActiveDevice(0, 0, false);
    Flush();
    auto* graph = Make<CEQGraphCtrl>();
    ASSERT_EQ(graph->GetDeviceIndex(), 0);
    for (const auto& curve : graph->Curves())
        ASSERT_TRUE(curve->IsBoundTo(EqFunction(curve->GetFunctionId())));

    // The active device is checked to have become 1 before the graph is examined; otherwise an
    // activation that did nothing would also leave the graph unchanged and pass.
    system_->SetActiveDevice(1, 0, false);
    Flush();
    ASSERT_EQ(system_->GetActiveDevice(nullptr), 1);
    ASSERT_TRUE(WaitIdle(*graph));
    EXPECT_EQ(graph->GetDeviceIndex(), 0);
    EXPECT_TRUE(graph->isEnabled());
    EXPECT_TRUE(system_->GetSlot(0)->HasViews());
    for (const auto& curve : graph->Curves())
        EXPECT_TRUE(curve->IsBoundTo(EqFunction(curve->GetFunctionId())))
            << "function " << curve->GetFunctionId();
}

}  // namespace
