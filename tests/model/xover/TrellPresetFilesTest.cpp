/*
 * Runs the copying of presets between the device and files on disk against a fake processor.
 * Storing has to write the preset's directory record and its data block. Recalling has to check
 * the file first, then write the block and the directory entry and announce the change. A test
 * queues the answer to the file dialog before it starts the command, then compares the file or the
 * processor's memory, the messages shown and the state of the status polling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrellFileBuilder.h"
#include "TrellFilesFixture.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/xover/PresetConversion.h"
#include "model/xover/TrellFileFormat.h"

namespace {

namespace tfb = trell_file_builder;
using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

class TrellPresetFiles : public TrellFilesFixture {
  protected:
    // Record i of the device's directory as it lies in memory.
    Bytes RecordOf(const Words& directory, int index) const {
        // The records follow 8 bytes of head and take 24 bytes each, so record 2 starts at byte
        // 56.
        const Bytes bytes = BytesOf(directory);
        const auto at = bytes.begin() + 8 + 24 * index;
        return Bytes(at, at + 24);
    }
    tfb::SinglePreset PresetFile() const {
        tfb::SinglePreset file;
        // The record is taken from a directory of its own. Its name, time and flags differ from
        // those of the device's entry, so it shows which of them a recall takes over.
        file.record = RecordOf(DirectoryWords({{0, 0x8013, "Club Night", 0x01020304}}), 0);
        file.block = BytesOf(PresetWords(33));
        return file;
    }
};

TEST_F(TrellPresetFiles, StoringAPresetWritesItsRecordAndBlockUnderAProposedName) {
    CTrellDevice& device = Device();
    const std::string path = PathOf("p3.r40sp");
    // The dialog is answered from this queue while the command runs, so the path has to be there
    // beforehand.
    ui_.QueueFileAnswer(path);
    device.StorePresetToDisk(3);

    const auto requests = ui_.FileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].name, "Stage Left P03 - A B 04_03_2021 05h06");
    EXPECT_EQ(requests[0].extension, "r40sp");
    EXPECT_EQ(requests[0].filter,
              "Corvane-R40 single preset (*.r40sp)|*.r40sp|All Files (*.*)|*.*||");

    tfb::SinglePreset expected;
    // Presets count from 1 and directory records from 0, so preset 3 has record 2.
    expected.record = RecordOf(StageDirectory(), 2);
    expected.block = BytesOf(PresetWords(3));
    const Bytes file = Contents(path);
    // The start of the file is also compared with literal bytes. A mistake made alike by the
    // program and by the file builder would pass the comparison with expected.File().
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
              (Bytes{0x5A, 0xA5, 0xA5, 0x5A, 0x02, 0x00, 0x01, 0x02, 0x00, 0x15, 0x00, 0x02, 0x00,
                     0x00, 0x00, 0x18}));
    EXPECT_TRUE(file == expected.File());
    EXPECT_EQ(ui_.ProgressWindows(),
              std::vector<std::string>{"Copying preset from the device to disk..."});
    EXPECT_TRUE(ui_.ProgressCaptions().empty());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(system_->IsStatusPolling());
}

TEST_F(TrellPresetFiles, RecallingAPresetTakesItsDataNameAndTimeButNotItsRights) {
    CTrellDevice& device = Device();
    const std::string path = PathOf("club.r40sp");
    Put(path, PresetFile().File());
    ui_.QueueFileAnswer(path);

    EXPECT_TRUE(device.RecallPresetFromDisk(5));

    EXPECT_EQ(processor_->Words(PresetAt(5), PRESET_WORDS), PresetWords(33));
    // Entry 4 belongs to preset 5.
    const CPreset* entry = device.GetPresetEntry(4);
    EXPECT_EQ(entry->GetName(), "Club Night");
    EXPECT_EQ(entry->GetTimeStamp(), 0x01020304u);
    EXPECT_TRUE(entry->IsUsed());
    EXPECT_FALSE(entry->IsLoaded());
    // Preset 5 kept "clear denied" and did not take the file's recall lock.
    EXPECT_EQ(entry->GetFlags(), 0x8004);
    const auto entryWrites = Payloads(CommandWord(OP_SCATTER_WRITE));
    ASSERT_EQ(entryWrites.size(), 1u);
    // Seven words of addresses and counts come before the record's twelve, which are therefore
    // words 7 to 18 of the payload.
    const Words written(entryWrites[0].begin() + 7, entryWrites[0].begin() + 19);
    const Words expectedRecord = DirectoryWords({{4, 0x8004, "Club Night", 0x01020304}});
    // Record 4 starts at byte 8 + 4 * 24 = 104, which is word 52. Only the record is compared,
    // since this expected directory has no other entries and so another check word.
    EXPECT_EQ(written, Words(expectedRecord.begin() + 52, expectedRecord.begin() + 64));
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 1u);
    EXPECT_EQ(ui_.ProgressWindows(),
              std::vector<std::string>{"Copying preset from disk to the device..."});
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(system_->IsStatusPolling());
}

TEST_F(TrellPresetFiles, AnOldFormatPresetIsConverted) {
    CTrellDevice& device = Device();
    tfb::SinglePreset old = PresetFile();
    old.kind = FILE_KIND_R40_PRESET_V1;
    const std::string path = PathOf("old.r40sp");
    Put(path, old.File());
    ui_.QueueFileAnswer(path);

    EXPECT_TRUE(device.RecallPresetFromDisk(7));

    // The conversion works in place, so it is given a copy and the old block stays available for
    // the comparison.
    Bytes expected = old.block;
    ConvertPresetV1(FILE_KIND_R40_PRESET_V1, expected);
    // Makes sure that the conversion changes this block at all. Otherwise a recall that skipped it
    // would pass as well.
    ASSERT_NE(expected, old.block);
    EXPECT_EQ(BytesOf(processor_->Words(PresetAt(7), PRESET_WORDS)), expected);
}

TEST_F(TrellPresetFiles, FilesThatAreNotSoundPresetsOfTheDeviceAreRefusedUntouched) {
    CTrellDevice& device = Device();
    const tfb::SinglePreset good = PresetFile();
    const Bytes file = good.File();
    // Builds a file from a copy of the good preset with one change, so a refusal can only come
    // from that change.
    const auto with = [&](auto change) {
        tfb::SinglePreset p = good;
        change(p);
        return p.File();
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* text;
    };
    // The cut files are shortened after building, while the cases made through with() are complete
    // files with a field that does not fit.
    const std::vector<Case> cases{
        {"not a device file", Bytes(40, 'x'), "Invalid file format."},
        {"cut in the head", Bytes(file.begin(), file.begin() + 7), "Invalid file format."},
        {"cut in the block", Bytes(file.begin(), file.end() - 100), "Invalid file format."},
        {"a longer record", with([](tfb::SinglePreset& p) { p.record.resize(25, 0); }),
         "Invalid file format."},
        {"a shorter block", with([](tfb::SinglePreset& p) { p.block.resize(0x22FE); }),
         "Invalid file format."},
        {"a newer minor version", with([](tfb::SinglePreset& p) { p.kind = 0x02000103; }),
         "Unsupported file format."},
        {"a backup", with([](tfb::SinglePreset& p) { p.kind = FILE_KIND_R40_BACKUP; }),
         "Unsupported file format."},
        {"an R20's, same serial", with([](tfb::SinglePreset& p) { p.type = 5; }),
         "Wrong device type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The write checks below look at the whole log, so it has to hold this case's commands
        // only.
        ClearLog();
        // The messages are not cleared between cases. The count taken here shows that each refusal
        // adds exactly one.
        const std::size_t shown = ui_.Messages().size();
        const std::string path = PathOf("case.r40sp");
        Put(path, c.bytes);
        ui_.QueueFileAnswer(path);

        EXPECT_FALSE(device.RecallPresetFromDisk(5));

        const auto messages = ui_.Messages();
        ASSERT_EQ(messages.size(), shown + 1);
        EXPECT_EQ(messages.back().text, c.text);
        EXPECT_TRUE(Written(CommandWord(OP_WRITE_MEMORY)).empty());
        EXPECT_TRUE(Written(CommandWord(OP_SCATTER_WRITE)).empty());
        EXPECT_EQ(device.GetPresetEntry(4)->GetName(), "Spare");
    }
    // No case got as far as opening the progress window, so the files are judged before any
    // copying starts.
    EXPECT_TRUE(ui_.ProgressWindows().empty());
    EXPECT_EQ(processor_->Words(PresetAt(5), PRESET_WORDS), PresetWords(5));
}

TEST_F(TrellPresetFiles, ARecallWhoseWritesFailReportsFailure) {
    CTrellDevice& device = Device();
    const std::string path = PathOf("club.r40sp");
    Put(path, PresetFile().File());
    // The failing address lies beyond the start of the preset's memory, so the copy breaks off on
    // the way and not at its first address.
    ArmAt(PresetAt(5) + 0x1000, Act::Fail);
    ui_.QueueFileAnswer(path);

    EXPECT_FALSE(device.RecallPresetFromDisk(5));

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{trell_files::DEVICE_FAILED_TEXT});
    // The directory is read again before it is next used.
    EXPECT_FALSE(device.IsDirectoryLoaded());
    // Polling is stopped for the copy at most and has to run again after a failure too.
    EXPECT_TRUE(system_->IsStatusPolling());
}

}  // namespace
