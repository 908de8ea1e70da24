// The equaliser device's preset directory and its store, recall and clear commands.
#include <ctime>
#include <vector>

#include "bus/PresetDirectory.h"
#include "bus/System.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "platform/CorvanixError.h"

namespace pd = preset_directory;

namespace {
constexpr std::size_t DIRECTORY_WORDS = pd::ImageWords(CEQDevice::PRESETS);  // 485
constexpr std::size_t BLOCK_WORDS = 128;

// std::tm counts years from 1900 and months from 0, so June 2005 becomes 105 and 5. A tm_isdst of
// -1 lets mktime decide on summer time; a fixed 0 could shift a June hour. The result depends on
// the computer's time zone.
std::uint32_t LocalTime(int year, int month, int day, int hour) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_isdst = -1;
    return static_cast<std::uint32_t>(std::mktime(&date));
}
}  // namespace

std::uint32_t CEQDevice::FactoryTime() { return LocalTime(2005, 6, 24, 10); }
std::uint32_t CEQDevice::ResetTime() { return LocalTime(2000, 1, 1, 0); }

// Presets are numbered 1 to 40 for callers and stored at index preset - 1. Callers check before
// they index or send anything.
void CEQDevice::CheckPreset(int preset) const {
    if (preset < 1 || preset > PRESETS) throw CorvanixError("invalid preset index");
}

// spare_ marks the directory as read, so repeated calls cost nothing. Code that changes the
// device's directory behind it sets spare_ to 0 to force a new read.
void CEQDevice::ReadPresetDirectory() {
    if (spare_ != 0) return;
    // Read aside first: a read that fails leaves the image and the entries as they were, and
    // the directory is read again next time rather than reset.
    std::vector<std::uint16_t> words(DIRECTORY_WORDS);
    if (ReadMemory(DIRECTORY_ADDRESS, static_cast<int>(words.size()), words.data()) != 0) return;
    bool valid = false;
    {
        // Image and entries change under one lock, so nobody who takes it sees new words with old
        // entries.
        const auto lock = LockPresets();
        for (std::size_t i = 0; i < words.size(); ++i) directory_.SetWord(i, words[i]);
        valid = pd::HasValidCheckWord(directory_, PRESETS);
        if (valid) {
            for (int i = 0; i < PRESETS; ++i)
                presets_[static_cast<std::size_t>(i)]->AttachEntry(i, &directory_);
        } else {
            // A wrong check word: the table is reset silently and written back.
            for (std::size_t i = 0; i < DIRECTORY_WORDS - 1; ++i) directory_.SetWord(i, 0);
            // The last word, index 484, is the check word; the loop above stops just before it.
            directory_.SetWord(DIRECTORY_WORDS - 1, 0xFFFF);
        }
    }
    if (!valid) {
        std::vector<std::uint16_t> image(directory_.WordCount());
        {
            const auto lock = LockPresets();
            // The copy is taken before the entries get their placeholder values, and the device is
            // sent this copy once the lock is released.
            for (std::size_t i = 0; i < image.size(); ++i) image[i] = directory_.Word(i);
            const std::uint32_t time = ResetTime();
            // Runs to index 40 inclusive, which covers the extra entry that GetPresetData knows as
            // 41.
            for (std::size_t i = 0; i <= PRESETS; ++i) {
                CPreset& entry = *presets_[i];
                entry.SetUsed(false);
                entry.SetName("-");
                entry.SetTime(time);
                entry.SetLoaded(false);
            }
        }
        // Each subspan needs a full 128 words, so the image's word count must be a multiple of
        // 128. Addresses count bytes: word 128 goes to 0x402300.
        for (std::size_t first = 0; first < image.size(); first += BLOCK_WORDS) {
            Write(DIRECTORY_ADDRESS + static_cast<std::uint32_t>(2 * first),
                  std::span<const std::uint16_t>(image).subspan(first, BLOCK_WORDS));
        }
    }
    // Also reached after a reset; only a failed read leaves the flag at 0.
    spare_ = 1;
}

void CEQDevice::WritePresetDirectory() { TryWritePresetDirectory(); }

bool CEQDevice::TryWritePresetDirectory() {
    std::vector<std::uint16_t> words;
    {
        const auto lock = LockPresets();
        // The check word has to be renewed before the copy, or the next read would find it wrong
        // and reset the table.
        pd::StoreCheckWord(directory_, PRESETS);
        words.resize(directory_.WordCount());
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = directory_.Word(i);
    }
    // Sent from the copy, so the lock is not held during the transfer.
    return WriteMemory(DIRECTORY_ADDRESS, static_cast<int>(words.size()), words.data()) == 0;
}

void CEQDevice::WritePresetEntry(int preset) { TryWritePresetEntry(preset); }

// Sends a single entry instead of the whole directory. The message counts entries from 0 and is
// built under the lock, then exchanged without it.
bool CEQDevice::TryWritePresetEntry(int preset) {
    CheckPreset(preset);
    if (system_ == nullptr) return false;
    CSerialMessage message(this);
    {
        const auto lock = LockPresets();
        message.BuildPresetEntryWrite(preset - 1,
                                      presets_[static_cast<std::size_t>(preset - 1)]->IsUsed());
    }
    return Exchange(message) == CSerialMessage::RESULT_OK;
}

void CEQDevice::ClearAllPresets() { TryClearAllPresets(); }

// All entries are reset locally first, then one directory write replaces a separate exchange for
// each preset.
bool CEQDevice::TryClearAllPresets() {
    {
        const auto lock = LockPresets();
        ResetPresetEntries(PRESETS, FactoryTime());
    }
    return TryWritePresetDirectory();
}

// Only the directory entry is sent; the preset's image in the device is not written here.
void CEQDevice::ClearPreset(int preset) {
    CheckPreset(preset);
    presets_[static_cast<std::size_t>(preset - 1)]->SetUsed(false);
    WritePresetEntry(preset);
}

void CEQDevice::StorePreset(int preset, bool notify) { TryStorePreset(preset, notify); }

bool CEQDevice::TryStorePreset(int preset, bool notify) {
    CheckPreset(preset);
    CSerialMessage message(this);
    message.BuildPresetStore(serial_, type_, static_cast<std::uint16_t>(preset));
    // Two separate results, so the entry is written even when the store command failed; && on the
    // calls would skip it.
    const bool stored = Exchange(message) == CSerialMessage::RESULT_OK;
    const bool listed = TryWritePresetEntry(preset);
    GetEQState()->SetCurrentPreset(static_cast<std::uint16_t>(preset));
    // The cached data predates the store, so the next GetPresetData has to read the image again.
    presets_[static_cast<std::size_t>(preset - 1)]->SetLoaded(false);
    if (notify) AnnounceActiveDevice();
    return stored && listed;
}

// The recall changes settings inside the device, so the local configuration is loaded again
// afterwards, whether or not the exchange succeeded.
void CEQDevice::RecallPreset(int preset, bool /*mute*/) {
    CheckPreset(preset);
    CSerialMessage message(this);
    message.BuildPresetRecall(serial_, type_, static_cast<std::uint16_t>(preset));
    message.SetTimeout(300);
    Exchange(message);
    ReloadConfiguration();
}

// WriteFactoryImage puts the defaults in preset 1. If another setup has been stored there since,
// that one is recalled.
void CEQDevice::RecallFactoryDefault() { RecallPreset(1, false); }

// The pointer leads into the entry's own buffer, at the image of the edited channel, so the caller
// must not free it. After a failed read it is still returned, with the buffer as it was.
std::uint8_t* CEQDevice::GetPresetData(int preset) {
    // The entry after the last preset (41) holds the guest view's reference curve.
    if (preset < 1 || preset > PRESETS + 1) throw CorvanixError("invalid preset index");
    CPreset& entry = *presets_[static_cast<std::size_t>(preset - 1)];
    std::vector<std::uint8_t>& data = entry.Data();
    if (!entry.IsLoaded()) {
        // The words hold both channels' images, so changing the edited channel needs no new read.
        std::vector<std::uint16_t> words(PRESET_WORDS);
        // A failed read leaves the entry unloaded, so the next use reads again.
        if (ReadMemory(PRESET_BASE + PRESET_STRIDE * static_cast<std::uint32_t>(preset),
                       static_cast<int>(words.size()), words.data()) == 0) {
            const auto lock = LockPresets();
            for (std::size_t i = 0; i < words.size(); ++i) {
                // Low byte first whatever the computer's byte order: 0x1234 is stored as 34 12.
                data[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
                data[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
            }
            // Set only after the last byte is in place and still under the lock, so a loaded entry
            // is a complete one.
            entry.SetLoaded(true);
        }
    }
    // The channel-1 image follows the channel-0 image.
    return data.data() + 2 * CEQDSP::IMAGE_WORDS * static_cast<std::size_t>(EditedChannel());
}
