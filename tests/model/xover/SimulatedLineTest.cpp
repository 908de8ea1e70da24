// The crossover device end to end: the product's termios port and bus worker against a
// simulated processor on the far side of a pseudo-terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "SimulatedLineFixture.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellFirmware.h"
#include "model/xover/TrellLimiterFunction.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/FrameBuilder.h"
#include "support/RecordingTarget.h"
#include "support/SimulatedProcessorPeer.h"
#include "support/StandInResources.h"

namespace {

constexpr std::uint16_t SERIAL = 0x0123;

class SimulatedLine : public SimulatedLineFixture {
  protected:
    SimulatedLine() : SimulatedLineFixture(SERIAL) {}

    // Looks up a function and checks its class in one step: a wrong class throws std::bad_cast
    // instead of giving a null pointer.
    template <class T>
    T& Function(CTrellDevice& device, std::uint16_t channel, std::uint16_t id) {
        return dynamic_cast<T&>(*device.GetFunction(channel, id));
    }
};

TEST_F(SimulatedLine, RegistrationAndFirmwareCheckFindASoundProcessor) {
    CTrellDevice& device = Register();
    EXPECT_EQ(device.GetSerialNumber(), SERIAL);
    EXPECT_EQ(device.GetDeviceType(), DEVICE_TYPE_R40);
    EXPECT_EQ(device.GetDeviceName(), "Nolt Corvane-R40");
    EXPECT_EQ(device.Identity()[0], SERIAL);
    EXPECT_EQ(device.Identity()[3], 0x0311);
    const std::uint16_t slot = device.GetSlotIndex();
    // Read from the peer's own memory, so it proves that the host's write arrived. The expected
    // pair follows the assigned slot: slot 0 gives 0 and 1, slot 2 gives 2 and 27.
    EXPECT_EQ(peer_.Words(0x400900, 2),
              (std::vector<std::uint16_t>{slot, static_cast<std::uint16_t>(13 * slot + 1)}));

    // Validity and the preset directory are checked only after this call, since registration alone
    // is not expected to provide them.
    device.CheckFirmware();
    EXPECT_TRUE(device.IsValid());
    EXPECT_TRUE(device.IsDirectoryLoaded());
    EXPECT_EQ(device.GetPresetEntry(0)->GetName(), "Factory Default");
    // Registered once: discovery is no longer answered, so no duplicate is reported.
    EXPECT_EQ(system_->GetDeviceCount(), 1);
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(SimulatedLine, ConfigurationLoadReadsTheFactoryFilters) {
    CTrellDevice& device = Register();
    device.CheckFirmware();
    device.LoadConfiguration(true);
    EXPECT_EQ(device.GetConfigurationLoaded(), 1u);

    struct Filter {
        std::uint16_t channel, id;
        int type, order;
        double frequency;
    };
    // The two channels meet at 1000: function 12 of channel 4 and function 11 of channel 5 share
    // that frequency.
    for (const Filter& f : {Filter{4, 11, 2, 4, 50.0}, Filter{4, 12, 2, 4, 1000.0},
                            Filter{5, 11, 2, 4, 1000.0}, Filter{5, 12, 0, 2, 22000.0}}) {
        // Reset for each filter, so a call that fills nothing cannot pass on the previous filter's
        // values.
        int type = -1, order = -1;
        double frequency = 0.0;
        Function<CTrellPassFilterFunction>(device, f.channel, f.id)
            .GetParams(type, order, frequency);
        EXPECT_EQ(type, f.type) << "channel " << f.channel << " id " << f.id;
        EXPECT_EQ(order, f.order) << "channel " << f.channel << " id " << f.id;
        // The tolerance is a thousandth of the frequency: 0.05 at 50, but 22 at 22000.
        EXPECT_NEAR(frequency, f.frequency, f.frequency * 1e-3) << "channel " << f.channel;
    }
    EXPECT_TRUE(system_->IsStatusPolling());
}

// Stores one set of values, overwrites it with another and recalls the first. Without the
// overwriting, a recall that did nothing would pass as well.
TEST_F(SimulatedLine, PresetStoreAndRecallBringBackWhatWasStored) {
    CTrellDevice& device = Register();
    device.CheckFirmware();
    device.LoadConfiguration(true);
    CTrellDeviceState& state = *device.GetTrellState();

    // Input A's band 2 is bypassed from the factory: its values travel as a bypassed write.
    auto& band = Function<CTrellParametricFunction>(device, 0, 2);
    band.SetParams(2500.0, 6.0, 2.0, 0);
    // Shifts are relative. The later check for exactly -120 therefore relies on a factory gain of
    // 0 on this channel.
    state.ShiftGain(5, -120);
    auto& limiter = Function<CTrellLimiterFunction>(device, 6, 16);
    CTrellLimiterFunction::Values stored;
    stored.range = 10.0;
    stored.threshold = -6.0;
    stored.attack = 5.0;
    stored.release = 500.0;
    limiter.SetValues(stored);
    // SetValues is followed by an explicit Send, whose result must be 0 before the store;
    // otherwise the preset would not be known to hold these limits.
    ASSERT_EQ(limiter.Send(), 0);
    device.StorePreset(3, true);
    EXPECT_EQ(state.GetCurrentPreset(), 3);

    band.SetParams(400.0, -3.0, 1.0, 0);
    // Takes the gain from -120 to -90, so the recall has to undo a real change.
    state.ShiftGain(5, 30);
    CTrellLimiterFunction::Values other;
    limiter.SetValues(other);
    ASSERT_EQ(limiter.Send(), 0);

    device.RecallPreset(3, false);

    double frequency = 0, gain = 0, q = 0;
    int form = -1;
    band.GetParams(frequency, gain, q, form);
    EXPECT_NEAR(frequency, 2500.0, 1.0);
    EXPECT_NEAR(gain, 6.0, 1e-3);
    EXPECT_NEAR(q, 2.0, 1e-3);
    EXPECT_EQ(state.GetGain(5), -120);
    // Fetched after the recall, so these are the values the host holds once the preset is back,
    // not the ones set above.
    const CTrellLimiterFunction::Values back = limiter.GetValues();
    EXPECT_NEAR(back.range, stored.range, 1e-3);
    EXPECT_NEAR(back.threshold, stored.threshold, 1e-3);
    EXPECT_NEAR(back.attack, stored.attack, 1e-3);
    EXPECT_NEAR(back.release, stored.release, 1e-2);
    EXPECT_EQ(state.GetCurrentPreset(), 3);
}

// Checks the order of the download as well as its outcome: the end marker may appear only with the
// last memory write, so that a download broken off earlier does not look complete.
TEST_F(SimulatedLine, DspDownloadOverTheLineEndsWithBothMarkers) {
    CTrellDevice& device = Register();
    std::mutex mutex;
    std::vector<std::uint16_t> markers;  // the end marker after each write
    // Called for frames reaching the peer while the download runs. Frames with another command
    // word are passed over, and the mutex guards the list against the test's own reading below.
    peer_.SetObserver([&](const PtyPeer::Frame& frame, const CTrellOfflineDevice& processor) {
        if (FrameBuilder::Words(frame)[2] != 0x0C01) return;
        std::lock_guard lock(mutex);
        markers.push_back(processor.ImageWords(trell_firmware::MARKER_DONE_ADDRESS, 1).at(0));
    });

    device.DownloadDSPFirmware();

    // The two markers are bitwise complements: inverting 0x001A in 16 bits gives 0xFFE5.
    EXPECT_EQ(peer_.Words(trell_firmware::MARKER_ADDRESS, 2),
              (std::vector<std::uint16_t>{0x001A, 0xFFE5}));
    EXPECT_EQ(peer_.Words(0x401C04, 2), (std::vector<std::uint16_t>{4926, 6036}));
    std::lock_guard lock(mutex);
    // Two entries are the minimum: back() needs one, and the loop needs another left after the
    // pop, or it would check nothing.
    ASSERT_GE(markers.size(), 2u);
    EXPECT_EQ(markers.back(), 0xFFE5);
    // Dropping the final entry leaves the writes before it, which must all have seen 0. A list of
    // 0, 0, 0xFFE5 passes, while 0, 0xFFE5, 0xFFE5 fails.
    markers.pop_back();
    for (std::uint16_t marker : markers) EXPECT_EQ(marker, 0);
    // The closing frame got no reply, and the line is still in step.
    EXPECT_TRUE(system_->GetSlot(device.GetSlotIndex())->IsPresent());
    // Starts at zero, so the marker found below must have come over the line in a reply matched to
    // this read.
    std::uint16_t read[2] = {};
    EXPECT_EQ(device.ReadMemory(trell_firmware::MARKER_ADDRESS, 2, read), 0);
    EXPECT_EQ(read[1], 0xFFE5);
}

}  // namespace
