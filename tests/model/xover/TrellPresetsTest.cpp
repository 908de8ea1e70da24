/*
 * Checks the device's preset commands, its preset directory and the firmware check against a fake
 * processor. The processor's memory is filled before the device is registered. The tests then
 * compare the commands sent with the state kept in the program: directory entries, current preset
 * and window messages. A directory that is read but found damaged is replaced by a default one,
 * while a failed read changes nothing. The firmware check comes before the directory, which is
 * read only for a device that passes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <ostream>
#include <string>

#include "TrellFixture.h"
#include "bus/Opcodes.h"
#include "platform/CorvanixError.h"
#include "support/FrameBuilder.h"
#include "support/StandInResources.h"

namespace {

// Addresses count bytes here: the 1024 words of the directory's range end at 0x400A00 + 0x800 =
// 0x401200.
constexpr std::uint32_t DIRECTORY = 0x400A00;

// The time is worked out from local calendar fields and not written as a number, so the expected
// value follows the time zone of the machine that runs the test.
std::uint32_t FactoryDate() {
    std::tm date{};
    date.tm_year = 105;
    date.tm_mon = 5;
    date.tm_mday = 28;
    date.tm_hour = 15;
    date.tm_min = 30;
    // Lets mktime decide whether daylight saving applies. A fixed 0 could shift the result by an
    // hour.
    date.tm_isdst = -1;
    return static_cast<std::uint32_t>(std::mktime(&date));
}

// The whole 1024-word image that a reset leaves in the device.
std::vector<std::uint16_t> DefaultImage() {
    std::vector<DirectoryRecord> records{{0, 0x800F, "Factory Default", FactoryDate()}};
    // An unused record has no flags but still carries a name and a time, and both are compared
    // later.
    for (int i = 1; i < 50; ++i) records.push_back({i, 0, "-", FactoryDate()});
    std::vector<std::uint16_t> words = DirectoryWords(records);
    // The head takes 4 words and 50 records take 12 each, which puts the check word at index 604.
    // The rest of the range has to be zero.
    words.resize(1024, 0);
    return words;
}

std::vector<std::uint16_t> StageDirectory() {
    // "Stage" is in record 2 and so is preset 3 for the commands. Records that are not listed are
    // unused.
    return DirectoryWords(
        {{0, 0x800F, "Factory Default", FactoryDate()}, {2, 0x8001, "Stage", 0x12345678}});
}

class TrellPresets : public TrellFixture {
  protected:
    // Registering does not read the directory. A test that needs the entries calls
    // ReadPresetDirectory itself.
    CTrellDevice& Device(const std::vector<std::uint16_t>& directory) {
        AddProcessor(21, 2).SetWords(DIRECTORY, directory);
        return Register();
    }
    // Memory writes that reached the directory's range.
    std::size_t DirectoryWrites() const {
        std::size_t n = 0;
        for (const auto& p : Payloads(CommandWord(OP_WRITE_MEMORY))) {
            // A write's payload starts with the address, high word first.
            const std::uint32_t address = static_cast<std::uint32_t>(p[0]) << 16 | p[1];
            n += address >= DIRECTORY && address < 0x401200;
        }
        return n;
    }
};

TEST_F(TrellPresets, StoringPreset3WritesItsRecordAndMakesItCurrent) {
    CTrellDevice& device = Device(StageDirectory());
    device.ReadPresetDirectory();
    // The announcement carries the selected channel in lParam, so a channel other than 0 is chosen
    // to make it visible.
    device.SelectChannel(5, false);
    // Reading the directory sends commands as well. They are dropped here so that only those of
    // the store are counted.
    ClearLog();
    windows_.Clear();

    device.StorePreset(3, true);

    EXPECT_EQ(Payloads(CommandWord(OP_STORE_PRESET)),
              (std::vector<std::vector<std::uint16_t>>{{3}}));
    const std::vector<std::uint16_t> directory = StageDirectory();
    // Two pieces go out in one command: 12 words to 0x400A38, which is record 2 at byte 56, and 1
    // word to 0x400EB8, which is the check word at byte 1208. The data of both follows in the same
    // order. Sending them together keeps record and check word in step.
    std::vector<std::uint16_t> payload{2, 0x0040, 0x0A38, 12, 0x0040, 0x0EB8, 1};
    payload.insert(payload.end(), directory.begin() + 28, directory.begin() + 40);
    payload.push_back(directory[604]);
    const auto entryWrites = Written(CommandWord(OP_SCATTER_WRITE));
    ASSERT_EQ(entryWrites.size(), 1u);
    EXPECT_EQ(entryWrites[0], FrameBuilder::Words(FrameBuilder::Frame(
                                  21, 2, CommandWord(OP_SCATTER_WRITE), payload)));
    EXPECT_EQ(device.GetTrellState()->GetCurrentPreset(), 3);
    // The current preset is kept in the device's state, and storing does not mark the entry as
    // loaded.
    EXPECT_FALSE(device.GetPresetEntry(2)->IsLoaded());
    const auto announced = windows_.Messages(UWM_ACTIVE_DEVICE_CHANGED);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].lParam, 5);

    windows_.Clear();
    // The second argument only decides about the announcement: the preset becomes current without
    // it too.
    device.StorePreset(4, false);
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 0u);
    EXPECT_EQ(device.GetTrellState()->GetCurrentPreset(), 4);
}

TEST_F(TrellPresets, PresetNumbersOutsideTheDirectoryAreRefused) {
    CTrellDevice& device = Device(StageDirectory());
    // Valid numbers run from 1 to 50, so these are the two neighbours of the range and a negative
    // number.
    for (int preset : {0, 51, -1}) {
        EXPECT_THROW(device.StorePreset(preset, false), CorvanixError);
        EXPECT_THROW(device.RecallPreset(preset, false), CorvanixError);
        EXPECT_THROW(device.ClearPreset(preset), CorvanixError);
    }
    // The exception has to come before anything is sent.
    EXPECT_TRUE(Written(CommandWord(OP_STORE_PRESET)).empty());
    EXPECT_TRUE(Written(CommandWord(OP_RECALL_PRESET)).empty());
}

TEST_F(TrellPresets, ClearingAPresetFreesItsRecord) {
    CTrellDevice& device = Device(StageDirectory());
    device.ReadPresetDirectory();
    ClearLog();
    device.ClearPreset(3);
    const auto payloads = Payloads(CommandWord(OP_SCATTER_WRITE));
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0][7], 0);  // the record's flag word
    // Clearing resets the flags but leaves the name in the record, so a name alone does not mean
    // that a preset is in use.
    EXPECT_EQ(payloads[0][8], 'S' | 't' << 8);
    EXPECT_FALSE(device.GetPresetEntry(2)->IsUsed());
    // With the flags at 0 there is nothing left that denies a recall.
    EXPECT_TRUE(device.GetPresetEntry(2)->CanRecall());
}

TEST_F(TrellPresets, RecallSendsTheMuteFlagAndReloads) {
    CTrellDevice& device = Device(StageDirectory());
    auto block = trell_setup::FactoryBlock(2);
    // All 16 bytes of the name are cleared first, or the end of a longer factory name would remain
    // behind the four new letters.
    for (std::size_t i = 0; i < 16; ++i) trell_setup::SetByte(block, 0x10 + i, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        trell_setup::SetByte(block, 0x10 + i, static_cast<std::uint8_t>("Gig2"[i]));
    }
    // The fake processor does not have to load a preset by itself. The new block is put in place
    // beforehand, and the reload after the recall has to fetch it.
    processor_->SetWords(0x400400, std::vector<std::uint16_t>(block.begin(), block.end()));

    device.RecallPreset(4, false);
    // The factory default is preset 1, and it is recalled with the flag set to 1, where the call
    // above sends 0.
    device.RecallFactoryDefault();

    EXPECT_EQ(Payloads(CommandWord(OP_RECALL_PRESET)),
              (std::vector<std::vector<std::uint16_t>>{{4, 0}, {1, 1}}));
    EXPECT_EQ(device.GetDeviceName(), "Gig2");
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 2u);
    EXPECT_TRUE(system_->IsStatusPolling());
}

TEST_F(TrellPresets, AGoodDirectoryIsReadOnceAndLeftAlone) {
    CTrellDevice& device = Device(StageDirectory());
    EXPECT_FALSE(device.IsDirectoryLoaded());
    device.ReadPresetDirectory();
    EXPECT_TRUE(device.IsDirectoryLoaded());
    EXPECT_TRUE(ui_.Messages().empty());
    // A sound directory must not be written back.
    EXPECT_EQ(DirectoryWrites(), 0u);
    const CPreset* stage = device.GetPresetEntry(2);
    EXPECT_EQ(stage->GetName(), "Stage");
    EXPECT_TRUE(stage->IsUsed());
    EXPECT_FALSE(stage->CanRecallFromDisk());
    EXPECT_EQ(stage->GetTimeStamp(), 0x12345678u);
    EXPECT_FALSE(device.GetPresetEntry(3)->IsUsed());

    ClearLog();
    // The loaded directory is kept, so the second call must not send a read.
    device.ReadPresetDirectory();
    EXPECT_TRUE(Written(CommandWord(OP_READ_MEMORY)).empty());
}

TEST_F(TrellPresets, AFailedReadShowsNothingAndLeavesTheDirectoryUnread) {
    CTrellDevice& device = Device(StageDirectory());
    // A processor that does not answer is no proof of a damaged table. Writing the default
    // directory in this case would wipe out good presets.
    processor_->SetSilent(true);
    device.ReadPresetDirectory();
    EXPECT_FALSE(device.IsDirectoryLoaded());
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(DirectoryWrites(), 0u);
}

// A case's description as a test name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // Google Test accepts only letters, digits and underscores in these names, so spaces become
    // underscores and other characters are dropped: "an all-zero table" gives "an_allzero_table".
    // The descriptions within a suite must stay different after this.
    std::string name;
    for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        if (*p == ' ') name += '_';
    }
    return name;
}

struct BrokenDirectory {
    const char* what;
    std::vector<std::uint16_t> words;
    const char* message;
};

// Google Test finds this by its name and prints the description instead of the raw bytes of the
// parameter.
void PrintTo(const BrokenDirectory& c, std::ostream* os) { *os << c.what; }

class TrellDirectoryReset : public TrellPresets,
                            public ::testing::WithParamInterface<BrokenDirectory> {};

TEST_P(TrellDirectoryReset, TellsTheUserAndWritesTheDefaultDirectory) {
    CTrellDevice& device = Device(GetParam().words);
    // One call has to find the damage, tell the user and write the new table.
    device.ReadPresetDirectory();

    const auto shown = ui_.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, GetParam().message);
    EXPECT_TRUE(shown[0].waited);
    EXPECT_EQ(processor_->Words(DIRECTORY, 1024), DefaultImage());
    // The 1024 words go out in 8 writes, which is 128 words each on average.
    EXPECT_EQ(DirectoryWrites(), 8u);
    // The default directory counts as loaded, so the entries below are valid without another read.
    EXPECT_TRUE(device.IsDirectoryLoaded());
    EXPECT_EQ(device.GetPresetEntry(0)->GetName(), "Factory Default");
    EXPECT_EQ(device.GetPresetEntry(0)->GetFlags(), 0x800F);
    EXPECT_FALSE(device.GetPresetEntry(2)->IsUsed());
    EXPECT_EQ(device.GetPresetEntry(2)->GetName(), "-");
    EXPECT_EQ(windows_.Count(UWM_ACTIVE_DEVICE_CHANGED), 1u);
}

std::vector<std::uint16_t> WithBadCheck() {
    auto words = StageDirectory();
    // Flips one bit of the check word and leaves the records as they were.
    words[604] ^= 0x0100;
    return words;
}

// The version case gets its check word from DirectoryWords like a sound table, so it is the
// version alone that makes it fail and brings up the other message.
INSTANTIATE_TEST_SUITE_P(
    Directory, TrellDirectoryReset,
    ::testing::Values(
        BrokenDirectory{"check word", WithBadCheck(),
                        "The preset table in the device has generated a CRC error\nThe table "
                        "will be reset, all presets are lost."},
        BrokenDirectory{"an all-zero table", std::vector<std::uint16_t>(605, 0),
                        "The preset table in the device has generated a CRC error\nThe table "
                        "will be reset, all presets are lost."},
        BrokenDirectory{"version", DirectoryWords({{2, 0x8000, "Stage", 1}}, 0x02000000),
                        "Preset table version wrong, clearing all presets..."}),
    CaseName<BrokenDirectory>);

// The controller and firmware numbers are put into the processor's memory as its identity, and the
// status goes into the first of its status words.
struct FirmwareCase {
    const char* what;
    std::uint16_t controller;
    std::uint16_t firmware;
    std::uint16_t status;
    const char* message;  // none when empty
    bool valid;
};

void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.what; }

class TrellFirmwareCheck : public TrellPresets,
                           public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(TrellFirmwareCheck, DecidesFromIdentityAndStatus) {
    const FirmwareCase& c = GetParam();
    // As in the program, the DSP programs are there for a download that the check starts.
    AddStandInImages(resources_);
    FakeProcessor& processor = AddProcessor(21, 2);
    processor.SetWords(DIRECTORY, StageDirectory());
    // Identity, status and directory all have to be in place before the device is registered and
    // checked.
    processor.SetWords(0x402004, {c.controller, c.firmware});
    processor.SetStatusWords({c.status, 0, 0xF000, 0xF010, 0});
    // Answers the question about the memory dump in the internal error case, so that no dump is
    // started.
    ui_.SetAnswer(MessageResult::No);
    CTrellDevice& device = Register();

    device.CheckFirmware();

    const auto shown = ui_.Messages();
    if (*c.message) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].icon, MessageIcon::Exclamation);
        EXPECT_TRUE(shown[0].waited);
    } else {
        EXPECT_TRUE(shown.empty());
    }
    // The result has to be false even where no message is shown, as with the front controller that
    // still has to be loaded.
    EXPECT_EQ(device.IsValid(), c.valid);
    // Only a device that passes the check has its directory read.
    EXPECT_EQ(device.IsDirectoryLoaded(), c.valid);
    if (c.valid) {
        EXPECT_EQ(device.GetPresetEntry(2)->GetName(), "Stage");
    }
}

// Each failing case differs from the sound one in a single field, so the outcome can be traced to
// that field. Firmware 0x0310 is just one below the accepted 0x0311.
INSTANTIATE_TEST_SUITE_P(
    Firmware, TrellFirmwareCheck,
    ::testing::Values(
        FirmwareCase{"sound", 1, 0x0311, 0xC000, "", true},
        FirmwareCase{"older controller firmware", 1, 0x0310, 0xC000,
                     "The GUI does not support the firmware version.\n Please perform a firmware "
                     "download [Maintenance menu].",
                     false},
        FirmwareCase{"another controller", 2, 0x0311, 0xC000,
                     "The GUI does not support the firmware version.\n Please perform a firmware "
                     "download [Maintenance menu].",
                     false},
        FirmwareCase{"front controller to load", 1, 0x0311, 0x8000, "", false},
        FirmwareCase{"internal error", 1, 0x0311, 0x4000,
                     "An internal error has occured in the device, should I perform a memory "
                     "dump before recovering the device?\n\nP.S. You don't have to perform a "
                     "memory dump if you are upgrading.",
                     false}),
    CaseName<FirmwareCase>);

}  // namespace
