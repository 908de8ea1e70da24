/*
 * Tests a device's memory transfers, view list, undo slot and attach/detach. The transfer tests
 * run over an opened bus against a fake processor: DeviceMemory fills its memory, stops polling
 * and clears the log, so the frames examined afterwards belong to the transfer under test. The
 * remaining tests build device objects with a null system and check lifetime, ownership and
 * notifications directly, with no bus involved.
 */
#include <gtest/gtest.h>

#include "bus/BusFixture.h"
#include "bus/Device.h"
#include "bus/WindowMessages.h"
#include "support/FrameBuilder.h"

namespace {

class RecordingProgress : public ProgressSink {
  public:
    void SetRange(int lower, int upper) override { range = {lower, upper}; }
    void SetPos(int position) override { positions.push_back(position); }
    void SetStep(int) override {}
    void StepIt() override {}
    void SetText(const std::string&) override {}
    // Starts at a pair that no case expects, so a transfer that never calls SetRange fails even
    // where {0, 0} is wanted.
    std::pair<int, int> range{-1, -1};
    std::vector<int> positions;
};

class DeviceMemory : public BusFixture {
  protected:
    void SetUp() override {
        FakeProcessor& p = AddProcessor(0x0050, 2);
        std::vector<std::uint16_t> words(400);
        // Each word holds its own index, so a block fetched from the wrong offset shows up as
        // wrong values.
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(i);
        p.SetWords(0x410000, words);
        OpenAndDiscover(1);
        // Polling stops before the log is cleared; in the other order a poll could still add
        // frames to it.
        system_->SetPolling(false);
        device_ = system_->GetSlot(0);
        ClearLog();
    }
    // Count words and reply sizes of the memory requests since SetUp.
    std::vector<std::uint16_t> RequestCounts(std::uint16_t command) const {
        std::vector<std::uint16_t> counts;
        // A read request carries its word count at index 7, after the low address word at 6. A
        // write request has the count at 6, so this helper fits reads only.
        for (const auto& words : WrittenWithCommand(command)) counts.push_back(words[7]);
        return counts;
    }
    CDevice* device_ = nullptr;
};

// One transfer size with the block counts and progress range it must produce. The upper end of the
// range is the number of full blocks: 300 / 128 gives 2, 100 / 128 gives 0.
struct ReadCase {
    int words;
    std::vector<std::uint16_t> blocks;
    std::pair<int, int> range;
};
// GoogleTest finds this overload by argument lookup and uses it to print the parameter in failure
// messages.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.words << "Words"; }
class DeviceReads : public DeviceMemory, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DeviceReads, SplitIntoBlocksOf128Words) {
    const ReadCase& c = GetParam();
    // No source word reaches 0xFFFF, so a word the read leaves untouched fails the comparison
    // below.
    std::vector<std::uint16_t> buffer(static_cast<std::size_t>(c.words), 0xFFFF);
    RecordingProgress progress;
    ASSERT_EQ(device_->ReadMemory(0x410000, c.words, buffer.data(), &progress), 0);
    EXPECT_EQ(RequestCounts(0x1401), c.blocks);
    EXPECT_EQ(progress.range, c.range);
    for (int i = 0; i < c.words; ++i) ASSERT_EQ(buffer[static_cast<std::size_t>(i)], i);
    const auto requests = WrittenWithCommand(0x1401);
    for (std::size_t k = 0; k < requests.size(); ++k) {
        // Addresses count bytes: 128 words are 256 bytes, so the blocks of a 300-word read start
        // at 0x0000, 0x0100 and 0x0200.
        EXPECT_EQ(requests[k][6], 0x0000 + 256 * k) << "block " << k;  // address low word
    }
}

// Covers a remainder, an exact multiple without an empty last block, less than one block, and zero
// words, which succeeds without sending a request.
INSTANTIATE_TEST_SUITE_P(Sizes, DeviceReads,
                         ::testing::Values(ReadCase{300, {128, 128, 44}, {0, 2}},
                                           ReadCase{256, {128, 128}, {0, 2}},
                                           ReadCase{100, {100}, {0, 0}}, ReadCase{0, {}, {0, 0}}),
                         [](const auto& info) {
                             // The name comes from the word count alone, so two cases of the same
                             // size would clash.
                             return std::to_string(info.param.words) + "Words";
                         });

TEST_F(DeviceMemory, WriteSplitsLikeReadAndStoresEveryWord) {
    std::vector<std::uint16_t> words(130);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(0x8000 + i);
    ASSERT_EQ(device_->WriteMemory(0x420000, 130, words.data()), 0);
    const auto requests = WrittenWithCommand(0x0C01);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0][3], 131);  // count word: address, count and the data
    EXPECT_EQ(requests[1][3], 5);    // the rest of 2 words: r + 3
    // The second block starts 256 bytes on, at 0x420100, and carries words 128 and 129, which are
    // 0x8080 and 0x8081.
    EXPECT_EQ(requests[1], FrameBuilder::Words(FrameBuilder::Frame(
                               0x50, 2, 0x0C01, {0x42, 0x0100, 2, 0x8080, 0x8081})));
    EXPECT_EQ(processors_[0]->Words(0x420000, 130), words);
}

TEST_F(DeviceMemory, FirstFailedBlockStopsTheTransfer) {
    // 300 words make three blocks, so going on after the first failed one would raise the request
    // count above four.
    processors_[0]->InjectFaults(FakeProcessor::Fault::Silence, 4);
    std::vector<std::uint16_t> buffer(300);
    EXPECT_EQ(device_->ReadMemory(0x410000, 300, buffer.data()), -1);
    EXPECT_EQ(RequestCounts(0x1401).size(), 4u);  // one block, four attempts
    EXPECT_FALSE(device_->IsPresent());           // the worker has dropped it
}

TEST(DeviceLifetime, MarkedDeviceSurvivesUntilItsLastWindowLetsGo) {
    RecordingTarget window;
    bool destroyed = false;
    struct Watched : TestDevice {
        Watched(bool& flag) : TestDevice(nullptr, 1, 2, 2), flag_(flag) {}
        ~Watched() override { flag_ = true; }
        bool& flag_;
    };
    // Not deleted here: a marked device destroys itself when its last view leaves.
    auto* device = new Watched(destroyed);
    device->AddView(&window);
    device->MarkForDeletion();
    EXPECT_FALSE(destroyed);
    device->NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0x10005, 7);
    ASSERT_EQ(window.Count(UWM_DEVICE_STATUS_CHANGED), 1u);
    EXPECT_EQ(window.Messages()[0].wParam, 5u);  // reduced to 16 bits
    RecordingTarget other;
    // The device is already marked, so an unknown view must not be mistaken for the last one
    // leaving.
    device->RemoveView(&other);  // not registered: nothing changes
    EXPECT_FALSE(destroyed);
    device->RemoveView(&window);
    EXPECT_TRUE(destroyed);
}

TEST(DeviceLifetime, UnmarkedDeviceStaysWhenItsWindowsLeave) {
    // Lives on the stack, so it must not delete itself when the view list becomes empty.
    TestDevice device(nullptr, 1, 2, 2);
    RecordingTarget window;
    device.AddView(&window);
    device.RemoveView(&window);
    EXPECT_FALSE(device.HasViews());
    EXPECT_FALSE(device.IsMarkedForDeletion());
}

TEST(DeviceUndo, SlotKeepsOnlyTheLastRecord) {
    struct Counted : CUndoRecord {
        explicit Counted(int& alive) : alive_(alive) { ++alive_; }
        ~Counted() override { --alive_; }
        int& alive_;
    };
    // Declared before the device and the records, because their destructors still count down
    // through the reference.
    int alive = 0;
    TestDevice device(nullptr, 1, 2, 2);
    device.SetUndo(std::make_unique<Counted>(alive));
    auto second = std::make_unique<Counted>(alive);
    // Taken before the move, which leaves second empty.
    CUndoRecord* kept = second.get();
    device.SetUndo(std::move(second));
    EXPECT_EQ(alive, 1);
    ASSERT_TRUE(device.HasUndo());
    // Ownership passes to the caller and the slot is left empty.
    auto taken = device.TakeUndo();
    EXPECT_EQ(taken.get(), kept);
    EXPECT_FALSE(device.HasUndo());
}

TEST(PlainDevice, UnknownTypeHasNoNameFunctionsOrSimulation) {
    CDevice device(nullptr, 3, 77);
    EXPECT_EQ(device.GetDeviceName(), "Unknown device type");
    EXPECT_EQ(device.GetFunction(0, 1), nullptr);
    EXPECT_EQ(device.GetDeviceClass(), 0);
    EXPECT_EQ(device.GetState(), nullptr);
    EXPECT_EQ(device.GetPresetCount(), 40u);
    CSerialMessage message(&device);
    // Caught by hand rather than with EXPECT_THROW so that the text can be compared too.
    try {
        device.SimulateMessage(&message);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Subclass should implement this...");
    }
}

TEST(PlainDevice, AttachAndDetach) {
    TestDevice device(nullptr, 0, 0, 2);
    RecordingTarget window;
    device.AddView(&window);
    // Word 0 becomes the serial number and word 1 the device type.
    const std::uint16_t reply[2] = {0x0044, 4};
    std::vector<std::uint16_t> state(256), identity(43);
    device.Attach(reply, state.data(), identity.data(), 0, 6);
    EXPECT_TRUE(device.IsPresent());
    EXPECT_EQ(device.GetSerialNumber(), 0x44);
    EXPECT_EQ(device.GetDeviceType(), 4);
    EXPECT_EQ(device.GetSlotIndex(), 6);
    EXPECT_FALSE(device.HasViews());  // attaching empties the view list
    // The poll messages are rebuilt for the new address and class.
    EXPECT_EQ(device.StatusPollMessage().Request().Bytes(), FrameBuilder::Frame(0x44, 4, 0x0401));
    EXPECT_EQ(device.StatusPollMessage().Reply().Size(), 22u);
    EXPECT_EQ(device.LivePollMessage().Reply().Size(), 76u);
    // Gives Detach a non-zero error count to reset. The window is added again because attaching
    // dropped it.
    device.AddCommErrors(3);
    device.AddView(&window);
    device.Detach();
    EXPECT_FALSE(device.IsPresent());
    EXPECT_FALSE(device.IsValid());
    EXPECT_EQ(device.GetCommErrors(), 0u);
    EXPECT_EQ(window.Count(UWM_DEVICE_DETACHED), 1u);
    // The window was declared after the device and is destroyed first, so it leaves the view list
    // before that.
    device.RemoveView(&window);
}

}  // namespace
