/*
 * Backs up a whole crossover device to one file and restores it, against a fake processor whose
 * memory the tests read and overwrite directly. The expected file comes from a builder fed with
 * the same directory, owner block and presets that the fixture places in the device, so backup
 * bytes and restored memory are compared with one source. A file dialog answer is queued before
 * each store or load, because the call asks for its path while it runs. The write log then shows
 * which memory regions were touched and in what order, which is how refused and broken restores
 * are told from good ones.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "TrellFileBuilder.h"
#include "TrellFilesFixture.h"
#include "bus/Opcodes.h"
#include "model/FileScramble.h"
#include "model/xover/PresetConversion.h"
#include "model/xover/TrellFileFormat.h"

namespace {

namespace tfb = trell_file_builder;
using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

class TrellBackupFiles : public TrellFilesFixture {
  protected:
    // Joins presets 2 to 50 in ascending order without separators, 49 equal blocks, so a preset is
    // found in the file by its position alone.
    Bytes DevicePresets() const {
        Bytes bytes;
        for (int preset = 2; preset <= 50; ++preset) {
            const Bytes one = BytesOf(PresetWords(preset));
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        return bytes;
    }
    // The kind, serial, type and scramble start are left at the builder's defaults, which must
    // match the fixture's device. A test that needs another value changes it in its own copy.
    tfb::Backup StageBackup() const {
        tfb::Backup backup;
        backup.directory = BytesOf(StageDirectory());
        backup.owner = BytesOf(OwnerBlock("Owner", "secret"));
        backup.presets = DevicePresets();
        return backup;
    }
    // Reads the 49 presets as one run, which relies on them lying back to back from preset 2
    // onwards.
    Words DevicePresetWords() const { return processor_->Words(PresetAt(2), 49 * PRESET_WORDS); }
    // The memory writes as the regions they reached, repeats joined: D directory, P presets,
    // O owner block B.
    std::string WrittenRegions() const {
        std::string regions;
        // The regions are told apart from the highest address downwards, so the order of the tests
        // matters: a preset address is also above DIRECTORY and would count as D if that were
        // asked first. An address that fits none becomes '?', which makes a stray write show up in
        // the compared string.
        for (const std::uint32_t a : Addresses(OP_WRITE_MEMORY)) {
            const char region = a >= PresetAt(2) ? 'P'
                                : a >= DIRECTORY ? 'D'
                                : a == OWNER_B   ? 'O'
                                                 : '?';
            if (regions.empty() || regions.back() != region) regions += region;
        }
        return regions;
    }
};

TEST_F(TrellBackupFiles, BackupHoldsTheHeadDirectoryScrambledOwnerAndPresets2To50) {
    CTrellDevice& device = Device();
    const std::string path = PathOf("stage.r40ap");
    ui_.QueueFileAnswer(path);
    device.StoreAllToDisk();

    const Bytes file = Contents(path);
    // Written out by hand so that a mistake shared by the builder and the device code still shows.
    // The numbers are big-endian: after the four leading bytes come the file kind, 0x0015 for
    // serial 21, 0x0002 for the type, and 0x000004BA, which is 1210 bytes for the 605 directory
    // words.
    const Bytes head{0x5A, 0xA5, 0xA5, 0x5A, 0x01, 0x00, 0x01, 0x02,
                     0x00, 0x15, 0x00, 0x02, 0x00, 0x00, 0x04, 0xBA};
    // Stops here if the file is shorter than 16 bytes, since the next line takes iterators up to
    // that position.
    ASSERT_GE(file.size(), head.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), head);
    const Bytes expected = StageBackup().File();
    ASSERT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected);

    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(ui_.ProgressCaptions(), std::vector<std::string>{"Backup Device..."});
    const auto requests = ui_.FileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter,
              "Corvane-R40 device backup (*.r40ap)|*.r40ap|All Files (*.*)|*.*||");
    EXPECT_EQ(requests[0].extension, "r40ap");
    // The name ends in the date and time of the backup, so a pattern is matched instead of a fixed
    // text.
    EXPECT_TRUE(std::regex_match(requests[0].name,
                                 std::regex(R"(Stage Left all presets \d\d_\d\d_\d{4} \d\dh\d\d)")))
        << requests[0].name;
    EXPECT_TRUE(system_->IsStatusPolling());
    // One file in the folder means that the backup left no temporary or second file beside the one
    // asked for.
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(TrellBackupFiles, RestoreOfABackupGivesTheDeviceItsPresetsDirectoryAndOwnerBack) {
    profile_.WriteProfileInt(SCRAMBLE_SECTION, SCRAMBLE_ENTRY, 0x33);
    CTrellDevice& device = Device();
    const std::string path = PathOf("stage.r40ap");
    ui_.QueueFileAnswer(path);
    device.StoreAllToDisk();
    // The setting's start value, not the default, scrambles the owner block.
    tfb::Backup written = StageBackup();
    written.start = 0x33;
    EXPECT_TRUE(Contents(path) == written.File());

    // The presets are remembered and then presets, directory and owner block are overwritten, so
    // the comparisons after the restore can hold only if the restore wrote all three back.
    const Words presets = DevicePresetWords();
    processor_->SetWords(PresetAt(2), Words(49 * PRESET_WORDS, 0));
    processor_->SetWords(DIRECTORY, DirectoryWords({}));
    processor_->SetWords(OWNER_B, Words(9, 0));
    // Drops the backup's own traffic, so the write regions and the recall counted below belong to
    // the restore alone.
    ClearLog();

    ui_.QueueFileAnswer(path);
    EXPECT_TRUE(device.LoadAllFromDisk());

    EXPECT_TRUE(DevicePresetWords() == presets);
    EXPECT_EQ(processor_->Words(DIRECTORY, 605), StageDirectory());
    EXPECT_EQ(processor_->Words(OWNER_B, 9), OwnerBlock("Owner", "secret"));
    // The factory directory first, then the presets, the file's directory and the owner.
    EXPECT_EQ(WrittenRegions(), "DPDO");
    // One recall follows a successful restore. The refused and failed restores further down expect
    // none.
    EXPECT_EQ(Payloads(CommandWord(OP_RECALL_PRESET)), (std::vector<Words>{{1, 1}}));
    // These two go through the device object, not the processor's memory: the restore must also
    // refresh what the model holds.
    EXPECT_EQ(device.GetPresetEntry(2)->GetName(), "A/B?");
    EXPECT_EQ(device.GetOwnerName(1), "Owner");
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(ui_.ProgressCaptions(),
              (std::vector<std::string>{"Backup Device...", "Restore Device..."}));
    EXPECT_TRUE(system_->IsStatusPolling());
}

TEST_F(TrellBackupFiles, AnOldFormatBackupIsConvertedPresetByPreset) {
    CTrellDevice& device = Device();
    // Just the kind differs from a current backup; the preset bytes are the same. Conversion must
    // therefore be chosen by the kind in the head.
    tfb::Backup old = StageBackup();
    old.kind = FILE_KIND_R40_BACKUP_V1;
    const std::string path = PathOf("old.r40ap");
    Put(path, old.File());

    ui_.QueueFileAnswer(path);
    EXPECT_TRUE(device.LoadAllFromDisk());

    for (int preset = 2; preset <= 50; ++preset) {
        Bytes expected = BytesOf(PresetWords(preset));
        ConvertPresetV1(FILE_KIND_R40_BACKUP_V1, expected);
        // Guards the comparison below: if the conversion left this preset as it was, a restore
        // that skipped converting would pass unnoticed.
        ASSERT_NE(expected, BytesOf(PresetWords(preset)));
        EXPECT_EQ(BytesOf(processor_->Words(PresetAt(preset), PRESET_WORDS)), expected)
            << "preset " << preset;
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(TrellBackupFiles, FilesThatAreNotSoundBackupsOfTheDeviceAreRefusedUntouched) {
    CTrellDevice& device = Device();
    const tfb::Backup good = StageBackup();
    const Bytes file = good.File();
    struct Case {
        const char* what;
        Bytes bytes;
        const char* text;
    };
    // Changes a fresh copy of the good backup and builds the file from it, so each case carries
    // its own fault and cannot affect the next.
    const auto with = [&](auto change) {
        tfb::Backup b = good;
        change(b);
        return b.File();
    };
    // A valid head followed by a block size of 2,147,483,632 with 64 bytes behind it. The size has
    // to be held against what the file contains before it is used.
    Bytes hugeBlock = tfb::Head(FILE_KIND_R40_BACKUP, 21, 2);
    tfb::Put32(hugeBlock, 0x7FFFFFF0);
    hugeBlock.resize(hugeBlock.size() + 64, 0);
    // The size field has all bits set, which is -1 if read as signed, and nothing follows it.
    Bytes noBlock = tfb::Head(FILE_KIND_R40_BACKUP, 21, 2);
    tfb::Put32(noBlock, 0xFFFFFFFF);

    // The expected text tells the kinds of refusal apart: damaged content, a sound head of a kind
    // that is no backup for this device, and a backup from another device type. The last one keeps
    // the serial, so the type alone must be enough to refuse it. The cuts at 10 and 14 bytes fall
    // inside the 12-byte head and inside the four-byte size after it.
    const std::vector<Case> cases{
        {"not a device file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
         "Invalid file format."},
        {"empty", {}, "Invalid file format."},
        {"cut in the head", Bytes(file.begin(), file.begin() + 10), "Invalid file format."},
        {"cut in a size", Bytes(file.begin(), file.begin() + 14), "Invalid file format."},
        {"cut in the presets", Bytes(file.begin(), file.end() - 5000), "Invalid file format."},
        {"one byte short", Bytes(file.begin(), file.end() - 1), "Invalid file format."},
        {"a longer directory", with([](tfb::Backup& b) { b.directory.resize(1212, 0); }),
         "Invalid file format."},
        {"a preset more", with([](tfb::Backup& b) { b.presets.resize(50 * 0x2300, 0); }),
         "Invalid file format."},
        {"a block larger than the file", hugeBlock, "Invalid file format."},
        {"no block", noBlock, "Invalid file format."},
        {"a directory with a wrong check word", with([](tfb::Backup& b) { b.directory[100] ^= 1; }),
         "Invalid file format."},
        {"scrambled with another start", with([](tfb::Backup& b) { b.start = 0x33; }),
         "Invalid file format."},
        {"a newer minor version", with([](tfb::Backup& b) { b.kind = 0x01000103; }),
         "Unsupported file format."},
        {"a single preset", with([](tfb::Backup& b) { b.kind = FILE_KIND_R40_PRESET; }),
         "Unsupported file format."},
        {"a memory dump", with([](tfb::Backup& b) { b.kind = FILE_KIND_R40_DUMP; }),
         "Unsupported file format."},
        {"an R20's, same serial", with([](tfb::Backup& b) { b.type = 5; }), "Wrong device type."},
    };
    // Taken once before the loop and compared once after it, so a change made by any of the cases
    // is caught.
    const Words presets = DevicePresetWords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        // Messages pile up over the loop, so each case is measured against the count just before
        // it and must add exactly one.
        const std::size_t shown = ui_.Messages().size();
        const std::string path = PathOf("case.r40ap");
        Put(path, c.bytes);
        ui_.QueueFileAnswer(path);

        EXPECT_FALSE(device.LoadAllFromDisk());

        const auto messages = ui_.Messages();
        ASSERT_EQ(messages.size(), shown + 1);
        EXPECT_EQ(messages.back().text, c.text);
        EXPECT_EQ(messages.back().icon, MessageIcon::Exclamation);
        // A good restore begins by writing the factory directory. No write at all shows that the
        // file is checked completely before the device is touched.
        EXPECT_TRUE(Written(CommandWord(OP_WRITE_MEMORY)).empty());
        EXPECT_TRUE(Written(CommandWord(OP_RECALL_PRESET)).empty());
        EXPECT_TRUE(system_->IsStatusPolling());
    }
    EXPECT_TRUE(DevicePresetWords() == presets);
    EXPECT_EQ(processor_->Words(DIRECTORY, 605), StageDirectory());
}

TEST_F(TrellBackupFiles, ARestoreWhoseWritesFailReportsFailure) {
    CTrellDevice& device = Device();
    const std::string path = PathOf("stage.r40ap");
    tfb::Backup other = StageBackup();
    other.presets.assign(other.presets.size(), 0x11);
    Put(path, other.File());
    // The failure comes part-way through the presets, after the factory directory and some preset
    // data have already been written.
    ArmAt(PresetAt(12), Act::Fail);

    ui_.QueueFileAnswer(path);
    EXPECT_FALSE(device.LoadAllFromDisk());

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{trell_files::DEVICE_FAILED_TEXT});
    // Stopped at the failure: the file's directory is not put over presets half written.
    EXPECT_EQ(WrittenRegions(), "DP");
    EXPECT_TRUE(Written(CommandWord(OP_RECALL_PRESET)).empty());
    // The name is "-" and not "A/B?", because the factory directory written first is still in
    // force and does not list the half-restored presets.
    EXPECT_EQ(device.GetPresetEntry(2)->GetName(), "-");
    EXPECT_TRUE(system_->IsStatusPolling());
}

}  // namespace
