// Backup and restore of the crossover device through the product's termios port and bus worker,
// against a simulated processor on the far side of a pseudo-terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "SimulatedLineFixture.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellFileFormat.h"
#include "model/xover/TrellParametricFunction.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/RecordingTarget.h"
#include "support/SimulatedProcessorPeer.h"
#include "support/StandInResources.h"

namespace {

namespace tf = trell_files;
using Words = std::vector<std::uint16_t>;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t SERIAL = 0x0456;

// What a backup covers in the processor's memory.
struct Image {
    Words presets;    // presets 2 to 50
    Words directory;  // the whole directory image
    Words owner;      // owner block B

    bool operator==(const Image&) const = default;
};

class SimulatedBackup : public SimulatedLineFixture {
  protected:
    SimulatedBackup() : SimulatedLineFixture(SERIAL) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "simbackup-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
    }
    ~SimulatedBackup() override { std::filesystem::remove_all(dir_); }

    // Registered, checked and configured, as after connecting.
    CTrellDevice& Connect() {
        CTrellDevice& device = Register();
        device.CheckFirmware();
        device.LoadConfiguration(true);
        return device;
    }

    Image Processor() const {
        return {peer_.Words(tf::BACKUP_PRESETS_ADDRESS, tf::BACKUP_PRESETS_BYTES / 2),
                peer_.Words(CTrellDevice::DIRECTORY_ADDRESS, tf::DIRECTORY_BYTES / 2),
                peer_.Words(CTrellDevice::OWNER_B_ADDRESS, tf::OWNER_B_BYTES / 2)};
    }

    // Stores the current settings as `preset` under `name`, with band 2 of input A set first.
    static void StoreAs(CTrellDevice& device, int preset, const std::string& name, double frequency,
                        double gain) {
        dynamic_cast<CTrellParametricFunction&>(*device.GetFunction(0, 2))
            .SetParams(frequency, gain, 2.0, 0);
        CPreset* entry = device.GetPresetEntry(preset - 1);
        entry->SetName(name);
        entry->SetUsed(true);
        device.StorePreset(preset, true);
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& shown : ui_.Messages()) texts.push_back(shown.text);
        return texts;
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(SimulatedBackup, RestoreOfABackupBringsBackPresetsDirectoryAndOwner) {
    CTrellDevice& device = Connect();
    StoreAs(device, 3, "Hall", 2500.0, 6.0);
    StoreAs(device, 17, "Club", 800.0, -4.0);
    device.SetOwner(1, "Stage", "secret");
    const Image backedUp = Processor();
    const std::string path = PathOf("device.r40ap");
    ui_.QueueFileAnswer(path);
    device.StoreAllToDisk();
    ASSERT_TRUE(MessageTexts().empty()) << MessageTexts().front();
    ASSERT_TRUE(std::filesystem::exists(path));

    // Preset 3 overwritten, preset 9 used for the first time, another device owner.
    StoreAs(device, 3, "Other", 400.0, -3.0);
    StoreAs(device, 9, "New", 1200.0, 3.0);
    device.SetOwner(1, "Someone", "else");
    const Image changed = Processor();
    ASSERT_NE(changed.presets, backedUp.presets);
    ASSERT_NE(changed.directory, backedUp.directory);
    ASSERT_NE(changed.owner, backedUp.owner);

    ui_.QueueFileAnswer(path);
    EXPECT_TRUE(device.LoadAllFromDisk());

    const Image restored = Processor();
    EXPECT_TRUE(restored.presets == backedUp.presets);
    EXPECT_EQ(restored.directory, backedUp.directory);
    EXPECT_EQ(restored.owner, backedUp.owner);
    EXPECT_TRUE(MessageTexts().empty());
    // The host reads the restored directory and owner back.
    EXPECT_EQ(device.GetPresetEntry(2)->GetName(), "Hall");
    EXPECT_EQ(device.GetPresetEntry(16)->GetName(), "Club");
    EXPECT_FALSE(device.GetPresetEntry(8)->IsUsed());
    EXPECT_EQ(device.GetOwnerName(1), "Stage");
    EXPECT_TRUE(system_->IsStatusPolling());
}

TEST_F(SimulatedBackup, ACutBackupIsRefusedAndTheDeviceKeepsWhatItHeld) {
    CTrellDevice& device = Connect();
    StoreAs(device, 3, "Hall", 2500.0, 6.0);
    const std::string path = PathOf("device.r40ap");
    ui_.QueueFileAnswer(path);
    device.StoreAllToDisk();
    ASSERT_TRUE(MessageTexts().empty()) << MessageTexts().front();

    std::ifstream in(path, std::ios::binary);
    const Bytes whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(whole.size(), tf::BACKUP_PRESETS_BYTES);
    // Cut inside the last preset: the head, directory and owner block are all there.
    const std::string cut = PathOf("cut.r40ap");
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()),
               static_cast<std::streamsize>(whole.size() - tf::PRESET_BYTES / 2));

    StoreAs(device, 3, "Other", 400.0, -3.0);
    device.SetOwner(1, "Someone", "else");
    const Image before = Processor();

    ui_.QueueFileAnswer(cut);
    EXPECT_FALSE(device.LoadAllFromDisk());

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid file format."});
    const Image after = Processor();
    EXPECT_TRUE(after.presets == before.presets);
    EXPECT_EQ(after.directory, before.directory);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_TRUE(system_->IsStatusPolling());
}

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One block read of the backup answered after the host's wait for it (276 ms for a 128-word
// read): the processor's late reply must never be taken for the reply to a later block.
struct LateReadCase {
    const char* name;
    std::chrono::milliseconds delay;
};
void PrintTo(const LateReadCase& c, std::ostream* os) { *os << c.name; }

class SimulatedBackupLateRead : public SimulatedBackup,
                                public ::testing::WithParamInterface<LateReadCase> {};

TEST_P(SimulatedBackupLateRead, GivesTheCleanFileOrAReportedFailureNeverAShiftedOne) {
    CTrellDevice& device = Connect();
    StoreAs(device, 3, "Hall", 2500.0, 6.0);
    StoreAs(device, 17, "Club", 800.0, -4.0);
    const std::string clean = PathOf("clean.r40ap");
    ui_.QueueFileAnswer(clean);
    device.StoreAllToDisk();
    ASSERT_TRUE(MessageTexts().empty()) << MessageTexts().front();

    // Reads 1 to 6 are the directory and the owner block; 42 is the first block of preset 3.
    peer_.DelayRead(42, GetParam().delay);
    const std::string late = PathOf("late.r40ap");
    ui_.QueueFileAnswer(late);
    device.StoreAllToDisk();
    if (MessageTexts().empty()) {
        EXPECT_EQ(peer_.LateReplies(), 1);
        EXPECT_TRUE(FileBytes(late) == FileBytes(clean)) << "the backup differs from a clean one";
    } else {
        EXPECT_FALSE(std::filesystem::exists(late)) << "a failed backup left a file";
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, SimulatedBackupLateRead,
                         ::testing::Values(LateReadCase{"By400ms", std::chrono::milliseconds(400)},
                                           LateReadCase{"By1500ms",
                                                        std::chrono::milliseconds(1500)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
