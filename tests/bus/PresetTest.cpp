/*
 * Checks how preset entries keep their data in one shared directory image: an 8-byte head, 24-byte
 * records and a check word behind the last record. AttachEntry binds an entry to a record, after
 * which setting a name, flag or time writes through to the image. A second entry bound to the same
 * record then shows what was really stored. CPreset keeps its used bit in the head and its name at
 * the start of the record, while CTrellPresetEntry begins the record with a flag word.
 */
#include <gtest/gtest.h>

#include "bus/Preset.h"
#include "bus/PresetDirectory.h"

namespace {

namespace pd = preset_directory;

TEST(PresetDirectoryImage, CheckWordIsTheComplementOfTheWordSum) {
    MemBlock image(pd::IMAGE_BYTES);
    EXPECT_EQ(pd::ComputeCheckWord(image, 50), 0xFFFF);  // all zeros
    pd::WriteLong(image, 0, pd::XO_VERSION);
    EXPECT_EQ(pd::ComputeCheckWord(image, 50), 0xFEFF);
    pd::StoreCheckWord(image, 50);
    EXPECT_EQ(image.Word(pd::CheckWordIndex(50)), 0xFEFF);
    EXPECT_TRUE(pd::HasValidCheckWord(image, 50));
    // Byte 100 lies inside record 3 (bytes 80 to 103), so a single changed bit in a record is
    // enough to invalidate the stored word.
    image.Data()[100] ^= 1;
    EXPECT_FALSE(pd::HasValidCheckWord(image, 50));
    // Four head words, twelve words per record and one check word: 4 + 40 * 12 + 1 = 485 and 4 +
    // 50 * 12 + 1 = 605.
    EXPECT_EQ(pd::ImageWords(40), 485u);
    EXPECT_EQ(pd::ImageWords(50), 605u);
}

TEST(PresetDirectoryImage, SumWrapsModulo65536) {
    MemBlock image(pd::IMAGE_BYTES);
    for (std::size_t w = 0; w < pd::CheckWordIndex(40); ++w) image.SetWord(w, 0xFFFF);
    // 484 words of 0xFFFF sum to -484 modulo 65536; the complement is 483.
    EXPECT_EQ(pd::ComputeCheckWord(image, 40), 483);
}

TEST(EqualiserPreset, UsedBitsLiveInTheBitmap) {
    MemBlock image(pd::IMAGE_BYTES);
    CPreset low, high;
    low.AttachEntry(3, &image);
    // Entry 35 belongs to the second 32-bit value, at byte 4, as bit 35 - 32 = 3. Entry 3 has the
    // same bit number in the first value, so mixing up the two values would show.
    high.AttachEntry(35, &image);
    high.SetUsed(true);
    EXPECT_EQ(pd::ReadLong(image, 4), 1u << 3);
    EXPECT_TRUE(high.IsUsed());
    low.SetFlags(PRESET_FLAG_USED);
    EXPECT_EQ(pd::ReadLong(image, 0), 1u << 3);
    high.SetUsed(false);
    EXPECT_EQ(pd::ReadLong(image, 4), 0u);

    CPreset reread;
    reread.AttachEntry(3, &image);
    EXPECT_TRUE(reread.IsUsed());
}

TEST(EqualiserPreset, EntryZeroMayOnlyBeRecalled) {
    MemBlock image(pd::IMAGE_BYTES);
    CPreset entry;
    entry.AttachEntry(0, &image);
    EXPECT_TRUE(entry.CanRecall());
    EXPECT_FALSE(entry.CanStore());
    EXPECT_FALSE(entry.CanClear());
    EXPECT_FALSE(entry.CanStoreToDisk());
    EXPECT_FALSE(entry.CanRecallFromDisk());
    entry.SetCanStore(true);  // rights of the equaliser are kept in memory only
    EXPECT_TRUE(entry.CanStore());
    // The image is still all zeros, so another entry bound to record 0 would not see the granted
    // right.
    EXPECT_EQ(image, MemBlock(pd::IMAGE_BYTES));
}

struct NameCase {
    std::string name;
    std::string stored;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << "Length" << c.name.size(); }
class PresetNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PresetNames, BoundedTo18BytesAndZeroPadded) {
    for (int family = 0; family < 2; ++family) {
        MemBlock image(pd::IMAGE_BYTES);
        std::unique_ptr<CPreset> entry =
            family == 0 ? std::make_unique<CPreset>() : std::make_unique<CTrellPresetEntry>();
        entry->AttachEntry(1, &image);
        entry->SetName(GetParam().name);
        EXPECT_EQ(entry->GetName(), GetParam().stored);
        // Record 1 starts at 8 + 24 = 32. The name is at byte 32 for CPreset and at byte 34 for
        // CTrellPresetEntry, behind its two-byte flag word.
        const std::size_t field = pd::RecordOffset(1) + (family == 0 ? 0 : 2);
        // The explicit length keeps the zero bytes in the string, so the comparison covers the
        // padding too.
        std::string raw(reinterpret_cast<const char*>(image.Data() + field), pd::NAME_BYTES);
        EXPECT_EQ(raw, GetParam().stored + std::string(18 - GetParam().stored.size(), '\0'));
        // The byte after the field is not part of the name.
        EXPECT_EQ(image.Data()[field + 18], 0);
        std::unique_ptr<CPreset> reread =
            family == 0 ? std::make_unique<CPreset>() : std::make_unique<CTrellPresetEntry>();
        reread->AttachEntry(1, &image);
        EXPECT_EQ(reread->GetName(), GetParam().stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, PresetNames,
                         ::testing::Values(NameCase{"Hall", "Hall"},
                                           NameCase{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQR"},
                                           NameCase{"exactly eighteen..", "exactly eighteen.."},
                                           NameCase{"Caf\xE9 \xBD", "Caf\xE9 \xBD"},
                                           NameCase{"", ""}),
                         [](const auto& info) {
                             // The length serves as the test name because gtest accepts only
                             // letters, digits and underscores there. Names must also be unique,
                             // so a new case needs a length other than 4, 20, 18, 6 or 0.
                             return "Length" + std::to_string(info.param.name.size());
                         });

TEST(CrossoverPreset, UnterminatedNameIsReadWithinItsField) {
    MemBlock image(pd::IMAGE_BYTES);
    const std::size_t record = pd::RecordOffset(4);
    // Fills the whole record, so no zero byte ends the name and the time field behind it holds 'x'
    // as well.
    for (std::size_t i = 0; i < 24; ++i) image.Data()[record + i] = 'x';
    CTrellPresetEntry entry;
    entry.AttachEntry(4, &image);
    EXPECT_EQ(entry.GetName(), std::string(18, 'x'));
}

TEST(CrossoverPreset, FlagsAndTimeAreStoredInTheRecord) {
    MemBlock image(pd::IMAGE_BYTES);
    CTrellPresetEntry entry;
    entry.AttachEntry(2, &image);
    entry.SetUsed(true);
    entry.SetUsed(false);  // a zero argument changes nothing
    EXPECT_TRUE(entry.IsUsed());
    entry.SetCanClear(true);  // locked
    entry.SetCanClear(false);
    EXPECT_FALSE(entry.CanClear());
    EXPECT_EQ(image.Word(pd::RecordOffset(2) / 2), PRESET_FLAG_USED | PRESET_LOCK_CLEAR);
    // SetFlags replaces the whole word, so unlike SetUsed(false) it can take the used bit away.
    entry.SetFlags(0);
    EXPECT_FALSE(entry.IsUsed());
    EXPECT_EQ(image.Word(pd::RecordOffset(2) / 2), 0);
    entry.SetTime(0x11223344);
    EXPECT_EQ(pd::ReadLong(image, pd::RecordOffset(2) + 20), 0x11223344u);
    entry.SetLoaded(true);
    CTrellPresetEntry reread;
    reread.AttachEntry(2, &image);
    EXPECT_EQ(reread.GetTimeStamp(), 0x11223344u);
    EXPECT_FALSE(reread.IsLoaded());
}

TEST(CrossoverPreset, UnboundOrOutOfImageEntryTouchesNothing) {
    MemBlock image(64);  // room for two records only
    CTrellPresetEntry entry;
    // Record 5 would start at 8 + 5 * 24 = 128, beyond the 64 bytes. The writes are dropped, but
    // the object still remembers its name.
    entry.AttachEntry(5, &image);
    entry.SetName("far");
    entry.SetFlags(0x8000);
    EXPECT_EQ(image, MemBlock(64));
    EXPECT_EQ(entry.GetName(), "far");
}

}  // namespace
