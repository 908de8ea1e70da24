/*
 * Drives the device system against fake processors on a fake serial port and checks three things:
 * the frames written to the line, the messages posted to windows, and the state left in slots,
 * processors and profile. Registration, Worker and Selection are one fixture under three names. A
 * case typically adds its processors, opens the port and waits for discovery, then issues
 * commands. The system's worker runs on its own thread, so a case waits for a posted message, uses
 * a command that blocks until served, or closes the port before it reads what the worker changes.
 * A few cases build a system of their own to replace its port or its pause.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <set>
#include <thread>

#include "bus/BusFixture.h"
#include "bus/Device.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "support/FrameBuilder.h"
#include "support/SilentSerialPort.h"

namespace {

// Command words as they stand in a frame at word index 2, behind the serial number at index 0. The
// first data word is at index 5, which is where the cases below look for it.
constexpr std::uint16_t READ = 0x1401;
constexpr std::uint16_t WRITE = 0x0C01;
constexpr std::uint16_t IDENTIFY = 0x0401;
constexpr std::uint16_t DEVICE_SELECT = 0x6800;
constexpr std::uint16_t CHANNEL_SELECT = 0xD400;
constexpr std::uint16_t GUEST_MODE = 0xA001;
constexpr std::uint16_t MIDI_CHANNEL = 0xA401;

using Registration = BusFixture;

TEST_F(Registration, DeviceLandsInTheSlotItRemembersAndKeepsItsRecord) {
    FakeProcessor& p = AddProcessor(0x0042, 2, 3);
    p.SetWords(0x402000, {0xA1});
    p.SetWords(0x400400, {0x5151});
    // Addresses count bytes and a word takes two, so word 255 is at 0x4005FE. That is the last
    // word of the second state read, which starts at 0x400500 and covers 128 words, so both ends
    // of the joined state are checked.
    p.SetWords(0x400400 + 2 * 255, {0x2525});
    p.SetStatusWords({0x0F0F, 0, 0, 0, 0});
    OpenAndDiscover(1);

    auto* device = dynamic_cast<TestDevice*>(system_->GetSlot(3));
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsPresent());
    EXPECT_EQ(device->GetSerialNumber(), 0x0042);
    EXPECT_EQ(device->GetSlotIndex(), 3);
    EXPECT_EQ(device->attachedIdentity0, 0xA1);
    EXPECT_EQ(device->attachedState0, 0x5151);
    EXPECT_EQ(device->attachedState255, 0x2525);
    EXPECT_EQ(device->attachedStatus, 0x0F0F);
    EXPECT_EQ(system_->GetDeviceCount(), 1);
    EXPECT_EQ(windows_.Messages(UWM_DEVICE_ADDED)[0].wParam, 3u);

    // The registration reads, byte for byte as the processor received them.
    const auto reads = WrittenWithCommand(READ);
    ASSERT_GE(reads.size(), 4u);
    // The data of a read are the high and low half of the address and the number of words.
    // Registration takes 43 identity words, 256 state words in two halves, and the two words of
    // the slot record.
    EXPECT_EQ(reads[0],
              FrameBuilder::Words(FrameBuilder::Frame(0x42, 2, READ, {0x40, 0x2000, 43})));
    EXPECT_EQ(reads[1],
              FrameBuilder::Words(FrameBuilder::Frame(0x42, 2, READ, {0x40, 0x0400, 128})));
    EXPECT_EQ(reads[2],
              FrameBuilder::Words(FrameBuilder::Frame(0x42, 2, READ, {0x40, 0x0500, 128})));
    EXPECT_EQ(reads[3], FrameBuilder::Words(FrameBuilder::Frame(0x42, 2, READ, {0x40, 0x0900, 2})));
    EXPECT_EQ(WrittenWithCommand(IDENTIFY).front(),
              FrameBuilder::Words(FrameBuilder::Frame(0x42, 2, IDENTIFY)));
    // The slot record was valid and its slot was free, so there is nothing to store.
    EXPECT_TRUE(WrittenWithCommand(WRITE).empty());
}

TEST_F(Registration, SlotRecordThatFailsItsCheckNamesNoSlotAndIsRewritten) {
    FakeProcessor& p = AddProcessor(0x0042, 2);
    // The second word checks the first. The valid records in these cases, {0, 1}, {1, 14} and {3,
    // 40}, all fit 13 * slot + 1, so 41 does not belong to slot 3 and the device goes to the
    // lowest free slot, 0.
    p.SetWords(0x400900, {3, 41});  // {3, 40} would name slot 3
    OpenAndDiscover(1);
    // Closing stops the worker, so the processor's memory and the log no longer change while they
    // are checked.
    system_->ClosePort();
    EXPECT_EQ(system_->GetSlot(0)->GetSerialNumber(), 0x0042);
    EXPECT_EQ(p.Words(0x400900, 2), (std::vector<std::uint16_t>{0, 1}));
    const auto writes = WrittenWithCommand(WRITE);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0],
              FrameBuilder::Words(FrameBuilder::Frame(0x42, 2, WRITE, {0x40, 0x0900, 2, 0, 1})));
}

TEST_F(Registration, RememberedSlotTakenGoesToTheLowestFree) {
    AddProcessor(0x0010, 2, 0);
    OpenAndDiscover(1);
    // Joins while the port is open and is found by the discovery that keeps running. The count of
    // 2 in the wait below includes the first device.
    AddProcessor(0x0011, 1, 0);
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, 2));
    system_->ClosePort();
    EXPECT_EQ(system_->GetSlot(1)->GetSerialNumber(), 0x0011);
    // This processor is of class 1 and keeps its slot record at 0x402100, while those of class 2
    // keep it at 0x400900.
    EXPECT_EQ(processors_[1]->Words(0x402100, 2), (std::vector<std::uint16_t>{1, 14}));
}

TEST_F(Registration, DuplicateSerialIsReportedWithoutBlockingTheWorker) {
    AddProcessor(0x0007, 2);
    OpenAndDiscover(1);
    AddProcessor(0x0007, 5);  // answers discovery again and again
    // One message would not show that the worker got past it. The second can only come from a
    // later discovery answer, so it proves that the worker did not stop at the first.
    ASSERT_TRUE(ui_.WaitForMessages(2));
    // The worker goes on serving commands while the messages are up.
    CSerialMessage message(system_->GetSlot(0));
    message.BuildLedBrightness(1);
    system_->SendAndWait(&message);
    EXPECT_EQ(message.GetResult(), 0);
    system_->ClosePort();
    const auto shown = ui_.Messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "detected duplicate device serial number :07?");
    // The message is shown without waiting for an answer, since waiting would hold up the bus.
    EXPECT_FALSE(shown[0].waited);
    EXPECT_EQ(system_->GetDeviceCount(), 0);
}

TEST_F(Registration, FailedRegistrationReadLeavesTheDeviceUnregistered) {
    FakeProcessor& p = AddProcessor(0x0042, 2);
    p.InjectFaults(FakeProcessor::Fault::Silence, 4);  // the identity read never answers
    ASSERT_TRUE(system_->OpenPort("/dev/ttyFAKE"));
    // Discovery finds it again and the second registration succeeds.
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, 1));
    EXPECT_EQ(system_->GetDeviceCount(), 1);
    // The failed registration used up the first discovery answer, so a second discovery frame must
    // have gone out.
    EXPECT_EQ(WrittenWithCommand(0x2010).size() >= 2, true);
}

using Worker = BusFixture;

// Slots are polled in groups of four: 0 to 3, 4 to 7, 8 to 11 and 12 to 15. With devices in slots
// 0, 5 and 9, three turns poll one device each, the fourth polls nobody, and the fifth is back at
// slot 0.
TEST_F(Worker, StatusPollsVisitFourSlotsPerTurn) {
    AddProcessor(0x10, 2, 0);
    AddProcessor(0x15, 2, 5);
    AddProcessor(0x19, 2, 9);
    OpenAndDiscover(3);
    const std::size_t start = Log().size();
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, 3));
    // Collect several turns: each turn ends with the discovery frame.
    std::vector<std::vector<std::uint16_t>> turns;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each pass cuts the whole log since start into turns again. Polls behind the last discovery
    // frame are left out, because their turn is not over.
    while (turns.size() < 12 && std::chrono::steady_clock::now() < giveUp) {
        turns.clear();
        std::vector<std::uint16_t> polls;
        const auto written = Log();
        for (std::size_t i = start; i < written.size(); ++i) {
            const auto words = FrameBuilder::Words(written[i]);
            if (words[2] == 0x2010) {
                turns.push_back(polls);
                polls.clear();
            } else if (words[2] == IDENTIFY) {
                polls.push_back(words[0]);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    system_->ClosePort();
    // Turn 0 may have begun before start and is not used. Slot 0 comes up in one of turns 1 to 4
    // and the four turns after it are checked, so index 8 is the highest needed.
    ASSERT_GE(turns.size(), 9u);
    // Find the turn that polled slot 0 and check the rotation from there.
    std::size_t first = 1;
    while (first < turns.size() && turns[first] != std::vector<std::uint16_t>{0x10}) ++first;
    ASSERT_LT(first + 4, turns.size());
    EXPECT_EQ(turns[first + 1], std::vector<std::uint16_t>{0x15});
    EXPECT_EQ(turns[first + 2], std::vector<std::uint16_t>{0x19});
    EXPECT_TRUE(turns[first + 3].empty());
    EXPECT_EQ(turns[first + 4], std::vector<std::uint16_t>{0x10});
}

TEST_F(Registration, ADeviceDroppedAfterAFailedExchangeIsFoundAgain) {
    FakeProcessor& p = AddProcessor(0x0042, 1);
    p.SetRejoins(true);
    OpenAndDiscover(1);
    system_->SetPolling(false);  // only the command meets the faults
    // A served command: the turn that may have been running when polling stopped is over.
    CSerialMessage served(system_->GetSlot(0));
    served.BuildMidiChannel(1);
    system_->SendAndWait(&served);
    ASSERT_EQ(served.GetResult(), CSerialMessage::RESULT_OK);
    // A line too slow for all four attempts of one command, as on a machine under load.
    p.InjectFaults(FakeProcessor::Fault::Silence, 4);
    CSerialMessage message(system_->GetSlot(0));
    message.BuildMidiChannel(1);
    system_->SendAndWait(&message);
    EXPECT_EQ(message.GetResult(), CSerialMessage::RESULT_TIMEOUT);
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_REMOVED));
    // Discovery is part of what SetPolling(false) stopped, so the device could not be found again
    // without this.
    system_->SetPolling(true);
    // Discovery finds it again, and it is registered anew in its slot.
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, 2));
    EXPECT_EQ(system_->GetDeviceCount(), 1);
    EXPECT_TRUE(system_->GetSlot(0)->IsPresent());
    EXPECT_TRUE(ui_.Messages().empty()) << "never taken for a duplicate while registered";
}

TEST_F(Worker, SendAndWaitWithoutWorkerReturnsTimeOutAtOnce) {
    TestDevice device(system_.get(), 1, 2, 2);
    CSerialMessage message(&device);
    message.BuildLedBrightness(1);
    // Set to a value other than the expected one, so a call that returned without touching the
    // result would fail the check.
    message.SetResult(0);
    system_->SendAndWait(&message);
    EXPECT_EQ(message.GetResult(), CSerialMessage::RESULT_TIMEOUT);
}

TEST_F(Worker, CommandToASilentDeviceDropsItBeforeReleasingTheCaller) {
    FakeProcessor& p = AddProcessor(0x30, 2);
    OpenAndDiscover(1);
    system_->SetPolling(false);  // no status polls: only the command meets the silence
    p.SetSilent(true);
    CSerialMessage message(system_->GetSlot(0));
    message.BuildLedBrightness(1);
    system_->SendAndWait(&message);
    EXPECT_EQ(message.GetResult(), CSerialMessage::RESULT_TIMEOUT);
    // Counted and not waited for: the caller is released only after the drop, so the message, the
    // slot and the device count must already be right when SendAndWait returns.
    EXPECT_EQ(windows_.Count(UWM_DEVICE_REMOVED), 1u);
    EXPECT_FALSE(system_->GetSlot(0)->IsPresent());
    EXPECT_EQ(system_->GetDeviceCount(), 0);
    const auto tries = WrittenWithCommand(0xE801);
    EXPECT_EQ(tries.size(), 4u);
}

TEST_F(Worker, FailureReleasesEveryWaiterAndAnnouncesIt) {
    AddProcessor(0x30, 2);
    OpenAndDiscover(1);
    // A write error ends the worker itself, unlike a silent device, which only costs that device
    // its place.
    port_->FailWrites(EIO);
    std::vector<std::unique_ptr<CSerialMessage>> messages;
    std::vector<std::future<void>> waiters;
    for (int i = 0; i < 3; ++i) {
        messages.push_back(std::make_unique<CSerialMessage>(system_->GetSlot(0)));
        messages.back()->BuildLedBrightness(1);
        CSerialMessage* m = messages.back().get();
        // The pointer is captured by value, as it changes with each pass. The message it points to
        // stays where it is even when the vector of owners grows.
        waiters.push_back(std::async(std::launch::async, [this, m] { system_->SendAndWait(m); }));
    }
    for (auto& w : waiters) {
        ASSERT_EQ(w.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    }
    EXPECT_TRUE(windows_.WaitFor(UWM_COMM_THREAD_FAILED));
    EXPECT_FALSE(system_->IsRunning());
    // Some messages may be queued before the worker fails and others sent after it has ended, so
    // only a result other than 0 is required here. The late message below surely meets no worker
    // and must time out.
    for (auto& m : messages) EXPECT_NE(m->GetResult(), 0);

    CSerialMessage late(system_->GetSlot(0));
    late.BuildLedBrightness(1);
    system_->SendAndWait(&late);
    EXPECT_EQ(late.GetResult(), CSerialMessage::RESULT_TIMEOUT);
}

TEST_F(Worker, ResumingPollingSettlesThroughTheSystemsPause) {
    std::vector<std::chrono::milliseconds> pauses;
    // Both flags start as the opposite of what is expected, so a pause that never came would fail
    // the checks.
    bool statusPollingDuringPause = false;
    bool discoveryDuringPause = true;
    // The pause has to ask the system for its state, but it is handed over before the system
    // exists. The pointer is filled in after construction and before the first call that can
    // pause.
    CSystem* polled = nullptr;
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    services.pause = [&](std::chrono::milliseconds time) {
        pauses.push_back(time);
        statusPollingDuringPause = polled->IsStatusPolling();
        discoveryDuringPause = polled->IsDiscovering();
    };
    CSystem system(services);
    polled = &system;
    system.SetPolling(false);
    system.SetPolling(true);
    // Exactly one pause for the two calls: stopping does not wait, resuming does.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
    // Status polls resume first; discovery and live polls only once the pause is over.
    EXPECT_TRUE(statusPollingDuringPause);
    EXPECT_FALSE(discoveryDuringPause);
    EXPECT_TRUE(system.IsDiscovering());
    EXPECT_TRUE(system.IsLivePolling());
}

TEST_F(Worker, ClosingStopsTheWorkerMidReplyAndReleasesEveryQueuedMessage) {
    SilentLine line;
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    // The port keeps a reference to line, which is declared before the system and so is still
    // there when the system and its port are destroyed.
    services.makePort = [&line] { return std::make_unique<SilentSerialPort>(line); };
    CSystem system(services);
    system.SetScanDuration(std::chrono::milliseconds(0));
    ASSERT_TRUE(system.OpenPort("/dev/ttySILENT"));
    system.SetPolling(false);  // the queued commands alone keep the worker on the line

    // Each command would wait a minute for each of its four attempts.
    constexpr auto LONG_WAIT = std::chrono::minutes(1);
    TestDevice device(&system, 0x30, 2, 2);
    std::vector<std::unique_ptr<CSerialMessage>> messages;
    std::vector<std::future<void>> waiters;
    for (int i = 0; i < 3; ++i) {
        messages.push_back(std::make_unique<CSerialMessage>(&device));
        messages.back()->BuildLedBrightness(1);
        messages.back()->SetTimeout(static_cast<unsigned>(
            std::chrono::duration_cast<std::chrono::milliseconds>(LONG_WAIT).count()));
        CSerialMessage* m = messages.back().get();
        waiters.push_back(std::async(std::launch::async, [&system, m] { system.SendAndWait(m); }));
    }
    // Only a read as long as the commands' own timeout shows that the worker is inside one of
    // these exchanges, so that closing really meets it in mid-reply.
    ASSERT_TRUE(line.WaitForReadOfAtLeast(LONG_WAIT, std::chrono::seconds(30)));
    const int readsBefore = line.ReadsStarted();

    // Closed on another thread with a limit of 20 seconds, well below the minute a single attempt
    // would take, so a close that waits for the line shows as a failure.
    auto closed = std::async(std::launch::async, [&system] { system.ClosePort(); });
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "ClosePort waited for the silent line";
    EXPECT_GE(line.Cancels(), 1);
    // The cancelled command has three attempts left and two more commands are queued. None of them
    // may start another read.
    EXPECT_EQ(line.ReadsStarted(), readsBefore) << "the worker went on after the stop";
    EXPECT_FALSE(system.IsRunning());
    for (auto& w : waiters) {
        ASSERT_EQ(w.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }
    // The command cut short and the two still queued end alike, so a caller cannot tell from the
    // result whether its command had been started.
    for (auto& m : messages) EXPECT_EQ(m->GetResult(), CSerialMessage::RESULT_TIMEOUT);
    EXPECT_EQ(device.GetCommErrors(), 0u) << "a cancelled exchange is no failure of the device";
    EXPECT_EQ(windows_.Count(UWM_COMM_THREAD_FAILED), 0u);
}

TEST_F(Worker, LivePollsPostTheirOwnCopyToMatchingTargets) {
    AddProcessor(0x30, 2);
    OpenAndDiscover(1);
    RecordingTarget live;
    RecordingTarget eqOnly;
    // The second argument is a mask of device classes. The processor is of class 2, so the target
    // with mask 1 must hear nothing.
    CNotifyTarget liveTarget(&live, 2);
    CNotifyTarget eqTarget(&eqOnly, 1);
    system_->AddLiveDataView(&liveTarget);
    system_->AddLiveDataView(&eqTarget);
    system_->SetActiveDevice(0, CHANNEL_KEEP, false);
    ASSERT_TRUE(live.WaitFor(UWM_LIVE_DATA, 2));
    // Live polls go on as long as the port is open. Closing ends them before the targets are taken
    // out and the posts are read.
    system_->ClosePort();
    system_->RemoveLiveDataView(&liveTarget);
    system_->RemoveLiveDataView(&eqTarget);

    const auto posted = live.Messages(UWM_LIVE_DATA);
    // Two posts carry different blocks, so a window still reading the first is not disturbed by
    // the second. The pointer travels in lParam, and the recorded payload keeps the block alive
    // for the checks below.
    EXPECT_NE(posted[0].lParam, posted[1].lParam);
    const auto* block = reinterpret_cast<const MemBlock*>(posted[0].lParam);
    EXPECT_EQ(block, posted[0].payload.get());
    EXPECT_EQ(block->Size(), 76u);
    EXPECT_EQ(block->Word(5), 0x0101);
    EXPECT_EQ(eqOnly.Count(UWM_LIVE_DATA), 0u);
}

TEST(Notification, TargetMasksSelectWhoHearsABroadcast) {
    MemoryProfile profile;
    FakeUiServices ui;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    CSystem system(services);
    RecordingTarget crossover, everything, equaliser;
    CNotifyTarget t2(&crossover, 2), tAll(&everything, CLASS_MASK_ALL), t1(&equaliser, 1);
    system.AddView(&t2);
    system.AddView(&tAll);
    system.AddView(&t1);
    CNotifyTarget never(&equaliser, 1);
    system.RemoveView(&never);  // not registered: no effect

    // Class 2 is heard by mask 2 and by the mask for all classes, class 1 by mask 1 and again by
    // the mask for all. So the target for everything gets two messages and each of the others one.
    system.Broadcast(2, UWM_GAIN_CHANGED, 0, 0);
    system.Broadcast(1, UWM_BASS_CHANGED, 0, 0);
    EXPECT_EQ(crossover.Count(UWM_GAIN_CHANGED), 1u);
    EXPECT_EQ(crossover.Count(UWM_BASS_CHANGED), 0u);
    EXPECT_EQ(everything.Messages().size(), 2u);
    EXPECT_EQ(equaliser.Count(UWM_BASS_CHANGED), 1u);
    EXPECT_EQ(equaliser.Count(UWM_GAIN_CHANGED), 0u);
    system.RemoveView(&t2);
    system.Broadcast(2, UWM_GAIN_CHANGED, 0, 0);
    EXPECT_EQ(crossover.Count(UWM_GAIN_CHANGED), 1u);
    // The targets are locals declared after the system and are destroyed before it, so they are
    // taken out first.
    system.RemoveView(&tAll);
    system.RemoveView(&t1);
}

using Selection = BusFixture;

TEST_F(Selection, SelectingSendsBothBroadcastsThreeTimesAndAnnounces) {
    AddProcessor(0x0042, 2);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, 5, false);
    auto* device = dynamic_cast<TestDevice*>(system_->GetSlot(0));
    EXPECT_EQ(device->configurationLoads, 1);
    EXPECT_TRUE(system_->IsLivePolling());
    const auto deviceSelect = WrittenWithCommand(DEVICE_SELECT);
    const auto channelSelect = WrittenWithCommand(CHANNEL_SELECT);
    ASSERT_EQ(deviceSelect.size(), 3u);
    ASSERT_EQ(channelSelect.size(), 3u);
    // The device select goes to serial 0xFFFF and class mask 1023, which addresses everyone, and
    // carries the chosen serial number. The channel select goes only to the device's class, with
    // class, serial number and channel as its data.
    EXPECT_EQ(deviceSelect[2],
              FrameBuilder::Words(FrameBuilder::Frame(0xFFFF, 1023, DEVICE_SELECT, {0x42})));
    EXPECT_EQ(channelSelect[2],
              FrameBuilder::Words(FrameBuilder::Frame(0xFFFF, 2, CHANNEL_SELECT, {2, 0x42, 5})));
    const auto changed = windows_.Messages(UWM_ACTIVE_DEVICE_CHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].wParam, 0u);
    EXPECT_EQ(changed[0].lParam, 5);
    unsigned channel = 0;
    EXPECT_EQ(system_->GetActiveDevice(&channel), 0);
    EXPECT_EQ(channel, 5u);
}

TEST_F(Selection, SameDeviceAgain) {
    AddProcessor(0x0042, 2);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, 5, false);
    windows_.Clear();
    // Three frames from the first selection. Each channel broadcast adds three: none for
    // CHANNEL_KEEP, three for naming channel 5 again, and three more for channel 7, which alone is
    // announced as a change.
    const std::size_t before = WrittenWithCommand(CHANNEL_SELECT).size();

    system_->SetActiveDevice(0, CHANNEL_KEEP, false);  // nothing sent, nothing announced
    EXPECT_EQ(WrittenWithCommand(CHANNEL_SELECT).size(), before);
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 0u);

    system_->SetActiveDevice(0, 5, false);  // unchanged: broadcast, no announcement
    EXPECT_EQ(WrittenWithCommand(CHANNEL_SELECT).size(), before + 3);
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 0u);

    system_->SetActiveDevice(0, 7, false);
    EXPECT_EQ(WrittenWithCommand(CHANNEL_SELECT).size(), before + 6);
    ASSERT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 1u);
    EXPECT_EQ(windows_.Messages(UWM_ACTIVE_DEVICE_CHANGED)[0].lParam, 7);
}

TEST_F(Selection, DeselectingBroadcastsNoneAndAnnouncesToEveryone) {
    AddProcessor(0x0042, 2);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, 1, false);
    windows_.Clear();
    system_->SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    EXPECT_FALSE(system_->IsLivePolling());
    const auto deviceSelect = WrittenWithCommand(DEVICE_SELECT);
    const auto channelSelect = WrittenWithCommand(CHANNEL_SELECT);
    // With no device selected, the serial number in the data is 0xFFFF, which matches no
    // registered device. The channel select still goes to class 2, the class of the device that
    // was left.
    EXPECT_EQ(deviceSelect.back()[5], 0xFFFF);
    EXPECT_EQ(channelSelect.back(),
              FrameBuilder::Words(FrameBuilder::Frame(0xFFFF, 2, CHANNEL_SELECT, {2, 0xFFFF, 0})));
    const auto changed = windows_.Messages(UWM_ACTIVE_DEVICE_CHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].wParam, 0xFFFFu);
    EXPECT_EQ(system_->GetActiveDevice(nullptr), DEVICE_INDEX_NONE);
}

TEST_F(Selection, SwitchingDevicesAnnouncesTheDeselection) {
    AddProcessor(0x41, 2, 0);
    AddProcessor(0x42, 2, 1);
    OpenAndDiscover(2);
    system_->SetActiveDevice(0, 0, false);
    system_->SetActiveDevice(1, 0, false);
    const auto deselected = windows_.Messages(UWM_DEVICE_DESELECTED);
    // Only the second selection leaves a device behind. The first came from no selection and
    // announces none, and wParam names the slot that was left.
    ASSERT_EQ(deselected.size(), 1u);
    EXPECT_EQ(deselected[0].wParam, 0u);
}

// The channel being edited and the mute mask expected for it. Bit n of the mask mutes channel n:
// editing channel 0 mutes channel 1 with mask 2, editing channel 1 mutes channel 0 with mask 1,
// and channel 2 mutes neither.
struct SoloCase {
    std::uint16_t channel;
    std::uint16_t mask;
};
void PrintTo(const SoloCase& c, std::ostream* os) { *os << "Channel" << c.channel; }
class SoloMute : public BusFixture, public ::testing::WithParamInterface<SoloCase> {};

TEST_P(SoloMute, EnteringSoloMutesTheChannelNotEdited) {
    AddProcessor(0x0005, 1);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, GetParam().channel, false);
    system_->ToggleSolo();
    EXPECT_TRUE(system_->IsSolo());
    EXPECT_EQ(profile_.GetProfileInt("Solo", "State", 0), 1);
    // The profile keeps the device by serial number, 0x0005, and not by its slot, which is 0 here.
    EXPECT_EQ(profile_.GetProfileInt("Solo", "Device", 0), 5);
    const auto solo = WrittenWithCommand(0x7C01);
    ASSERT_EQ(solo.size(), 3u);
    EXPECT_EQ(solo[0], FrameBuilder::Words(FrameBuilder::Frame(0xFFFF, 1, 0x7C01, {1})));
    const auto mute = WrittenWithCommand(0x6401);
    // The mute goes out once, while the solo broadcast before it is sent three times.
    ASSERT_EQ(mute.size(), 1u);
    EXPECT_EQ(mute[0][5], GetParam().mask);

    system_->ToggleSolo();
    EXPECT_FALSE(system_->IsSolo());
    // The default is the opposite of the expected value, so an entry that was never written would
    // fail the check.
    EXPECT_EQ(profile_.GetProfileInt("Solo", "State", 1), 0);
    EXPECT_EQ(WrittenWithCommand(0x7C01).back()[5], 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, SoloMute,
                         ::testing::Values(SoloCase{0, 2}, SoloCase{1, 1}, SoloCase{2, 0}),
                         [](const auto& info) {
                             return "Channel" + std::to_string(info.param.channel);
                         });

TEST_F(Selection, GuestModeTwiceSendsOnce) {
    AddProcessor(0x0005, 1);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, 0, false);
    // Nobody acknowledges the broadcast, so each of the three frames is tried four times.
    system_->SetGuest(true);
    ASSERT_TRUE(windows_.WaitFor(UWM_GUEST_MODE_SENT, 1));
    EXPECT_EQ(windows_.Messages(UWM_GUEST_MODE_SENT)[0].wParam, 1u);
    // The test plays the window here: the system posts that the frames are out, and whoever
    // receives the message calls back to finish the switch.
    system_->OnGuestModeSent(true);
    const std::size_t once = WrittenWithCommand(GUEST_MODE).size();
    EXPECT_EQ(once, 3u * 4u);
    system_->SetGuest(true);
    EXPECT_EQ(WrittenWithCommand(GUEST_MODE).size(), once);
    EXPECT_EQ(windows_.Count(UWM_GUEST_MODE_SENT), 1u);
    EXPECT_EQ(profile_.GetProfileInt("Guest", "State", 0), 1);
    system_->SetGuest(false);
    EXPECT_EQ(profile_.GetProfileInt("Guest", "State", 1), 0);
    ASSERT_TRUE(windows_.WaitFor(UWM_GUEST_MODE_SENT, 2));
    EXPECT_EQ(windows_.Messages(UWM_GUEST_MODE_SENT)[1].wParam, 0u);
    system_->OnGuestModeSent(false);
    EXPECT_EQ(WrittenWithCommand(GUEST_MODE).size(), 2 * once);
    EXPECT_EQ(WrittenWithCommand(GUEST_MODE).back()[5], 0);
    EXPECT_EQ(dynamic_cast<TestDevice*>(system_->GetSlot(0))->reloads, 1);
    // One from selecting the device, one from finishing the switch to guest mode and one from
    // finishing the switch back. The repeated SetGuest(true) adds none.
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 3u);
}

TEST_F(Selection, GuestModeSwitchReturnsAtOnceAndItsFramesGoBeforeWhatIsSentNext) {
    AddProcessor(0x0005, 1);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, 0, false);
    // The line holds every guest-mode frame until the test lets it go, as a broadcast that
    // nobody acknowledges holds the worker through its retries.
    auto release = std::make_shared<Event>(true);
    // The hook holds its own share of the event. It runs for each of the twelve guest-mode frames,
    // so one Set has to let all of them through.
    SetFrameHook([release](const std::vector<std::uint8_t>& frame) {
        if (FrameBuilder::Words(frame)[2] == GUEST_MODE) release->Wait();
    });
    auto switched = std::async(std::launch::async, [this] { system_->SetGuest(true); });
    // The result is only stored at this point. Leaving the test now would make the futures wait
    // for threads that the held line blocks, so it is asserted after the event is set.
    const bool returned = switched.wait_for(TEST_DEADLINE) == std::future_status::ready;
    // What a page sends next, while the worker still waits on the first guest-mode frame.
    auto page = std::async(std::launch::async, [this] {
        CSerialMessage message(system_->GetSlot(0));
        message.BuildMidiChannel(1);
        system_->SendAndWait(&message);
        return message.GetResult();
    });
    EXPECT_EQ(windows_.Count(UWM_GUEST_MODE_SENT), 0u);
    release->Set();
    ASSERT_TRUE(returned) << "SetGuest waited for the bus";
    EXPECT_TRUE(system_->IsGuest());
    EXPECT_EQ(page.get(), CSerialMessage::RESULT_OK);
    ASSERT_TRUE(windows_.WaitFor(UWM_GUEST_MODE_SENT, 1));

    // The frames themselves are those of a waited switch, and all of them precede the page's.
    std::vector<std::uint16_t> commands;
    for (const auto& bytes : Log()) {
        const auto words = FrameBuilder::Words(bytes);
        if (words[2] == GUEST_MODE || words[2] == MIDI_CHANNEL) commands.push_back(words[2]);
    }
    // Three broadcasts of four attempts each, then the page's command once, as its device
    // acknowledges it. SetGuest had queued its frames before it returned, which is what puts them
    // in front.
    std::vector<std::uint16_t> expected(3u * 4u, GUEST_MODE);
    expected.push_back(MIDI_CHANNEL);
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(WrittenWithCommand(GUEST_MODE).front(),
              FrameBuilder::Words(FrameBuilder::Frame(0xFFFF, 1, GUEST_MODE, {1})));

    // The active equaliser is announced once the frames are out, not before.
    const std::size_t announced = windows_.Count(UWM_ACTIVE_DEVICE_CHANGED);
    system_->OnGuestModeSent(true);
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), announced + 1);
    system_->ClosePort();
}

TEST_F(Selection, AGuestModeSwitchOvertakenByTheNextFinishesOnlyAsTheLast) {
    AddProcessor(0x0005, 1);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, 0, false);
    system_->SetGuest(true);
    system_->SetGuest(false);
    ASSERT_TRUE(windows_.WaitFor(UWM_GUEST_MODE_SENT, 2));
    // Taken after both switches are out, so the count changes only through the two calls below.
    // Each call is weighed against the present guest state: true no longer fits and does nothing,
    // false fits and reloads the device.
    const std::size_t announced = windows_.Count(UWM_ACTIVE_DEVICE_CHANGED);
    system_->OnGuestModeSent(true);  // stale: guest mode is already off again
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), announced);
    EXPECT_EQ(dynamic_cast<TestDevice*>(system_->GetSlot(0))->reloads, 0);
    system_->OnGuestModeSent(false);
    EXPECT_EQ(dynamic_cast<TestDevice*>(system_->GetSlot(0))->reloads, 1);
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), announced + 1);
}

// With no worker there are no frames to wait for, but the message is still posted, so a window
// that finishes the switch on it is not left waiting.
TEST_F(Selection, AGuestModeSwitchWithoutAPortStillTellsTheWindows) {
    system_->SetGuest(true);
    EXPECT_TRUE(system_->IsGuest());
    EXPECT_TRUE(windows_.WaitFor(UWM_GUEST_MODE_SENT, 1));
    EXPECT_TRUE(Log().empty());
}

TEST_F(Selection, ReorderKeepsTheActiveDeviceAndStoresSlotRecords) {
    AddProcessor(0x41, 2, 0);
    AddProcessor(0x42, 2, 3);
    OpenAndDiscover(2);
    system_->SetActiveDevice(3, 0, false);
    CDevice* active = system_->GetSlot(3);
    std::array<std::uint16_t, MAX_DEVICES> order;
    order.fill(DEVICE_INDEX_NONE);
    // The index is the new slot and the value the old one: what was in slot 3 goes to slot 0, and
    // what was in slot 0 goes to slot 1.
    order[0] = 3;
    order[1] = 0;
    system_->ReorderDevices(order);
    EXPECT_EQ(system_->GetSlot(0), active);
    EXPECT_EQ(system_->GetActiveDevice(nullptr), 0);
    // Each processor is told its new slot, so the order survives the next registration: serial
    // 0x42 now remembers slot 0 and serial 0x41 slot 1.
    EXPECT_EQ(processors_[1]->Words(0x400900, 2), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(processors_[0]->Words(0x400900, 2), (std::vector<std::uint16_t>{1, 14}));
    EXPECT_EQ(windows_.Count(UWM_DEVICES_REORDERED), 1u);
    // Every slot still holds exactly one object.
    std::set<CDevice*> objects;
    for (int i = 0; i < MAX_DEVICES; ++i) objects.insert(system_->GetSlot(i));
    // A set drops duplicates, so fewer objects than slots would mean that one was lost and another
    // entered twice.
    EXPECT_EQ(objects.size(), static_cast<std::size_t>(MAX_DEVICES));
}

TEST_F(Selection, ReorderThatLeavesTheActiveSlotUnnamedStillFollowsTheActiveDevice) {
    AddProcessor(0x41, 2, 0);
    AddProcessor(0x42, 2, 3);
    OpenAndDiscover(2);
    system_->SetActiveDevice(0, 0, false);
    CDevice* active = system_->GetSlot(0);
    std::array<std::uint16_t, MAX_DEVICES> order;
    order.fill(DEVICE_INDEX_NONE);
    order[0] = 3;  // old slot 0 named nowhere: it fills the first slot left, slot 1
    system_->ReorderDevices(order);
    EXPECT_EQ(system_->GetSlot(1), active);
    const std::uint16_t now = system_->GetActiveDevice(nullptr);
    // DEVICE_INDEX_NONE is far above the last slot, so a lost selection has to stop the test
    // before the value is used as an index.
    ASSERT_LT(now, MAX_DEVICES);
    EXPECT_EQ(system_->GetSlot(now), active);
}

TEST_F(Selection, ADroppedDeviceIsNeverMadeActive) {
    FakeProcessor& p = AddProcessor(0x41, 2, 3);
    OpenAndDiscover(1);
    system_->SetPolling(false);
    p.SetSilent(true);
    CSerialMessage command(system_->GetSlot(3));
    command.BuildLedBrightness(1);
    system_->SendAndWait(&command);  // fails and drops the device
    ASSERT_FALSE(system_->GetSlot(3)->IsPresent());
    // The registration and the drop have already posted messages and written frames. Clearing both
    // leaves only what the late selection causes.
    windows_.Clear();
    ClearLog();

    // A tile click posted before the loss, handled after it.
    system_->SetActiveDevice(3, 0, false);
    EXPECT_EQ(system_->GetActiveDevice(nullptr), DEVICE_INDEX_NONE);
    EXPECT_FALSE(system_->IsLivePolling());
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 0u);
    EXPECT_TRUE(WrittenWithCommand(DEVICE_SELECT).empty());
}

TEST_F(Selection, LosingTheActiveDeviceClearsTheSelectionAndLivePolling) {
    FakeProcessor& p = AddProcessor(0x41, 2, 3);
    OpenAndDiscover(1);
    system_->SetActiveDevice(3, 0, false);
    ASSERT_TRUE(system_->IsLivePolling());
    // Selecting the device has already posted an active-device change, and the wait below would be
    // satisfied by that one.
    windows_.Clear();
    // The test sends no command of its own after this. The worker's polls meet the silence and
    // drop the device.
    p.SetSilent(true);
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_REMOVED));
    ASSERT_TRUE(windows_.WaitFor(UWM_ACTIVE_DEVICE_CHANGED));
    EXPECT_EQ(windows_.Messages(UWM_ACTIVE_DEVICE_CHANGED).at(0).wParam, DEVICE_INDEX_NONE);
    EXPECT_EQ(system_->GetActiveDevice(nullptr), DEVICE_INDEX_NONE);
    EXPECT_FALSE(system_->IsLivePolling());
}

TEST_F(Selection, ClosingThePortDetachesAndAnnouncesEveryDevice) {
    AddProcessor(0x41, 2, 0);
    AddProcessor(0x42, 2, 4);
    OpenAndDiscover(2);
    system_->SetActiveDevice(4, 0, false);
    RecordingTarget view;
    system_->GetSlot(4)->AddView(&view);
    windows_.Clear();
    system_->ClosePort();
    EXPECT_EQ(view.Count(UWM_DEVICE_DETACHED), 1u);
    EXPECT_EQ(windows_.Count(UWM_DEVICE_REMOVED), 2u);
    EXPECT_EQ(windows_.Messages(UWM_ACTIVE_DEVICE_CHANGED).at(0).wParam, 0xFFFFu);
    EXPECT_EQ(system_->GetDeviceCount(), 0);
    EXPECT_EQ(system_->GetSlot(4)->GetSerialNumber(), 0x42);  // detached, still in its slot
    EXPECT_TRUE(port_ == nullptr || !system_->IsPortOpen());
    // The device object stays in its slot after the port is closed and would keep pointing to this
    // local view.
    system_->GetSlot(4)->RemoveView(&view);
}

// A lookup and the texts it should throw. Index -1 asks for the active device, and an empty text
// means that the lookup succeeds.
struct LookupCase {
    const char* name;
    int index;
    std::uint16_t mask;
    bool activate;
    const char* deviceText;  // GetDevice / GetFunction
    const char* objectText;  // GetDeviceObject
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
class Lookups : public BusFixture, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookups, ThrowTheirTextsInOrder) {
    AddProcessor(0x0005, 1, 0);  // an equaliser in slot 0
    OpenAndDiscover(1);
    if (GetParam().activate) system_->SetActiveDevice(0, 0, false);
    // Turns a throw into its text and a normal return into an empty one, so a single comparison
    // covers both outcomes.
    const auto text = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    const LookupCase& c = GetParam();
    EXPECT_EQ(text([&] { system_->GetFunction(c.index, 0, 3, c.mask); }), c.deviceText);
    EXPECT_EQ(text([&] { system_->GetDevice(c.index, c.mask); }), c.deviceText);
    EXPECT_EQ(text([&] { system_->GetDeviceObject(c.index, c.mask); }), c.objectText);
}

// The index is checked before the class: slot 7 is empty and mask 0 matches no class, yet the
// index is what gets reported. Index 16 is the first one past the slots, and mask 1023 accepts the
// equaliser by its slot even with no device active.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lookups,
    ::testing::Values(
        LookupCase{"NoActiveDevice", -1, 3, false, "no active device", "no active device"},
        LookupCase{"WrongClassOfActive", -1, 2, true, "wrong device_class", "wrong device_class"},
        LookupCase{"ActiveFound", -1, 1, true, "", ""},
        LookupCase{"EmptySlot", 4, 3, false, "invalid deviceIndex", "invalid index"},
        LookupCase{"OutOfRange", 16, 3, false, "invalid deviceIndex", "invalid index"},
        LookupCase{"InvalidBeforeClass", 7, 0, false, "invalid deviceIndex", "invalid index"},
        LookupCase{"ByIndex", 0, 1023, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, ActiveDeviceNameAndClass) {
    EXPECT_EQ(system_->GetActiveDeviceName(), "no device ...");
    EXPECT_EQ(system_->GetActiveDeviceClass(), 0xFFFF);
    AddProcessor(0x0005, 2);
    OpenAndDiscover(1);
    system_->SetActiveDevice(0, 0, false);
    EXPECT_EQ(system_->GetActiveDeviceName(), "Unknown device type");
    EXPECT_EQ(system_->GetActiveDeviceClass(), DEVICE_CLASS_XO);
}

// The results of the port's two steps and the message they should lead to. Configuring counts as
// successful at 0 and matters only when opening went well.
struct OpenCase {
    const char* name;
    SerialOpenResult open;
    int configure;
    const char* text;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
class OpenFailures : public BusFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFailures, ShowTheirMessageAndLeaveThePortClosed) {
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    // The lambda captures nothing, because GetParam is static. Both results are set before the
    // system gets the port, as OpenPort uses it straight away.
    services.makePort = [] {
        auto port = std::make_unique<FakeSerialPort>();
        port->SetOpenResult(GetParam().open);
        port->SetConfigureResult(GetParam().configure);
        return port;
    };
    CSystem system(services);
    EXPECT_FALSE(system.OpenPort("/dev/ttyUSB0"));
    EXPECT_FALSE(system.IsRunning());
    EXPECT_FALSE(system.IsPortOpen());
    const auto shown = ui_.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, GetParam().text);
    EXPECT_EQ(shown[0].icon, MessageIcon::Exclamation);
}

using S = SerialOpenResult::Status;
// A missing port and one in use are explained in words, without their code. Other failures show
// the code, followed by the port's own text on a third line if it gives one.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailures,
    ::testing::Values(
        OpenCase{
            "Missing", {S::NotFound, 2}, 0, "Failed to open /dev/ttyUSB0\nPort does not exist."},
        OpenCase{"InUse",
                 {S::InUse, 16},
                 0,
                 "Failed to open /dev/ttyUSB0\nPort is in use by another program."},
        OpenCase{"Other", {S::Failed, 13}, 0, "Failed to open /dev/ttyUSB0\nErrorcode : 13"},
        OpenCase{"NotASerialPort",
                 {S::Failed, 25, "Inappropriate ioctl for device (not a serial port)"},
                 0,
                 "Failed to open /dev/ttyUSB0\nErrorcode : 25\nInappropriate ioctl for device "
                 "(not a serial port)"},
        OpenCase{"Configure",
                 {S::Ok, 0},
                 22,
                 "Failed configure serial port : /dev/ttyUSB0\nErrorcode : 22"}),
    [](const auto& info) { return std::string(info.param.name); });

// OpenPort returns only after the scan, so the progress display must already be closed when it is
// read here. Status polls and discovery go on afterwards, while live polls wait for a device to be
// selected.
TEST_F(Registration, ScanShowsItsProgressAndLeavesNoDeviceActive) {
    system_->SetScanDuration(std::chrono::milliseconds(1000));
    ASSERT_TRUE(system_->OpenPort("/dev/ttyFAKE"));
    const auto progress = ui_.ScanProgress();
    EXPECT_FALSE(progress.open);
    EXPECT_EQ(progress.upper, 100);
    EXPECT_EQ(progress.step, 10);
    EXPECT_EQ(progress.steps, 2);
    EXPECT_TRUE(system_->IsStatusPolling());
    EXPECT_TRUE(system_->IsDiscovering());
    EXPECT_FALSE(system_->IsLivePolling());
    EXPECT_EQ(system_->GetActiveDevice(nullptr), DEVICE_INDEX_NONE);
}

}  // namespace

namespace {

TEST_F(Registration, OpeningAgainClosesTheOldPortAndFindsTheDevicesAgain) {
    FakeProcessor& p = AddProcessor(0x0042, 2, 2);
    OpenAndDiscover(1);
    // The processor has to answer discovery once more, or the new port would not find it. The one
    // removal counted below comes from closing the old port, and the second addition from
    // registering anew in the remembered slot 2.
    p.SetDiscoverable(true);
    ASSERT_TRUE(system_->OpenPort("/dev/ttyFAKE2"));
    EXPECT_EQ(windows_.Count(UWM_DEVICE_REMOVED), 1u);
    ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED, 2));
    EXPECT_EQ(system_->GetSlot(2)->GetSerialNumber(), 0x42);
    EXPECT_TRUE(system_->GetSlot(2)->IsPresent());
}

}  // namespace
