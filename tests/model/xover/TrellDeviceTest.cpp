/*
 * Exercises a crossover device with nothing on the line. The status tests lay a reply frame into
 * the device's own poll message and then call OnStatusPoll, in that order, because the handler
 * reads the five reply words from there. The decoded masks then show up in the mute mask of the
 * state, the messages posted to views, the select request and the tile, and the tests compare each
 * with values worked out by hand. The remaining tests cover channel names, function routing, the
 * factory, and a tile read while another thread resets the preset directory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "TrellFixture.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "platform/CorvanixError.h"
#include "support/FrameBuilder.h"

namespace {

// A device off the line whose status replies the test lays into its poll message.
class TrellStatus : public ::testing::Test {
  protected:
    void SetUp() override { device_ = line_.Make(type_); }
    // Plays one status poll by hand: w0 to w4 become the payload of a reply from serial 7, and the
    // handler runs at once in the calling thread, so the results can be checked as soon as this
    // returns.
    void Poll(std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3,
              std::uint16_t w4) {
        device_->StatusPollMessage().Reply() =
            MemBlock(FrameBuilder::Frame(7, type_, 0x0401, {w0, w1, w2, w3, w4}));
        device_->OnStatusPoll();
    }
    // Used both to make the device and to build its replies, so the two agree on the model.
    std::uint16_t type_ = 2;
    LineFreeSystem line_;
    // Declared after line_ so that it is destroyed first, while the system it was made from still
    // exists.
    std::unique_ptr<CTrellDevice> device_;
    RecordingTarget view_;
};

// The words are chosen so that neighbouring fields differ and a wrong shift shows. In w4 = 0x9123
// the low nibble 3 is the input select, bits 4-11 give 0x12 for the output select, and the top
// nibble 9 is the input mute.
TEST_F(TrellStatus, ReplyWordsGiveTheTenMasks) {
    Poll(0xC000, 0xA55A, 0x3FF5, 0xC0A6, 0x9123);
    const TrellStatusMasks m = device_->GetStatusMasks();
    EXPECT_EQ(m.outputYellow, 0x5A);
    EXPECT_EQ(m.outputOrange, 0xA5);
    EXPECT_EQ(m.inputRed, 0x5);
    EXPECT_EQ(m.outputRed, 0xFF);
    EXPECT_EQ(m.inputGreen, 0x6);
    EXPECT_EQ(m.outputGreen, 0x0A);
    EXPECT_EQ(m.inputSelect, 0x3);
    EXPECT_EQ(m.outputSelect, 0x12);
    EXPECT_EQ(m.inputMute, 0x9);
    EXPECT_EQ(m.outputMute, 0x3C);  // w3 bits 12-15, then w2 bits 12-15
    // Inputs take bits 0-3 and outputs start at bit 4: 0x3C << 4 | 0x9 = 0x3C9.
    EXPECT_EQ(device_->GetTrellState()->GetMuteMask(), 0x3C9);
    EXPECT_EQ(device_->GetStatus(), 0xC000u);
}

// The cases run in sequence on one device, each compared with the reply before it, so their order
// matters. Each later case changes a single field, which shows that a change in that field alone
// is enough for a message.
TEST_F(TrellStatus, ViewsHearOnlyOfChanges) {
    device_->AddView(&view_);
    const struct {
        const char* what;
        std::array<std::uint16_t, 5> words;
        bool posted;
        std::uint16_t muteMask;  // of the state afterwards
    } cases[] = {
        {"first reply", {0xC000, 0, 0, 0x0010, 0}, true, 0x0000},
        {"same again", {0xC000, 0, 0, 0x0010, 0}, false, 0x0000},
        {"a lamp", {0xC000, 0x0001, 0, 0x0010, 0}, true, 0x0000},
        {"an output mute", {0xC000, 0x0001, 0, 0x1010, 0}, true, 0x0010},
        {"an input mute", {0xC000, 0x0001, 0, 0x1010, 0x2000}, true, 0x0012},
        {"the status word", {0x8000, 0x0001, 0, 0x1010, 0x2000}, true, 0x0012},
        {"a select key", {0x8000, 0x0001, 0, 0x1010, 0x2010}, true, 0x0012},
    };
    // The factory block leaves the outputs muted; the first reply says what the device has
    // muted now, and the state takes it even though it matches the empty masks before it.
    for (const auto& c : cases) {
        // Without this the messages of earlier cases would be counted again.
        view_.Clear();
        Poll(c.words[0], c.words[1], c.words[2], c.words[3], c.words[4]);
        const auto posted = view_.Messages(UWM_DEVICE_STATUS_CHANGED);
        EXPECT_EQ(posted.size(), c.posted ? 1u : 0u) << c.what;
        if (!posted.empty()) {
            EXPECT_EQ(posted[0].wParam, 0u);
            // The message carries the new status word, even when only a lamp or a mute changed.
            EXPECT_EQ(posted[0].lParam, c.words[0]) << c.what;
        }
        // Output 1 is bit 4 and input B is bit 1, so both muted give 0x0012. The mask is checked
        // in the silent case too.
        EXPECT_EQ(device_->GetTrellState()->GetMuteMask(), c.muteMask) << c.what;
    }
    // The fixture destroys view_ before device_, so the view is taken off the device while both
    // exist.
    device_->RemoveView(&view_);
}

// Channels 0-3 are inputs and outputs start at 4 in every model, even those with two inputs.
// Output keys 0xC0 have bit 6 as their lowest, giving channel 4 + 6 = 10. Keys the model lacks are
// ignored: on the R10, 0xF4 leaves only bit 2, which is channel 6.
TEST(TrellSelectRequest, KeysPickTheLowestChannelOfTheModel) {
    const struct {
        const char* what;
        std::uint16_t type;
        std::uint8_t inputKeys;
        std::uint8_t outputKeys;
        bool held;
        std::uint16_t channel;
    } cases[] = {
        {"output 3", 2, 0, 0x04, true, 6},
        {"input A", 2, 0x01, 0, true, 0},
        {"input C", 2, 0x04, 0, true, 2},
        {"outputs before inputs", 2, 0x01, 0x02, true, 5},
        {"two outputs: the lower", 2, 0, 0xC0, true, 10},
        {"all inputs", 2, 0x0F, 0, true, 0},
        {"none: the selected channel", 2, 0, 0, false, 9},
        {"R10 output 4", 4, 0, 0x08, true, 7},
        {"R10 keys beyond its outputs", 4, 0, 0x30, false, 9},
        {"R10 one real key among others", 4, 0, 0xF4, true, 6},
        {"R20 inputs C and D do not exist", 5, 0x0C, 0, false, 9},
    };
    LineFreeSystem line;
    for (const auto& c : cases) {
        auto device = line.Make(c.type);
        // Channel 9 is the fallback expected when no valid key is held. It can be selected on the
        // smaller models too, although it lies beyond their outputs.
        device->SelectChannel(9, false);
        device->StatusPollMessage().Reply() = MemBlock(FrameBuilder::Frame(
            7, c.type, 0x0401,
            {0xC000, 0, 0, 0, static_cast<std::uint16_t>(c.inputKeys | c.outputKeys << 4)}));
        device->OnStatusPoll();
        // A value that is no channel, so the check also proves that the call writes the result
        // when it returns false.
        std::uint16_t channel = 0xFFFF;
        EXPECT_EQ(device->GetSelectRequest(&channel), c.held) << c.what;
        EXPECT_EQ(channel, c.channel) << c.what;
        // The channel pointer is optional; a caller may ask only whether a key is held.
        EXPECT_EQ(device->GetSelectRequest(nullptr), c.held) << c.what;
    }
}

TEST(TrellDevice, CountsAndTileByModel) {
    const struct {
        std::uint16_t type;
        int inputs;
        int outputs;
    } cases[] = {{2, 4, 8}, {4, 2, 4}, {5, 2, 6}};
    LineFreeSystem line;
    for (const auto& c : cases) {
        auto device = line.Make(c.type);
        EXPECT_EQ(device->GetInputCount(), c.inputs) << c.type;
        EXPECT_EQ(device->GetOutputCount(), c.outputs) << c.type;
        // The tile carries its own counts, which have to match the model because its lamp and mute
        // arrays keep their full size of 4 and 8.
        const auto tile = device->GetTileContent();
        EXPECT_EQ(tile.inputs, c.inputs);
        EXPECT_EQ(tile.outputs, c.outputs);
        EXPECT_EQ(device->GetDeviceClass(), 2);
        EXPECT_EQ(device->GetPresetCount(), 50u);
    }
}

TEST(TrellDevice, TileShowsLabelPresetLampsAndMutes) {
    LineFreeSystem line;
    auto device = line.Make(2);
    device->ClearAllPresets();  // preset 1 "Factory Default", used; the others unused
    device->StatusPollMessage().Reply() = MemBlock(FrameBuilder::Frame(
        7, 2, 0x0401,
        {0xC000,
         // yellow: outputs 1-3; orange: outputs 2, 3
         0x0607,
         // red: input B, output 3; output mutes 5-8 in the high nibble: output 5
         0x1042,
         // green: inputs A, B, outputs 1-4; output mutes 1-4: output 1
         0x10F3,
         // input mute: input D
         0x8000}));
    device->OnStatusPoll();

    using Lamp = CTrellDevice::Lamp;
    auto tile = device->GetTileContent();
    EXPECT_EQ(tile.label, "Nolt Corvane-R40");
    EXPECT_EQ(tile.presetName, "Factory Default");
    // Input B is lit both red and green and shows red.
    EXPECT_EQ(tile.inputLamps, (std::array<Lamp, 4>{Lamp::Green, Lamp::Red, Lamp::Off, Lamp::Off}));
    // Several colours may be on at once and one wins: red over orange, orange over yellow, yellow
    // over green. Output 3 has all four and shows red; output 1 has yellow and green and shows
    // yellow.
    EXPECT_EQ(tile.outputLamps,
              (std::array<Lamp, 8>{Lamp::Yellow, Lamp::Orange, Lamp::Red, Lamp::Green, Lamp::Off,
                                   Lamp::Off, Lamp::Off, Lamp::Off}));
    EXPECT_EQ(tile.inputMuted, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(tile.outputMuted,
              (std::array<bool, 8>{true, false, false, false, true, false, false, false}));

    // Preset numbers count from 1 while directory entries count from 0, so 0 and 51 fall just
    // outside the 50 presets, and 2 is a valid entry left unused by the reset.
    for (std::uint16_t preset : {0, 2, 51, 300}) {  // unused or outside the directory
        device->GetTrellState()->SetCurrentPreset(preset);
        EXPECT_EQ(device->GetTileContent().presetName, "-") << preset;
    }
}

// A restore resets the directory on its worker while the overview paints the tile on the GUI
// thread: the tile must show the current preset as it was before or after a reset, never an
// entry caught half-way (unused, or used with its name not yet written).
TEST(TrellDevice, TileReadsThePresetNameWhileTheDirectoryIsReset) {
    LineFreeSystem line;
    auto device = line.Make(2);  // current preset 1
    device->ClearAllPresets();
    std::atomic<bool> done = false;
    // The worker touches only the device and the atomic flag; the map and the read counter stay
    // with the main thread.
    std::thread restore([&] {
        for (int i = 0; i < 3000; ++i) device->ClearAllPresets();
        done = true;
    });
    std::map<std::string, int> seen;
    int reads = 0;
    // At least 1000 reads are made even if the worker finishes first, and reading goes on for as
    // long as it is still resetting.
    while (!done || reads < 1000) {
        ++seen[device->GetTileContent().presetName];
        ++reads;
    }
    restore.join();
    // A single key whose count equals the number of reads means that no read saw any other name.
    EXPECT_EQ(seen, (std::map<std::string, int>{{"Factory Default", reads}}));
    const PresetInfo entry = device->GetPresetEntry(0)->Snapshot();
    EXPECT_EQ(entry.name, "Factory Default");
    EXPECT_EQ(entry.flags, 0x800F);
}

TEST(TrellDevice, NameWithTheSelectedChannel) {
    LineFreeSystem line;
    trell_setup::Block block = trell_setup::FactoryBlock(4);
    // A channel name takes 8 bytes, so channel 6 starts at 0x164 + 48 = 0x194. It is zeroed first
    // so that nothing of the factory name remains behind the three new letters.
    for (std::size_t i = 0; i < 8; ++i) trell_setup::SetByte(block, 0x164 + 8 * 6 + i, 0);
    for (std::size_t i = 0; i < 3; ++i) {
        trell_setup::SetByte(block, 0x164 + 8 * 6 + i, static_cast<std::uint8_t>("Sub"[i]));
    }
    auto device = line.Make(4, 0xC000, &block);
    EXPECT_TRUE(device->SelectChannel(6, false));
    // False means the selection did not change: first because 6 is already selected, then because
    // 12 is past the last channel. Neither call disturbs the 6.
    EXPECT_FALSE(device->SelectChannel(6, false));
    EXPECT_FALSE(device->SelectChannel(12, false));
    EXPECT_EQ(device->GetSelectedChannel(), 6);
    EXPECT_EQ(device->GetDeviceName(true), "Nolt Corvane-R10:Sub");
    EXPECT_EQ(device->GetDeviceName(false), "Nolt Corvane-R10");
}

// Input channels keep their number in container 0, and output channels go to container 1 counted
// from 0, so channel 11 becomes 7. Ids 13 and 14 are the exception: they stay in container 0 with
// the full channel number, as channel 7 shows.
TEST(TrellDevice, FunctionsRouteToTheirContainer) {
    using Route = CTrellDevice::FunctionRoute;
    const struct {
        int channel;
        int id;
        Route route;
    } cases[] = {
        {0, 0, {0, 0}},  {3, 17, {0, 3}}, {4, 11, {1, 0}}, {11, 27, {1, 7}},
        {7, 13, {0, 7}}, {7, 14, {0, 7}}, {7, 12, {1, 3}}, {2, 13, {0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTrellDevice::RouteFunction(c.channel, c.id), c.route)
            << c.channel << " " << c.id;
    }
    LineFreeSystem line;
    auto device = line.Make(2);
    // One below the range, one above it, and the largest 16-bit value.
    for (int channel : {-1, 12, 0xFFFF}) {
        try {
            CTrellDevice::RouteFunction(channel, 0);
            ADD_FAILURE() << channel;
        } catch (const CorvanixError& e) {
            EXPECT_STREQ(e.what(), "Invalid channel number");
        }
    }
    EXPECT_THROW(device->GetFunction(12, 17), CorvanixError);
}

// The caller owns what the factory returns, hence the unique_ptr. A type that is not a crossover
// gives null rather than an exception.
TEST(TrellDevice, FactoryMakesCrossoversForTheirTypesOnly) {
    LineFreeSystem line;
    for (std::uint16_t type : {2, 4, 5}) {
        std::unique_ptr<CDevice> device(MakeTrellDevice(line.system.get(), 3, type));
        auto* trell = dynamic_cast<CTrellDevice*>(device.get());
        ASSERT_NE(trell, nullptr) << type;
        EXPECT_EQ(trell->GetDeviceType(), type);
        EXPECT_EQ(trell->GetSerialNumber(), 3);
    }
    for (std::uint16_t type : {0, 1, 3, 6, 1023}) {
        std::unique_ptr<CDevice> device(MakeTrellDevice(line.system.get(), 3, type));
        EXPECT_EQ(device, nullptr) << type;
    }
}

}  // namespace
