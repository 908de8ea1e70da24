// The bus over a real pseudo-terminal: the product's termios port on one side, a scripted
// processor on the other.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeProcessor.h"
#include "support/FakeUiServices.h"
#include "support/FrameBuilder.h"
#include "support/PtyPeer.h"
#include "support/RecordingTarget.h"
#include "support/TestDevices.h"

namespace {

using Fault = FakeProcessor::Fault;

// Joins the two ends of the line for tests that call CSystem::Transact directly, with no worker
// thread. The test writes through port_, peer_ receives the frame on its own thread and processor_
// supplies the answer. Device and processor share serial number 0x0031 and type 2, so the
// processor's answers match the requests.
class PtyTransact : public ::testing::Test {
  protected:
    PtyTransact() : device_(nullptr, 0x0031, 2, 2) {
        peer_.SetHandler([this](const PtyPeer::Frame& frame) {
            return PtyPeer::Reply{processor_.Answer(frame)};
        });
    }
    // The assertions are fatal, so a test body does not run on a port that failed to open or
    // configure.
    void SetUp() override {
        ASSERT_TRUE(port_.Open(peer_.SlavePath()).Ok());
        ASSERT_EQ(port_.Configure(115200), 0);
    }

    // Members are destroyed in reverse order, so peer_ goes before processor_. Moving this line
    // below peer_ would let the handler reach a destroyed processor.
    FakeProcessor processor_{0x0031, 2};  // outlives the peer's thread, which calls it
    PtyPeer peer_;
    TestDevice device_;
    PosixSerialPort port_;
};

TEST_F(PtyTransact, AcknowledgementIsAcceptedWithoutPayloadCheck) {
    CSerialMessage message(&device_);
    message.BuildLedBrightness(3);
    // The last argument counts retries after the first attempt: 3 allows up to four attempts, 0
    // just one.
    CSystem::Transact(port_, &message, 3);
    EXPECT_EQ(message.GetResult(), 0);
    EXPECT_EQ(message.Reply().Bytes(), FrameBuilder::Ack(0x31, 2, 0xE801));
    ASSERT_EQ(peer_.Frames().size(), 1u);
    EXPECT_EQ(peer_.Frames()[0], FrameBuilder::Frame(0x31, 2, 0xE801, {3}));
}

// One scripted failure: the first `faults` answers are spoiled in the way `fault` names. The other
// numbers are the final result code, the frames the peer must have received and the errors counted
// on the device. With two silent answers the third attempt succeeds, giving result 0, three frames
// and two counted errors.
struct PtyFaultCase {
    const char* name;
    Fault fault;
    int faults;
    int result;
    std::size_t attempts;
    std::uint32_t counted;
};
void PrintTo(const PtyFaultCase& c, std::ostream* os) { *os << c.name; }
class PtyFaults : public PtyTransact, public ::testing::WithParamInterface<PtyFaultCase> {};

TEST_P(PtyFaults, RetriesAndCounts) {
    const PtyFaultCase& c = GetParam();
    processor_.InjectFaults(c.fault, c.faults);
    CSerialMessage message(&device_);
    message.BuildMemoryReadSelf(0x400400, 8);
    CSystem::Transact(port_, &message, 3);
    EXPECT_EQ(message.GetResult(), c.result);
    // The peer records frames on its own thread, so wait for the expected number first. The exact
    // comparison that follows then catches an attempt too many.
    EXPECT_TRUE(peer_.WaitForFrames(c.attempts, std::chrono::seconds(30)));
    EXPECT_EQ(peer_.Frames().size(), c.attempts);
    // Each failed attempt counts, even when a later one succeeds.
    EXPECT_EQ(device_.GetCommErrors(), c.counted);
}

INSTANTIATE_TEST_SUITE_P(
    OverTermios, PtyFaults,
    ::testing::Values(PtyFaultCase{"OneByteShort", Fault::Short, 4, 5, 4, 4},
                      PtyFaultCase{"Silence", Fault::Silence, 4, 1, 4, 4},
                      PtyFaultCase{"SuccessOnThirdAttempt", Fault::Silence, 2, 0, 3, 2},
                      PtyFaultCase{"BadPayloadSum", Fault::BadPayloadSum, 4, 3, 4, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtyTransact, BroadcastWithoutReplyReturnsAtOnce) {
    processor_.SetSilent(true);
    // The message has no device: a broadcast carries its whole address in the arguments of the
    // builder.
    CSerialMessage message;
    message.BuildChannelSelectBroadcast(0x31, 2, 4);
    CSystem::Transact(port_, &message, 3);
    // The far side is silent: a reply wait would have ended in a time-out.
    EXPECT_EQ(message.GetResult(), 0);
    // Without a reply to wait for, Transact can return before the peer's thread has read the
    // frame.
    EXPECT_TRUE(peer_.WaitForFrames(1, std::chrono::seconds(30)));
}

TEST_F(PtyTransact, LateReplyOfATimedOutExchangeIsDrainedBeforeTheNext) {
    processor_.SetWords(0x400400, {0xAAAA});
    processor_.SetWords(0x400500, {0x5555});
    processor_.SetSilent(true);
    CSerialMessage first(&device_);
    first.BuildMemoryReadSelf(0x400400, 1);
    // No retries, so the silent line costs one time-out and leaves one frame at the peer.
    CSystem::Transact(port_, &first, 0);
    ASSERT_EQ(first.GetResult(), 1);
    // The reply turns up late, with good sums; it must not answer the next request.
    peer_.Inject(FrameBuilder::Frame(0x31, 2, 0x1401, {0xAAAA}));
    processor_.SetSilent(false);
    ASSERT_TRUE(peer_.WaitForFrames(1, std::chrono::seconds(30)));
    CSerialMessage second(&device_);
    second.BuildMemoryReadSelf(0x400500, 1);
    CSystem::Transact(port_, &second, 0);
    ASSERT_EQ(second.GetResult(), 0);
    // A memory reply carries serial number, type, command and data but not the address it was read
    // from. The late frame would therefore pass as the answer to this request, and only the value
    // tells them apart: 0xAAAA would mean that the old reply was taken.
    EXPECT_EQ(second.ReplyPayloadWord(0), 0x5555);
}

// Discovery, registration and the slot record, end to end through the worker.
TEST(PtyDiscovery, ScanRegistersTheAnsweringDeviceAndWritesItsSlotRecord) {
    FakeProcessor processor(0x0203, 5);
    PtyPeer peer;
    processor.SetWords(0x402000, {0x1111});
    // The worker is expected to replace these words with {0, 1}, which is checked below through
    // the processor's memory.
    processor.SetWords(0x400900, {9, 9});  // no valid record
    processor.SetStatusWords({0x0A0B, 0, 0, 0, 0});
    peer.SetHandler(
        [&](const PtyPeer::Frame& frame) { return PtyPeer::Reply{processor.Answer(frame)}; });

    MemoryProfile profile;
    FakeUiServices ui;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    services.makeDevice = &MakeTestDevice;
    CSystem system(services);
    system.SetScanDuration(std::chrono::milliseconds(0));
    RecordingTarget windows;
    CNotifyTarget target(&windows, CLASS_MASK_ALL);
    system.AddView(&target);
    ASSERT_TRUE(system.OpenPort(peer.SlavePath()));
    ASSERT_TRUE(windows.WaitFor(UWM_DEVICE_ADDED));
    const auto discovery = FrameBuilder::Frame(0xFFFF, 1023, 0x2010);
    // Index of the first discovery frame. Frames that reached the peer before it are skipped,
    // since their number is not fixed.
    std::size_t i = 0;
    {
        const auto seen = peer.Frames();
        while (i < seen.size() && seen[i] != discovery) ++i;
    }
    // The slot record is written last: wait until the peer has it.
    ASSERT_TRUE(peer.WaitForFrames(i + 7, std::chrono::seconds(30)));
    // Stops the worker before the slot and the device are read from this thread.
    system.ClosePort();
    // The target is declared after the system and so is destroyed first. It has to be taken out of
    // the views while it still exists.
    system.RemoveView(&target);

    auto* device = dynamic_cast<TestDevice*>(system.GetSlot(0));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetSerialNumber(), 0x0203);
    EXPECT_EQ(device->attachedIdentity0, 0x1111);
    EXPECT_EQ(device->attachedStatus, 0x0A0B);
    EXPECT_EQ(processor.Words(0x400900, 2), (std::vector<std::uint16_t>{0, 1}));

    // What the processor received, from its discovery answer on, byte for byte.
    const auto frames = peer.Frames();
    // Guards the iterator range below, which would otherwise run past the end of the vector.
    ASSERT_LE(i + 7, frames.size());
    // The order is part of the check: identity block, status, two memory blocks, slot record read,
    // slot record write. The 128-word reads are 0x100 apart because addresses count bytes: 128 * 2
    // = 256.
    const std::vector<PtyPeer::Frame> expected{
        discovery,
        FrameBuilder::Frame(0x203, 5, 0x1401, {0x40, 0x2000, 43}),
        FrameBuilder::Frame(0x203, 5, 0x0401),
        FrameBuilder::Frame(0x203, 5, 0x1401, {0x40, 0x0400, 128}),
        FrameBuilder::Frame(0x203, 5, 0x1401, {0x40, 0x0500, 128}),
        FrameBuilder::Frame(0x203, 5, 0x1401, {0x40, 0x0900, 2}),
        FrameBuilder::Frame(0x203, 5, 0x0C01, {0x40, 0x0900, 2, 0, 1}),
    };
    EXPECT_EQ(std::vector<PtyPeer::Frame>(frames.begin() + static_cast<long>(i),
                                          frames.begin() + static_cast<long>(i + 7)),
              expected);
}

TEST(PtyClose, ClosingAgainstASilentLineStopsTheWorkerAndReleasesQueuedWork) {
    PtyPeer peer;  // answers nothing
    MemoryProfile profile;
    FakeUiServices ui;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    CSystem system(services);
    system.SetScanDuration(std::chrono::milliseconds(0));
    ASSERT_TRUE(system.OpenPort(peer.SlavePath()));
    system.SetPolling(false);

    // Commands that would each wait a minute per attempt for their reply.
    TestDevice device(&system, 0x0031, 2, 2);
    // Declared before the waiters on purpose: a future from std::async blocks in its destructor
    // until its thread ends, so the messages outlive the threads that use them.
    std::vector<std::unique_ptr<CSerialMessage>> messages;
    std::vector<std::future<void>> waiters;
    for (int i = 0; i < 3; ++i) {
        messages.push_back(std::make_unique<CSerialMessage>(&device));
        messages.back()->BuildLedBrightness(static_cast<std::uint16_t>(i));
        // Has to follow the builder, because builders set a time-out of their own, 300 for a
        // preset recall for instance.
        messages.back()->SetTimeout(60000);
        // The thread gets the plain pointer by value. The vector may move its unique_ptrs as it
        // grows, but the messages themselves stay where they are.
        CSerialMessage* m = messages.back().get();
        waiters.push_back(std::async(std::launch::async, [&system, m] { system.SendAndWait(m); }));
    }
    // Until one of them is on the line.
    const auto isCommand = [&](const PtyPeer::Frame& frame) {
        for (const auto& m : messages) {
            if (frame == m->Request().Bytes()) return true;
        }
        return false;
    };
    // Looks at the frames one by one, as the scan may put its own frames on the line before the
    // first command. It ends once a command is being waited for and the others are still queued or
    // about to be.
    for (std::size_t seen = 1;; ++seen) {
        ASSERT_TRUE(peer.WaitForFrames(seen, std::chrono::seconds(30)));
        if (isCommand(peer.Frames()[seen - 1])) break;
    }

    auto closed = std::async(std::launch::async, [&system] { system.ClosePort(); });
    // The 20 seconds are well below the 60-second reply time-out, so being ready in time means
    // that the wait was cut short.
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "ClosePort waited for the silent line";
    for (auto& w : waiters) {
        ASSERT_EQ(w.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }
    // A command cut off on the line and one still in the queue end with the same result, so
    // callers need not tell them apart.
    for (auto& m : messages) EXPECT_EQ(m->GetResult(), CSerialMessage::RESULT_TIMEOUT);
    EXPECT_FALSE(system.IsRunning());
}

TEST(PtyDiscovery, PortHeldByAnotherProgramIsReportedInUse) {
    PtyPeer peer;
    PosixSerialPort holder;
    // This port stays open until the end of the test, which is what makes the second open fail,
    // even from the same process.
    ASSERT_TRUE(holder.Open(peer.SlavePath()).Ok());
    MemoryProfile profile;
    FakeUiServices ui;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    CSystem system(services);
    EXPECT_FALSE(system.OpenPort(peer.SlavePath()));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text,
              "Failed to open " + peer.SlavePath() + "\nPort is in use by another program.");
    EXPECT_FALSE(system.IsRunning());
}

}  // namespace
