/*
 * Checks how presets travel between the processor's memory and files on disk, as a complete set or
 * one at a time. Tests write known patterns to processor_ or to a file, queue the path that the
 * file dialog will answer, run the transfer and compare bytes, memory and messages at the other
 * end. The queueing has to come before the transfer, which asks for the path itself. File() builds
 * the expected layout without help from the code under test, so a mistake shared by reader and
 * writer still shows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "EQChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/PresetDirectory.h"
#include "bus/WindowMessages.h"
#include "model/eq/EQFileFormat.h"
#include "support/FrameBuilder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

class EQFiles : public EQChannelFixture {
  protected:
    // mkdtemp replaces the six X characters in the buffer itself, so it needs a writable string,
    // and pattern holds the real folder name only after the call. A folder of its own for each
    // test lets the tests count its entries.
    EQFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "eqfiles-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
    }
    ~EQFiles() override { std::filesystem::remove_all(dir_); }

    // Words that tell place and size apart.
    static Words Pattern(std::size_t count, std::uint16_t seed) {
        Words words(count);
        // Steps of 7 with 16-bit wrap-around: seed 0x200 gives 0x200, 0x207, 0x20E. As 7 is odd, a
        // value returns only after 65536 words, so shifted blocks do not match, and different
        // seeds keep the three areas apart.
        for (std::size_t i = 0; i < count; ++i) words[i] = static_cast<std::uint16_t>(seed + 7 * i);
        return words;
    }
    // 512 words whose first 485 are a directory with a right check word.
    static Words DirectoryArea() {
        Words words = Pattern(512, 0x100);
        std::uint16_t sum = 0;
        // The sum runs modulo 65536 over words 0 to 483, and its complement becomes word 484.
        // Words 485 to 511 keep the pattern and lie outside the check, yet they are part of the
        // block that is stored and loaded.
        for (std::size_t i = 0; i < 484; ++i) sum = static_cast<std::uint16_t>(sum + words[i]);
        words[484] = static_cast<std::uint16_t>(~sum);
        return words;
    }
    // The two larger areas have 41 slots, numbered 0 to 40: 0x14800 words are 41 times 2048, and
    // 0x1480 words are 41 times 128.
    void FillMemory() {
        processor_.SetWords(0x402200, DirectoryArea());
        processor_.SetWords(0x410000, Pattern(0x14800, 0x200));
        processor_.SetWords(0x43D100, Pattern(0x1480, 0x300));
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    // A file that cannot be opened gives no bytes, so a missing file shows up as a failed
    // comparison.
    static Bytes Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static void Append32BE(Bytes& b, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
    }
    static void Append16BE(Bytes& b, std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    }
    // The two byte orders differ within a block: the length, counted in bytes, has its high byte
    // first, while the words have their low byte first. A block of the one word 0x1234 becomes 00
    // 00 00 02 34 12.
    static void AppendBlock(Bytes& b, const Words& words) {
        Append32BE(b, static_cast<std::uint32_t>(2 * words.size()));
        for (std::uint16_t w : words) {
            b.push_back(static_cast<std::uint8_t>(w & 0xFF));
            b.push_back(static_cast<std::uint8_t>(w >> 8));
        }
    }
    // A file as the writer lays it out, built independently.
    static Bytes File(std::uint32_t kind, std::uint16_t serial, std::uint16_t type,
                      const std::vector<Words>& blocks, std::uint32_t magic = 0x5AA5A55A) {
        // The header takes 12 bytes, high byte first: magic and kind with four each, then serial
        // number and type with two each. The blocks follow without a count, so a reader has to
        // know from the kind how many to expect.
        Bytes b;
        Append32BE(b, magic);
        Append32BE(b, kind);
        Append16BE(b, serial);
        Append16BE(b, type);
        for (const Words& w : blocks) AppendBlock(b, w);
        return b;
    }
    std::size_t Writes() const {
        std::size_t n = 0;
        for (const auto& f : Frames()) n += OpcodeOf(FrameBuilder::Words(f)[2]) == OP_WRITE_MEMORY;
        return n;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : ui_.Messages()) texts.push_back(m.text);
        return texts;
    }

    std::filesystem::path dir_;
};

TEST_F(EQFiles, AllPresetsFileHoldsHeaderAndThreeBlocks) {
    FillMemory();
    MakeDevice();
    const std::string path = PathOf("all.m20ap");
    ui_.QueueFileAnswer(path);
    eq_->StoreAllToDisk();
    EXPECT_EQ(Contents(path),
              File(0x01000003, SERIAL, TYPE,
                   {DirectoryArea(), Pattern(0x14800, 0x200), Pattern(0x1480, 0x300)}));
    const auto requests = ui_.FileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].extension, "m20ap");
    EXPECT_EQ(requests[0].filter,
              "Corvane-M20 all presets (*.m20ap)|*.m20ap|All Files (*.*)|*.*||");
    // rfind with position 0 can match at the very beginning only, which makes this a test for a
    // prefix; the rest of the suggested name is left open.
    EXPECT_EQ(requests[0].name.rfind("Nolt all presets ", 0), 0u) << requests[0].name;
    EXPECT_EQ(ui_.ProgressWindows(),
              std::vector<std::string>{"Copying presets from the device to disk..."});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1)
        << "no temporary left";
}

// The file of three bytes stands for an earlier save. It must survive a transfer that fails, so
// the target may not be emptied before the device has delivered its data, and the single entry in
// the folder shows that no partial file stays behind.
TEST_F(EQFiles, FailedReadLeavesTheOldFileInPlace) {
    MakeDevice();
    const std::string path = PathOf("old.m20ap");
    Put(path, {1, 2, 3});
    ui_.QueueFileAnswer(path);
    SetSilent(true);
    eq_->StoreAllToDisk();
    SetSilent(false);
    EXPECT_EQ(Contents(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "The device did not answer. The transfer was not completed."});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

// The serial number in a file need not match the device, so presets can move between processors;
// the type has to match, as the refused files show.
TEST_F(EQFiles, AllPresetsRoundTripIntoAnotherProcessor) {
    const std::string path = PathOf("other.m20ap");
    // Written by another equaliser processor: its serial number differs.
    Put(path, File(0x01000003, 0x0777, TYPE,
                   {DirectoryArea(), Pattern(0x14800, 0x200), Pattern(0x1480, 0x300)}));
    MakeDevice();
    ui_.QueueFileAnswer(path);
    EXPECT_TRUE(eq_->LoadAllFromDisk());
    EXPECT_EQ(processor_.Words(0x402200, 512), DirectoryArea());
    // The directory was read again from what was loaded.
    EXPECT_EQ(eq_->GetPresetEntry(0)->IsUsed(), (DirectoryArea()[0] & 1) != 0);
    EXPECT_EQ(processor_.Words(0x410000, 0x14800), Pattern(0x14800, 0x200));
    EXPECT_EQ(processor_.Words(0x43D100, 0x1480), Pattern(0x1480, 0x300));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Changes(UWM_ACTIVE_DEVICE_CHANGED), 1u);
}

// Each file breaks one rule, and the text tells which: magic, kind or type. The wrong kind gives
// different texts in the two directions. In every case the file has to be judged before the first
// frame is sent, since a half-loaded file would leave the device with mixed presets.
TEST_F(EQFiles, RefusedFilesWriteNothing) {
    struct Case {
        const char* name;
        bool all;  // read as an all-presets file
        Bytes file;
        const char* text;
    };
    const Words rec(12, 0), img(2048, 1), st(128, 2);
    const std::vector<Words> all{Pattern(512, 1), Pattern(0x14800, 2), Pattern(0x1480, 3)};
    const std::vector<Words> one{rec, img, st};
    Bytes truncated = File(0x01000003, SERIAL, TYPE, all);
    // Removes three bytes from the last block, whose length field then promises more than the file
    // contains.
    truncated.resize(truncated.size() - 3);
    std::vector<Words> shortBlock = one;
    // Here the length field agrees with the data, 4094 bytes instead of 4096, so the file is
    // consistent in itself and can be refused only by comparing with the size the block must have.
    shortBlock[1].pop_back();
    const Case cases[] = {
        {"bad magic, all", true, File(0x01000003, SERIAL, TYPE, all, 0x12345678),
         "Invalid file format."},
        {"bad magic, one", false, File(0x02000003, SERIAL, TYPE, one, 0), "Invalid file format."},
        {"single preset read as all", true, File(0x02000003, SERIAL, TYPE, one),
         "Old file format."},
        {"all read as single preset", false, File(0x01000003, SERIAL, TYPE, all),
         "Unsupported file format."},
        {"crossover file, all", true, File(0x01000003, SERIAL, 2, all), "Wrong device type."},
        {"crossover file, one", false, File(0x02000003, SERIAL, 2, one), "Wrong device type."},
        {"cut short", true, truncated, "Invalid file format."},
        {"block of the wrong size", false, File(0x02000003, SERIAL, TYPE, shortBlock),
         "Invalid file format."},
        {"empty", false, {}, "Invalid file format."},
    };
    MakeDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("refused");
        Put(path, c.file);
        ClearAll();
        const std::size_t shown = ui_.Messages().size();
        ui_.QueueFileAnswer(path);
        EXPECT_FALSE(c.all ? eq_->LoadAllFromDisk() : eq_->RecallPresetFromDisk(3));
        ASSERT_EQ(ui_.Messages().size(), shown + 1);
        EXPECT_EQ(ui_.Messages().back().text, c.text);
        EXPECT_EQ(ui_.Messages().back().icon, MessageIcon::Exclamation);
        EXPECT_TRUE(Frames().empty()) << "nothing reached the device";
    }
}

TEST_F(EQFiles, AllPresetsFileWithADamagedDirectoryIsRefusedBeforeAnythingIsWritten) {
    // The device's own directory, factory entry first.
    MakeDevice();
    eq_->ClearAllPresets();
    // Kept as the reference: after each refusal the processor must still hold this directory.
    const Words held = processor_.Words(0x402200, 512);
    struct Case {
        const char* name;
        std::size_t word;  // of the directory block
        std::uint16_t flip;
    };
    // Word 42 in the first case follows from the layout: four words of bitmap, three records of 12
    // words, then the third word of the next record. A single flipped bit changes the sum or the
    // check word by a power of two, so the two can no longer agree.
    const Case cases[] = {
        {"one bit of an entry's name", 4 + 12 * 3 + 2, 0x0040},
        {"the used bitmap", 0, 0x0001},
        {"the check word", 484, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words directory = DirectoryArea();
        directory[c.word] ^= c.flip;
        const std::string path = PathOf("damaged.m20ap");
        Put(path, File(0x01000003, SERIAL, TYPE,
                       {directory, Pattern(0x14800, 0x200), Pattern(0x1480, 0x300)}));
        MakeDevice();
        // Brings the directory into the device object first, so the name checked at the end shows
        // that the entries in memory survive a refusal as well.
        eq_->ReadPresetDirectory();
        ClearAll();
        const std::size_t shown = ui_.Messages().size();
        ui_.QueueFileAnswer(path);
        EXPECT_FALSE(eq_->LoadAllFromDisk());
        ASSERT_EQ(ui_.Messages().size(), shown + 1);
        EXPECT_EQ(ui_.Messages().back().text, "Invalid file format.");
        EXPECT_TRUE(Frames().empty()) << "nothing reached the device";
        EXPECT_EQ(processor_.Words(0x402200, 512), held);
        EXPECT_EQ(eq_->GetPresetEntry(0)->GetName(), "Factory Default");
    }
    // The directory of a device that was reset is sound: all zero, check word 0xFFFF.
    Words reset(512, 0);
    reset[484] = 0xFFFF;
    const std::string path = PathOf("reset.m20ap");
    Put(path,
        File(0x01000003, SERIAL, TYPE, {reset, Pattern(0x14800, 0x200), Pattern(0x1480, 0x300)}));
    ui_.QueueFileAnswer(path);
    EXPECT_TRUE(eq_->LoadAllFromDisk());
    EXPECT_EQ(processor_.Words(0x402200, 512), reset);
}

// Stores preset 5 in a file and recalls it into two other slots. The record is found by index, 24
// bytes times 4 past the bitmap, but the data areas by the number 5 itself.
TEST_F(EQFiles, SinglePresetStoreAndRecallIntoAnotherSlot) {
    Words record(12, 0);
    const std::string name = "Hall";
    // Two characters share a word with the first in the low byte, so "Hall" fills two words; the
    // step of 2 relies on a name of even length.
    for (std::size_t i = 0; i < name.size(); i += 2)
        record[i / 2] = static_cast<std::uint16_t>(name[i] | name[i + 1] << 8);
    record[9] = 0x5678;  // time stamp, low word
    record[10] = 0x1234;
    record[11] = 0x0101;
    processor_.SetWords(0x402208 + 24 * 4, record);  // preset 5
    processor_.SetWords(0x410000 + 0x1000 * 5, Pattern(2048, 0x500));
    processor_.SetWords(0x43D100 + 0x100 * 5, Pattern(128, 0x600));
    MakeDevice();
    const std::string path = PathOf("five.m20sp");
    ui_.QueueFileAnswer(path);
    eq_->StorePresetToDisk(5);
    EXPECT_EQ(Contents(path),
              File(0x02000003, SERIAL, TYPE, {record, Pattern(2048, 0x500), Pattern(128, 0x600)}));
    EXPECT_EQ(ui_.FileRequests().back().extension, "m20sp");
    EXPECT_EQ(ui_.FileRequests().back().name.rfind("Nolt P05 - ", 0), 0u)
        << ui_.FileRequests().back().name;

    // These two numbers sit on either side of a 32-bit boundary in the bitmap. Preset 32 is bit 31
    // of the first long, 0x80000000, and preset 33 is bit 0 of the second, at byte 4.
    for (int preset : {32, 33}) {
        SCOPED_TRACE(preset);
        MakeDevice();
        eq_->GetPresetEntry(preset - 1)->SetFlags(PRESET_LOCK_CLEAR);  // rights kept in memory
        ui_.QueueFileAnswer(path);
        ASSERT_TRUE(eq_->RecallPresetFromDisk(preset));
        const CPreset& entry = *eq_->GetPresetEntry(preset - 1);
        EXPECT_EQ(entry.GetName(), "Hall");
        EXPECT_EQ(entry.GetTimeStamp(), 0x12345678u);
        EXPECT_TRUE(entry.IsUsed());
        // The lock was set on the entry before the recall and is still in force: name and time
        // stamp come from the file, the right to clear stays with the slot.
        EXPECT_FALSE(entry.CanClear());
        const MemBlock& image = eq_->DirectoryImage();
        EXPECT_EQ(preset_directory::ReadLong(image, 0), preset == 32 ? 0x80000000u : 0u);
        EXPECT_EQ(preset_directory::ReadLong(image, 4), preset == 33 ? 1u : 0u);
        EXPECT_EQ(processor_.Words(0x410000 + 0x1000 * preset, 2048), Pattern(2048, 0x500));
        EXPECT_EQ(processor_.Words(0x43D100 + 0x100 * preset, 128), Pattern(128, 0x600));
        // The record went to the device in one scattered write, with a right check word.
        EXPECT_TRUE(preset_directory::HasValidCheckWord(image, 40));
        std::vector<Words> scattered;
        for (const auto& f : Frames()) {
            const auto w = FrameBuilder::Words(f);
            if (OpcodeOf(w[2]) == OP_SCATTER_WRITE) scattered.push_back(w);
        }
        ASSERT_EQ(scattered.size(), 1u);
        // The record starts 14 words into the parameters, so its first word is frame word 19, and
        // word 9 of the record, the low half of the time stamp, is frame word 28.
        EXPECT_EQ(scattered[0][5 + 14], 'H' | 'a' << 8);
        EXPECT_EQ(scattered[0][5 + 14 + 9], 0x5678);
    }
}

// An empty path is how the dialog reports a cancel. It is not an error, so no message may appear,
// and the device must not be read before a path is known.
TEST_F(EQFiles, CancelledDialogsDoNothing) {
    MakeDevice();
    ui_.QueueFileAnswer("");
    EXPECT_FALSE(eq_->LoadAllFromDisk());
    ui_.QueueFileAnswer("");
    eq_->StoreAllToDisk();
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(ui_.Messages().empty());
}

}  // namespace

namespace {

// The file itself is good, so the silent line is the sole reason for the failure. The first
// message is the one compared; later ones are left open. Polling is on beforehand to show that a
// failed load hands it back running.
TEST_F(EQFiles, LoadOnAFailingLineReportsFailureAndResumesPolling) {
    const std::string path = PathOf("good.m20ap");
    Put(path, File(0x01000003, SERIAL, TYPE,
                   {DirectoryArea(), Pattern(0x14800, 0x200), Pattern(0x1480, 0x300)}));
    MakeDevice();
    system_->SetPolling(true);
    ui_.QueueFileAnswer(path);
    SetSilent(true);
    EXPECT_FALSE(eq_->LoadAllFromDisk());
    SetSilent(false);
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().front().text,
              "The device did not answer. The transfer was not completed.");
    EXPECT_TRUE(system_->IsStatusPolling());
}

}  // namespace
