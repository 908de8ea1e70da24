/*
 * Checks when a function block's parameter and bypass changes reach the serial line, when they are
 * announced to views, and how copies and undo records carry a block's state. The fixture hangs a
 * bass and a treble block on one channel, and tests compare three traces of a call: the channel's
 * recorded updates and bypasses, the frames on the line, and the window messages. Setup calls
 * leave traces too, so tests clear the recordings just before the step they measure. ApplyFrom is
 * the common path: a clone, a value holder and an undo snapshot all end up there or are compared
 * with what it sends.
 */
#include <gtest/gtest.h>

#include "ChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/FunctionUndo.h"
#include "model/ShelvingFunction.h"
#include "support/FrameBuilder.h"

namespace {

constexpr std::uint16_t BASS = 13;
constexpr std::uint16_t BASS_INDEX = 165;
constexpr std::uint16_t TREBLE = 14;
using FrameList = std::vector<std::vector<std::uint8_t>>;

// A block that is never copied (like pink noise): Clone gives nothing.
class UncopiedFunction : public CDSPFunction {
  public:
    using CDSPFunction::CDSPFunction;
    // Counts calls and sends nothing, so a test can tell whether undo reached this block.
    int Send() override {
        ++sends;
        return 0;
    }
    int sends = 0;
};

class FunctionBase : public ChannelFixture {
  protected:
    FunctionBase() {
        // TestChannel throws for an id without a record, so both must be in place before a block
        // writes its parameters. The pair is the section's index and its length in 32-bit values.
        channel_->records[BASS] = {{BASS_INDEX, 5}};
        channel_->records[TREBLE] = {{170, 5}};
        // The channel owns the blocks. The raw pointers stay good as long as channel_ lives, which
        // is the whole test.
        bass_ = channel_->AddFunction(std::make_unique<CBassFunction>(
            system_.get(), device_.get(), channel_.get(), BASS, BASS_INDEX));
        treble_ = channel_->AddFunction(std::make_unique<CTrebleFunction>(
            system_.get(), device_.get(), channel_.get(), TREBLE, 170));
    }

    std::vector<std::vector<std::uint8_t>> BypassFrames(std::uint16_t serial = SERIAL) const {
        std::vector<std::vector<std::uint8_t>> found;
        for (auto& f : Frames(serial)) {
            // Word 2 of a frame is the command word. Filtering on its opcode leaves section writes
            // out of the result.
            if (OpcodeOf(FrameBuilder::Words(f)[2]) == OP_BYPASS_SECTION) found.push_back(f);
        }
        return found;
    }
    static std::vector<std::uint8_t> BypassFrame(std::uint16_t id, bool on,
                                                 std::uint16_t serial = SERIAL) {
        return FrameBuilder::Frame(serial, TYPE, CommandWord(OP_BYPASS_SECTION),
                                   {id, static_cast<std::uint16_t>(on ? 1 : 0)});
    }

    CBassFunction* bass_ = nullptr;
    CTrebleFunction* treble_ = nullptr;
};

TEST_F(FunctionBase, BypassIsSwitchedAndAnnouncedOnlyOnAChange) {
    RecordingTarget crossoverWindows;
    // Registered for class 2 while the fixture's device is class 1, so it shows whether
    // announcements are kept to their own class.
    CNotifyTarget crossover(&crossoverWindows, 2);
    system_->AddView(&crossover);

    ASSERT_TRUE(bass_->IsBypassed());  // as constructed
    bass_->SetBypass(true);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Changes(UWM_BASS_CHANGED), 0u);

    bass_->SetBypass(false);
    bass_->SetBypass(false);
    EXPECT_EQ(Frames(), FrameList{BypassFrame(BASS, false)});
    const auto changes = windows_.Messages(UWM_BASS_CHANGED);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].wParam, 0u);
    EXPECT_EQ(changes[0].lParam, reinterpret_cast<LParam>(bass_));
    EXPECT_EQ(crossoverWindows.Messages().size(), 0u);  // another device class
    // system_ outlives this body, so the local target must be taken off before it goes out of
    // scope.
    system_->RemoveView(&crossover);
}

TEST_F(FunctionBase, FailedSwitchKeepsTheFlagAndAnnouncesNothing) {
    SetSilent(true);
    bass_->SetBypass(false);
    // The new flag stands although the exchange failed: nothing rolls it back, and only the
    // announcement is held back.
    EXPECT_FALSE(bass_->IsBypassed());
    EXPECT_EQ(Changes(UWM_BASS_CHANGED), 0u);
    SetSilent(false);
    ClearFrames();
    bass_->SetBypass(false);  // already stored: nothing to switch
    EXPECT_TRUE(Frames().empty());
}

TEST_F(FunctionBase, ApplyingAnEqualCopyStillWritesValuesAndSwitch) {
    // The block starts bypassed, so SetBypass(true) sends nothing in the first pass and the second
    // pass makes a real switch. Either way ApplyFrom has to send both frames.
    for (bool bypassed : {true, false}) {
        SCOPED_TRACE(bypassed);
        bass_->SetBypass(bypassed);
        bass_->SetParams(800.0, -4.5, 1);
        const std::unique_ptr<CDSPFunction> copy = bass_->Clone();
        ASSERT_NE(copy, nullptr);
        channel_->Clear();
        ClearFrames();
        windows_.Clear();

        bass_->ApplyFrom(*copy);

        ASSERT_EQ(channel_->updates.size(), 1u);
        EXPECT_EQ(channel_->updates[0].id, BASS);
        EXPECT_EQ(channel_->updates[0].bypassed, bypassed);
        ASSERT_EQ(channel_->bypasses.size(), 1u);
        EXPECT_EQ(channel_->bypasses[0].bypassed, bypassed);
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), 2u);
        // The flag picks the opcode of the section write itself, and the separate switch frame
        // follows it. The order of the two frames is part of the check.
        EXPECT_EQ(OpcodeOf(FrameBuilder::Words(frames[0])[2]),
                  bypassed ? OP_WRITE_SECTIONS_BYPASSED : OP_WRITE_SECTIONS);
        EXPECT_EQ(frames[1], BypassFrame(BASS, bypassed));
        EXPECT_EQ(Changes(UWM_BASS_CHANGED), 2u);  // once per successful exchange
        EXPECT_EQ(bass_->IsBypassed(), bypassed);
    }
}

TEST_F(FunctionBase, ApplyingACopyTakesItsValuesAndFlag) {
    bass_->SetBypass(false);
    bass_->SetParams(250.0, 6.0, 2);
    CBassFunction copy;
    copy = *bass_;
    // Values and flag are moved away from the copy, so the checks below can pass only if ApplyFrom
    // brings back 250, 6, 2 and the active state.
    bass_->SetParams(1200.0, -9.0, 1);
    bass_->SetBypass(true);
    channel_->Clear();
    ClearFrames();

    bass_->ApplyFrom(copy);

    double f = 0.0;
    double g = 0.0;
    int order = 0;
    bass_->GetParams(f, g, order);
    EXPECT_EQ(f, 250.0);
    EXPECT_EQ(g, 6.0);
    EXPECT_EQ(order, 2);
    EXPECT_FALSE(bass_->IsBypassed());
    ASSERT_EQ(channel_->updates.size(), 1u);
    EXPECT_FALSE(channel_->updates[0].bypassed);
    EXPECT_EQ(BypassFrames(), FrameList{BypassFrame(BASS, false)});
}

TEST_F(FunctionBase, ValueHolderCarriesIdIndexFlagAndValuesButNoDevice) {
    bass_->SetBypass(false);
    bass_->SetParams(320.0, -2.0, 1);
    CBassFunction copy;
    copy = *bass_;
    EXPECT_EQ(copy.GetFunctionId(), BASS);
    EXPECT_EQ(copy.GetConfigIndex(), BASS_INDEX);
    EXPECT_FALSE(copy.IsBypassed());
    EXPECT_EQ(copy.GetDevice(), nullptr);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(copy.GetChangeMessage(), 0u);
    ClearFrames();
    EXPECT_NE(copy.Send(), 0);  // a value holder never sends
    // Without a device the flag changes in memory only. It is put back to false below because the
    // other block is expected to take that value.
    copy.SetBypass(true);
    EXPECT_TRUE(Frames().empty());
    copy.SetBypass(false);

    // The copy lands on the same block of another device of the class.
    TestDevice otherDevice(system_.get(), OTHER_SERIAL, TYPE, DEVICE_CLASS);
    TestChannel otherChannel(system_.get(), &otherDevice, 0);
    otherChannel.records[BASS] = {{BASS_INDEX, 5}};
    // This block is bypassed as constructed, like bass_, so the flag it sends below comes from the
    // copy.
    auto* other = otherChannel.AddFunction(std::make_unique<CBassFunction>(
        system_.get(), &otherDevice, &otherChannel, BASS, BASS_INDEX));
    other->ApplyFrom(copy);
    double f = 0.0;
    double g = 0.0;
    int order = 0;
    other->GetParams(f, g, order);
    EXPECT_EQ(f, 320.0);
    EXPECT_EQ(g, -2.0);
    EXPECT_EQ(order, 1);
    const auto frames = Frames(OTHER_SERIAL);
    ASSERT_EQ(frames.size(), 2u);
    // Word 6 is the second payload word, where a section write carries the section index.
    EXPECT_EQ(FrameBuilder::Words(frames[0])[6], BASS_INDEX);
    EXPECT_EQ(frames[1], BypassFrame(BASS, false, OTHER_SERIAL));
    // The copy came from the first device, yet applying it must put nothing on that device's
    // address.
    EXPECT_TRUE(Frames().empty());
}

TEST_F(FunctionBase, CopyOfAnotherKindIsRefusedBeforeAnythingIsSent) {
    const std::unique_ptr<CDSPFunction> trebleCopy = treble_->Clone();
    ClearFrames();
    EXPECT_THROW(bass_->ApplyFrom(*trebleCopy), CorvanixError);
    // The plain assignment goes through the same kind check as ApplyFrom, even when the source is
    // seen only as a CDSPFunction.
    EXPECT_THROW(*bass_ = *trebleCopy, CorvanixError);
    EXPECT_TRUE(Frames().empty());
    double f = 0.0;
    double g = 0.0;
    int order = 0;
    bass_->GetParams(f, g, order);
    // The frequency is still the constructed default, so the refusal came before any value was
    // taken over.
    EXPECT_EQ(f, CBassFunction::DEFAULT_FREQUENCY);
}

TEST_F(FunctionBase, UndoRestoresTheSnapshotAndSendsIt) {
    bass_->SetBypass(false);
    bass_->SetParams(400.0, 4.0, 2);
    // Kept as the raw 32-bit values of the write, so the undo can be compared with what was sent
    // and not only with the parameters.
    const auto before = channel_->updates.back().values;
    // The snapshot has to be cloned before the next change, since the record restores whatever the
    // clone holds.
    device_->SetUndo(std::make_unique<CFunctionUndo>(bass_, bass_->Clone()));
    bass_->SetParams(90.0, -12.0, 1);
    bass_->SetBypass(true);
    channel_->Clear();
    ClearFrames();

    // TakeUndo hands the record to the caller, who then runs it.
    std::unique_ptr<CUndoRecord> undo = device_->TakeUndo();
    ASSERT_NE(undo, nullptr);
    undo->Undo();

    double f = 0.0;
    double g = 0.0;
    int order = 0;
    bass_->GetParams(f, g, order);
    EXPECT_EQ(f, 400.0);
    EXPECT_EQ(g, 4.0);
    EXPECT_EQ(order, 2);
    ASSERT_EQ(channel_->updates.size(), 1u);
    EXPECT_EQ(channel_->updates[0].values, before);
    EXPECT_EQ(BypassFrames(), FrameList{BypassFrame(BASS, false)});
}

TEST_F(FunctionBase, BlockWithoutSnapshotIsSkippedByUndo) {
    // Lives on the stack and is not added to the channel, so the record's plain pointer to it must
    // not be used after this test.
    UncopiedFunction noise(system_.get(), device_.get(), channel_.get(), UWM_GAIN_CHANGED, 18, 0);
    EXPECT_EQ(noise.Clone(), nullptr);
    CFunctionUndo withoutSnapshot(&noise, noise.Clone());
    withoutSnapshot.Undo();
    // The reverse case: a snapshot is there but no function to apply it to. Undo has to do nothing
    // here as well.
    CFunctionUndo withoutFunction(nullptr, bass_->Clone());
    withoutFunction.Undo();
    EXPECT_EQ(noise.sends, 0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(channel_->updates.empty());
}

}  // namespace
