/*
 * Checks what is left behind when saving or loading a crossover file stops early. The
 * parameterized test starts a save over an existing file, stops it by an abort or by a device that
 * falls silent at a chosen memory address, and then compares the file, the folder, the read
 * requests and the messages. The other tests cover a restore aborted at its start, cancelled file
 * dialogs and a path that cannot be opened. File answers have to be queued before the operation
 * that asks for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TrellFilesFixture.h"
#include "bus/Opcodes.h"
#include "model/xover/TrellFileFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An operation that saves to a file the user chose, stopped in one way or another.
struct StoppedSave {
    const char* name;
    std::function<void(CTrellDevice&)> save;
    bool abortAtStart;
    // The act goes off when a read or write request for this device address is seen.
    std::uint32_t armAt;  // 0: nothing armed
    TrellFilesFixture::Act act;
    std::uint32_t neverRead;  // an address the stopped operation does not reach
    bool reported;            // a failure is told to the user; an abort is not
};

void PrintTo(const StoppedSave& c, std::ostream* out) { *out << c.name; }

class TrellStoppedSave : public TrellFilesFixture,
                         public ::testing::WithParamInterface<StoppedSave> {};

TEST_P(TrellStoppedSave, LeavesTheFileThatWasThereAsItWas) {
    const StoppedSave& c = GetParam();
    CTrellDevice& device = Device();
    const std::string path = PathOf("kept.bin");
    const Bytes known{'k', 'e', 'p', 't', 0, 1, 2, 3};
    // The old content is no valid crossover file, so any write to it would show up in the
    // comparison.
    Put(path, known);
    ui_.SetAbortProgress(c.abortAtStart);
    // Armed only after Device(), so that the traffic of the set-up cannot use up the act.
    if (c.armAt != 0) ArmAt(c.armAt, c.act);

    ui_.QueueFileAnswer(path);
    c.save(device);

    EXPECT_EQ(Contents(path), known);
    EXPECT_EQ(FilesInFolder(), 1u);  // nothing half written left behind
    const auto reads = Addresses(OP_READ_MEMORY);
    // Shows that the operation really stopped early instead of running on and merely dropping its
    // result.
    EXPECT_EQ(std::find(reads.begin(), reads.end(), c.neverRead), reads.end());
    if (c.abortAtStart) {
        EXPECT_TRUE(reads.empty());
    }
    EXPECT_EQ(MessageTexts(), c.reported ? std::vector<std::string>{trell_files::DEVICE_FAILED_TEXT}
                                         : std::vector<std::string>{});
    // Status polling has to be running again after an abort or a failure as well.
    EXPECT_TRUE(system_->IsStatusPolling());
}

const auto Backup = [](CTrellDevice& d) { d.StoreAllToDisk(); };
const auto Dump = [](CTrellDevice& d) { d.MemoryDump(); };
const auto Preset3 = [](CTrellDevice& d) { d.StorePresetToDisk(3); };
constexpr std::uint32_t LAST_PRESET = TrellFilesFixture::PresetAt(50);
// The fourth piece starts at 0x400400 + 0xC000 = 0x40C400, so three pieces have been passed when
// the act goes off.
constexpr std::uint32_t DUMP_PIECE_4 = 0x400400 + 3 * 0x4000;
constexpr std::uint32_t DUMP_END = 0x47FF00;
using Act = TrellFilesFixture::Act;

// The midway cases strike at preset 10 of 50 or at the dump's fourth piece, when part of the data
// has already been read.
INSTANTIATE_TEST_SUITE_P(
    Files, TrellStoppedSave,
    ::testing::Values(
        StoppedSave{"BackupAbortedAtTheStart", Backup, true, 0, Act::None, LAST_PRESET, false},
        StoppedSave{"BackupAbortedMidway", Backup, false, TrellFilesFixture::PresetAt(10),
                    Act::Abort, LAST_PRESET, false},
        StoppedSave{"BackupWhoseReadFails", Backup, false, TrellFilesFixture::PresetAt(10),
                    Act::Fail, LAST_PRESET, true},
        StoppedSave{"DumpAbortedAtTheStart", Dump, true, 0, Act::None, DUMP_END, false},
        StoppedSave{"DumpAbortedMidway", Dump, false, DUMP_PIECE_4, Act::Abort, DUMP_END, false},
        StoppedSave{"DumpWhoseReadFails", Dump, false, DUMP_PIECE_4, Act::Fail, DUMP_END, true},
        StoppedSave{"PresetWhoseReadFails", Preset3, false, TrellFilesFixture::PresetAt(3),
                    Act::Fail, TrellFilesFixture::PresetAt(3) + 0x2200, true}),
    [](const ::testing::TestParamInfo<StoppedSave>& info) { return info.param.name; });

class TrellFileSafety : public TrellFilesFixture {};

// A backup made first supplies a valid file, so the abort is the only reason for the restore to
// return false.
TEST_F(TrellFileSafety, ARestoreAbortedBeforeItsWorkLeavesTheDeviceUntouched) {
    CTrellDevice& device = Device();
    const std::string path = PathOf("stage.r40ap");
    ui_.QueueFileAnswer(path);
    device.StoreAllToDisk();
    // Drops the backup's frames, so that the checks below see only those of the restore.
    ClearLog();

    ui_.SetAbortProgress(true);
    ui_.QueueFileAnswer(path);
    EXPECT_FALSE(device.LoadAllFromDisk());

    EXPECT_TRUE(Written(CommandWord(OP_WRITE_MEMORY)).empty());
    EXPECT_TRUE(Written(CommandWord(OP_RECALL_PRESET)).empty());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(system_->IsStatusPolling());
}

TEST_F(TrellFileSafety, ACancelledFileDialogEndsTheOperationQuietly) {
    CTrellDevice& device = Device();
    device.StoreAllToDisk();
    EXPECT_FALSE(device.LoadAllFromDisk());
    device.StorePresetToDisk(3);
    EXPECT_FALSE(device.RecallPresetFromDisk(3));
    device.MemoryDump();

    EXPECT_EQ(ui_.FileRequests().size(), 5u);
    EXPECT_TRUE(ui_.ProgressCaptions().empty());
    EXPECT_TRUE(ui_.ProgressWindows().empty());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(Written(CommandWord(OP_READ_MEMORY)).empty());
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(TrellFileSafety, AFileThatCannotBeCreatedIsReportedAndNothingIsRead) {
    CTrellDevice& device = Device();
    // The folder "missing" is never made, so the path can be neither created nor opened.
    const std::string path = PathOf("missing/stage.r40ap");
    ui_.QueueFileAnswer(path);
    device.StoreAllToDisk();
    ui_.QueueFileAnswer(path);
    EXPECT_FALSE(device.LoadAllFromDisk());

    const auto texts = MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    // Both messages name the path, so the user can tell which file was meant.
    for (const std::string& text : texts) EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_TRUE(ui_.ProgressCaptions().empty());
    EXPECT_TRUE(Written(CommandWord(OP_READ_MEMORY)).empty());
}

}  // namespace
