/*
 * Keeps each preset entry's cached fields in step with its record in the directory image.
 * AttachEntry binds the entry and fills the cache from the image; after that the getters read only
 * the cache, while the setters of stored fields change the cache and write through if the record
 * lies inside the image. The two classes share the binding and name helpers but place the fields
 * at different offsets. The image's check word is not updated here, so it must be stored again
 * after edits.
 */
#include "bus/Preset.h"

#include <algorithm>
#include <cstring>

#include "bus/PresetDirectory.h"

namespace pd = preset_directory;

namespace {
// Offsets inside a record.
constexpr std::size_t EQ_NAME = 0;
constexpr std::size_t EQ_TIME = 18;
constexpr std::size_t XO_FLAGS = 0;
constexpr std::size_t XO_NAME = 2;
constexpr std::size_t XO_TIME = 20;
// The equaliser record has no flag word to read rights from, so entry 0 gets these on attach.
// Recall from the device is the one right left open.
constexpr std::uint16_t EQ_ENTRY0_LOCKS =
    PRESET_LOCK_LOAD | PRESET_LOCK_SAVE | PRESET_LOCK_CLEAR | PRESET_LOCK_STORE;
}  // namespace

std::unique_lock<std::recursive_mutex> CPreset::Guard() const {
    // A default unique_lock owns no mutex, so callers hold the result the same way in both cases.
    return lock_ ? std::unique_lock(*lock_) : std::unique_lock<std::recursive_mutex>();
}

std::string CPreset::GetName() const {
    const auto guard = Guard();
    return name_;
}

std::uint32_t CPreset::GetTimeStamp() const {
    const auto guard = Guard();
    return time_;
}

std::uint16_t CPreset::GetFlags() const {
    const auto guard = Guard();
    return flags_;
}

int CPreset::GetIndex() const {
    const auto guard = Guard();
    return index_;
}

bool CPreset::IsLoaded() const {
    const auto guard = Guard();
    return loaded_;
}

PresetInfo CPreset::Snapshot() const {
    const auto guard = Guard();
    return {name_, time_, flags_, loaded_};
}

void CPreset::SetLoaded(bool loaded) {
    const auto guard = Guard();
    loaded_ = loaded;
}

std::vector<std::uint8_t>& CPreset::Data() {
    if (data_.size() != DATA_BYTES) data_.assign(DATA_BYTES, 0);
    return data_;
}

long CPreset::RecordOffset() const {
    if (image_ == nullptr || index_ < 0) return -1;
    const std::size_t offset = pd::RecordOffset(static_cast<std::size_t>(index_));
    // The whole record must fit: in a 2048-byte image record 84 ends exactly at 2048, and 85 is
    // refused.
    if (offset + pd::RECORD_BYTES > image_->Size()) return -1;
    return static_cast<long>(offset);
}

std::string CPreset::ReadName(std::size_t offset) const {
    const char* field = reinterpret_cast<const char*>(image_->Data() + offset);
    // A name that fills all 18 bytes has no terminator, so the field width has to bound the scan.
    const std::size_t length = strnlen(field, pd::NAME_BYTES);
    return std::string(field, length);
}

void CPreset::WriteName(std::size_t offset) {
    std::uint8_t* field = image_->Data() + offset;
    // Clearing the field first removes the tail of a longer old name.
    std::memset(field, 0, pd::NAME_BYTES);
    std::memcpy(field, name_.data(), std::min(name_.size(), pd::NAME_BYTES));
}

// The cache is cleared before the offset is checked, so an entry that gets -1 is left empty
// instead of showing its former record.
long CPreset::Bind(int index, MemBlock* image) {
    image_ = image;
    index_ = index;
    loaded_ = false;
    flags_ = 0;
    name_.clear();
    time_ = 0;
    return RecordOffset();
}

void CPreset::AttachEntry(int index, MemBlock* image) {
    const auto guard = Guard();
    const long record = Bind(index, image);
    if (record < 0) return;
    name_ = ReadName(static_cast<std::size_t>(record) + EQ_NAME);
    time_ = pd::ReadLong(*image_, static_cast<std::size_t>(record) + EQ_TIME);
    // The head is two longs with one used bit per entry: index 37 is bit 5 of the long at byte 4.
    const std::uint32_t bitmap = pd::ReadLong(*image_, index < 32 ? 0 : 4);
    if ((bitmap >> (index % 32)) & 1u) flags_ = PRESET_FLAG_USED;
    if (index == 0) flags_ |= EQ_ENTRY0_LOCKS;
}

void CPreset::SetName(const std::string& name) {
    const auto guard = Guard();
    name_ = name.substr(0, pd::NAME_BYTES);
    const long record = RecordOffset();
    if (record >= 0) WriteName(static_cast<std::size_t>(record) + EQ_NAME);
}

void CPreset::SetTime(std::uint32_t secondsSince1970) {
    const auto guard = Guard();
    time_ = secondsSince1970;
    const long record = RecordOffset();
    if (record >= 0) pd::WriteLong(*image_, static_cast<std::size_t>(record) + EQ_TIME, time_);
}

void CPreset::SetFlags(std::uint16_t flags) {
    const auto guard = Guard();
    flags_ = flags;
    WriteUsedBit((flags & PRESET_FLAG_USED) != 0);
}

void CPreset::SetUsed(bool used) {
    const auto guard = Guard();
    if (used) {
        flags_ |= PRESET_FLAG_USED;
    } else {
        flags_ &= static_cast<std::uint16_t>(~PRESET_FLAG_USED);
    }
    WriteUsedBit(used);
}

// A set bit denies, so allowing clears it. This works in both directions, unlike Lock in the
// crossover class, and leaves the image alone.
void CPreset::SetRight(std::uint16_t bit, bool allowed) {
    const auto guard = Guard();
    if (allowed) {
        flags_ &= static_cast<std::uint16_t>(~bit);
    } else {
        flags_ |= bit;
    }
}

void CPreset::WriteUsedBit(bool used) {
    if (RecordOffset() < 0) return;
    const std::size_t offset = index_ < 32 ? 0 : 4;
    const std::uint32_t bit = 1u << (index_ % 32);
    // The long is shared with the used bits of other entries, so it is read, changed in one bit
    // and written back.
    std::uint32_t bitmap = pd::ReadLong(*image_, offset);
    bitmap = used ? (bitmap | bit) : (bitmap & ~bit);
    pd::WriteLong(*image_, offset, bitmap);
}

void CTrellPresetEntry::AttachEntry(int index, MemBlock* image) {
    const auto guard = Guard();
    const long record = Bind(index, image);
    if (record < 0) return;
    const auto offset = static_cast<std::size_t>(record);
    // Word takes a word index, hence the halving: record 1 starts at byte 32, so its flags are
    // word 16.
    flags_ = image_->Word((offset + XO_FLAGS) / 2);
    name_ = ReadName(offset + XO_NAME);
    time_ = pd::ReadLong(*image_, offset + XO_TIME);
}

void CTrellPresetEntry::SetName(const std::string& name) {
    const auto guard = Guard();
    name_ = name.substr(0, pd::NAME_BYTES);
    const long record = RecordOffset();
    if (record >= 0) WriteName(static_cast<std::size_t>(record) + XO_NAME);
}

void CTrellPresetEntry::SetTime(std::uint32_t secondsSince1970) {
    const auto guard = Guard();
    time_ = secondsSince1970;
    const long record = RecordOffset();
    if (record >= 0) pd::WriteLong(*image_, static_cast<std::size_t>(record) + XO_TIME, time_);
}

void CTrellPresetEntry::SetFlags(std::uint16_t flags) {
    const auto guard = Guard();
    flags_ = flags;
    WriteFlags();
}

void CTrellPresetEntry::SetUsed(bool used) {
    const auto guard = Guard();
    // False is ignored: a crossover entry's used bit comes off only through SetFlags or by
    // attaching again.
    if (!used) return;
    flags_ |= PRESET_FLAG_USED;
    WriteFlags();
}

void CTrellPresetEntry::Lock(std::uint16_t bit, bool locked) {
    const auto guard = Guard();
    if (!locked) return;
    flags_ |= bit;
    WriteFlags();
}

// Stores the whole word, so the used bit and earlier locks go back along with the bit just set.
void CTrellPresetEntry::WriteFlags() {
    const long record = RecordOffset();
    if (record >= 0) image_->SetWord((static_cast<std::size_t>(record) + XO_FLAGS) / 2, flags_);
}
