// The crossover device's preset directory and its store, recall and clear commands.
#include <ctime>
#include <vector>

#include "bus/PresetDirectory.h"
#include "bus/System.h"
#include "model/xover/TrellDevice.h"
#include "platform/CorvanixError.h"
#include "platform/UiServices.h"

namespace pd = preset_directory;

namespace {
constexpr const char* CRC_ERROR =
    "The preset table in the device has generated a CRC error\nThe table will be reset, all "
    "presets are lost.";
constexpr const char* VERSION_WRONG = "Preset table version wrong, clearing all presets...";

// The read buffer takes its size from PRESETS, the same count that the check word and the entries
// use.
constexpr std::size_t DirectoryWords() { return pd::ImageWords(CTrellDevice::PRESETS); }
}  // namespace

// tm_year counts from 1900 and tm_mon from 0, so 5 is June. mktime takes the fields as local time,
// and -1 lets it decide on daylight saving, so the result depends on the computer's time zone.
std::uint32_t CTrellDevice::FactoryTime() {
    std::tm date{};
    date.tm_year = 2005 - 1900;
    date.tm_mon = 5;
    date.tm_mday = 28;
    date.tm_hour = 15;
    date.tm_min = 30;
    date.tm_isdst = -1;
    return static_cast<std::uint32_t>(std::mktime(&date));
}

void CTrellDevice::CheckPreset(int preset) {
    if (preset < 1 || preset > PRESETS) throw CorvanixError("invalid preset index");
}

// Presets are numbered from 1 and entries from 0, so preset 1 is entry 0. Callers run CheckPreset
// first.
CTrellPresetEntry* CTrellDevice::Entry(int preset) const {
    return static_cast<CTrellPresetEntry*>(GetPresetEntry(preset - 1));
}

// Loads the directory once: spare_ is set only at the end, so after a failed directory read the
// next call tries again. A failed read of owner block B does not stop the load.
void CTrellDevice::ReadPresetDirectory() {
    if (spare_ != 0) return;
    std::array<std::uint16_t, CTrellOwnerLocks::BLOCK_B_WORDS> ownerB{};
    if (ReadMemory(OWNER_B_ADDRESS, static_cast<int>(ownerB.size()), ownerB.data()) == 0) {
        owners_.LoadBlockB(ownerB);
    }
    // Read aside first: a read that fails half-way leaves the image as it was.
    std::vector<std::uint16_t> words(DirectoryWords());
    if (ReadMemory(DIRECTORY_ADDRESS, static_cast<int>(words.size()), words.data()) != 0) return;
    const char* fault = nullptr;
    {
        const auto lock = LockPresets();
        for (std::size_t i = 0; i < words.size(); ++i) directory_.SetWord(i, words[i]);
        // The check word comes first, since the version in a damaged image would mean nothing.
        // Entries are attached only when both tests pass.
        if (!pd::HasValidCheckWord(directory_, PRESETS)) {
            fault = CRC_ERROR;
        } else if (pd::ReadLong(directory_, 0) != pd::XO_VERSION) {
            fault = VERSION_WRONG;
        } else {
            for (int i = 0; i < PRESETS; ++i)
                presets_[static_cast<std::size_t>(i)]->AttachEntry(i, &directory_);
        }
    }
    // The message box and the reset run without the lock: the GUI thread paints meanwhile.
    if (fault != nullptr) {
        system_->GetUi().MessageBox(fault, MessageButtons::Ok, MessageIcon::Exclamation);
        ClearAllPresets();
    }
    spare_ = 1;
}

void CTrellDevice::ClearAllPresets() { TryClearAllPresets(); }

// Resets the entries and the version in memory, then leaves the check word to
// TryWritePresetDirectory. False means that the device did not take the table, although the memory
// is already cleared.
bool CTrellDevice::TryClearAllPresets() {
    {
        const auto lock = LockPresets();
        ResetPresetEntries(PRESETS, FactoryTime());
        pd::WriteLong(directory_, 0, pd::XO_VERSION);
    }
    return TryWritePresetDirectory();
}

void CTrellDevice::WritePresetDirectory() { TryWritePresetDirectory(); }

bool CTrellDevice::TryWritePresetDirectory() {
    std::vector<std::uint16_t> words;
    {
        const auto lock = LockPresets();
        // The check word must be stored before the words are copied, or the device would get an
        // old one. The copy lets the slow write run without the lock.
        pd::StoreCheckWord(directory_, PRESETS);
        words.resize(directory_.WordCount());
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = directory_.Word(i);
    }
    const bool written =
        WriteMemory(DIRECTORY_ADDRESS, static_cast<int>(words.size()), words.data()) == 0;
    AnnounceActiveDevice();
    return written;
}

void CTrellDevice::WritePresetEntry(int preset) { TryWritePresetEntry(preset); }

// A bad number throws, while a missing system or a failed exchange returns false. The frame wants
// the entry index, hence preset - 1.
bool CTrellDevice::TryWritePresetEntry(int preset) {
    CheckPreset(preset);
    if (system_ == nullptr) return false;
    CSerialMessage message(this);
    {
        // The frame takes the record and a new check word from the image.
        const auto lock = LockPresets();
        message.BuildTrellPresetEntryWrite(preset - 1);
    }
    system_->SendAndWait(&message);
    return message.GetResult() == CSerialMessage::RESULT_OK;
}

void CTrellDevice::ClearPreset(int preset) {
    CheckPreset(preset);
    // Clearing only zeroes the flags and sends this one entry. The flags must change first,
    // because the frame is built from memory.
    Entry(preset)->SetFlags(0);
    WritePresetEntry(preset);
}

void CTrellDevice::StorePreset(int preset, bool notify) { TryStorePreset(preset, notify); }

// Two exchanges: the device stores its settings, then gets the directory entry. The second runs
// whatever the first returned, and the result is true only when both were acknowledged.
bool CTrellDevice::TryStorePreset(int preset, bool notify) {
    CheckPreset(preset);
    if (system_ == nullptr) return false;
    CSerialMessage message(this);
    message.BuildPresetStore(serial_, type_, static_cast<std::uint16_t>(preset));
    system_->SendAndWait(&message);
    const bool stored = message.GetResult() == CSerialMessage::RESULT_OK;
    const bool listed = TryWritePresetEntry(preset);
    GetTrellState()->SetCurrentPreset(static_cast<std::uint16_t>(preset));
    Entry(preset)->SetLoaded(false);
    if (notify) AnnounceActiveDevice();
    return stored && listed;
}

void CTrellDevice::RecallPreset(int preset, bool mute) {
    CheckPreset(preset);
    if (system_ == nullptr) return;
    CSerialMessage message(this);
    message.BuildPresetRecallMute(serial_, type_, static_cast<std::uint16_t>(preset), mute ? 1 : 0);
    system_->SendAndWait(&message);
    // A recall replaces the settings in the device, so the configuration is loaded again to bring
    // the model in line.
    ReloadConfiguration();
}

void CTrellDevice::RecallFactoryDefault() { RecallPreset(1, true); }
