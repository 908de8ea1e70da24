// The equaliser device's all-presets and single-preset files.
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "bus/PresetDirectory.h"
#include "bus/System.h"
#include "model/ByteStream.h"
#include "model/DeviceFileBlocks.h"
#include "model/DeviceFileHeader.h"
#include "model/FileByteStream.h"
#include "model/PollingPause.h"
#include "model/SanitizeFileName.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQFileFormat.h"
#include "platform/ProgressSink.h"
#include "platform/ReplacingFile.h"
#include "platform/StdFile.h"
#include "platform/UiServices.h"

using namespace eq_files;
namespace df = device_files;
namespace pd = preset_directory;

namespace {
constexpr int PROGRESS_STEP = 10;

// One stretch of device memory: a byte address and a length in bytes. The transfers move 16-bit
// words, so the length has to be even.
struct Block {
    std::uint32_t address;
    std::size_t bytes;
};
using Blocks = std::array<Block, 3>;
using Image = std::array<std::vector<std::uint8_t>, 3>;

// The order here is also the order of the blocks in the file, and image[0] must stay the directory
// because the loading code checks it by that index. The preset and state areas start at slot 0,
// one stride below preset 1.
constexpr Blocks ALL_BLOCKS{{{CEQDevice::DIRECTORY_ADDRESS, ALL_DIRECTORY_BYTES},
                             {CEQDevice::PRESET_BASE, ALL_PRESETS_BYTES},
                             {CEQDevice::PRESET_STATE_BASE, ALL_STATES_BYTES}}};

// Directory records count from 0, while preset images and state blocks count from 1 because slot 0
// comes before them. Preset 1 therefore gives record 0, image address 0x411000 and state address
// 0x43D200. The number is not checked here, so callers run CheckPreset first.
Blocks PresetBlocks(int preset) {
    const auto n = static_cast<std::uint32_t>(preset);
    return {{{CEQDevice::DIRECTORY_ADDRESS + static_cast<std::uint32_t>(pd::RecordOffset(
                                                 static_cast<std::size_t>(preset - 1))),
              RECORD_BYTES},
             {CEQDevice::PRESET_BASE + CEQDevice::PRESET_STRIDE * n, PRESET_BYTES},
             {CEQDevice::PRESET_STATE_BASE + CEQDevice::PRESET_STATE_STRIDE * n, STATE_BYTES}}};
}

// A transfer the device did not complete.
class DeviceFailure : public CorvanixError {
  public:
    // Derives from CorvanixError so that the handlers for file errors also catch a broken
    // transfer.
    DeviceFailure() : CorvanixError(DEVICE_FAILED_TEXT) {}
};

void Show(UiServices& ui, const char* text) {
    ui.MessageBox(text, MessageButtons::Ok, MessageIcon::Exclamation);
}

// What the user is told of a failure; a file cut short or malformed is an invalid one.
const char* TextOf(const CorvanixError& error) {
    // The view makes the comparisons below compare characters; two plain char pointers would
    // compare addresses.
    const std::string_view what = error.what();
    if (dynamic_cast<const df::FileFormatError*>(&error) != nullptr ||
        what == CByteStream::kEndOfStreamText || what == CByteStream::kMemoryErrorText)
        return INVALID_FORMAT_TEXT;
    return error.what();
}

// Throws at the first block that fails, so an image that is returned holds all three blocks in the
// order of the table.
Image ReadBlocks(CDevice& device, const Blocks& blocks, ProgressSink* progress) {
    Image image;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // Lengths are in bytes but ReadMemory counts words: 256 bytes become 128 words.
        std::vector<std::uint16_t> words(blocks[k].bytes / 2);
        if (device.ReadMemory(blocks[k].address, static_cast<int>(words.size()), words.data(),
                              progress) != 0)
            throw DeviceFailure();
        image[k] = df::BytesOfWords(words);
    }
    return image;
}

// Throws when the transfer fails. Blocks written by earlier calls stay in the device, since
// nothing here rolls them back.
void WriteBlock(CDevice& device, std::uint32_t address, const std::vector<std::uint8_t>& bytes,
                ProgressSink* progress) {
    const std::vector<std::uint16_t> words = df::WordsOfBytes(bytes);
    if (device.WriteMemory(address, static_cast<int>(words.size()), words.data(), progress) != 0)
        throw DeviceFailure();
}

// Reads the blocks from the device, then writes the file beside its target and puts it in
// place only when complete: a failed transfer never leaves a cut-short file or replaces a good
// one.
void SaveFile(CDevice& device, CSystem& system, const std::string& path, std::uint32_t kind,
              const Blocks& blocks, const char* text) {
    UiServices& ui = system.GetUi();
    try {
        // Constructed before the device is read, so if this throws no transfer is started.
        ReplacingFile file(path);
        Image image;
        {
            // The inner braces limit the window and the polling pause to the transfer. Both are
            // gone before the file is written, and also before the handler below shows its message
            // when the transfer throws.
            const std::unique_ptr<ProgressSink> progress = ui.OpenProgressWindow(text);
            // There may be no window; the transfer then runs with a null progress pointer.
            if (progress) progress->SetStep(PROGRESS_STEP);
            PollingPause pause(&system);
            image = ReadBlocks(device, blocks, progress.get());
        }
        CFileByteStream stream(CByteStream::kStore, file);
        // LoadFile expects exactly this sequence: the header first, then the blocks in table
        // order.
        DeviceFileHeader{kind, device.GetSerialNumber(), device.GetDeviceType()}.Write(stream);
        for (const auto& block : image) df::WriteBytesBlock(stream, block);
        // The stream is finished before Commit puts the file in place. An exception at any earlier
        // step skips Commit.
        stream.Close();
        file.Commit();
    } catch (const CorvanixError& error) {
        Show(ui, error.what());
    }
}

// Reads and checks a whole file before anything of it reaches the device; the refusal's text,
// or none with the blocks in `image`.
std::optional<const char*> LoadFile(const std::string& path, std::uint32_t kind,
                                    const char* otherKindText, std::uint16_t type,
                                    const Blocks& blocks, Image& image) {
    // The checks run from the general to the particular: header, kind of file, device type, then
    // the length of each block. A refusal at a later block leaves `image` partly filled, so
    // callers use it only when no text comes back.
    try {
        StdFile file(path, StdFile::Mode::Read);
        CFileByteStream stream(CByteStream::kLoad, file);
        DeviceFileHeader header;
        if (!header.Read(stream)) return INVALID_FORMAT_TEXT;
        if (header.kind != kind) return otherKindText;
        // The serial number is not compared: a file may go into any equaliser processor.
        if (header.deviceType != type) return WRONG_DEVICE_TEXT;
        // Only the lengths of the table matter here. The addresses come from the caller and not
        // from the file, which lets a single preset be loaded into another slot than the one it
        // was saved from.
        for (std::size_t k = 0; k < blocks.size(); ++k)
            image[k] = df::ReadExactBlock(stream, blocks[k].bytes);
    } catch (const CorvanixError& error) {
        return TextOf(error);
    }
    return std::nullopt;
}

// Two digits keep the files in numeric order: preset 7 named Vocal contributes " P07 - Vocal"
// before sanitizing. The time is the entry's own stamp, not the moment of saving.
std::string PresetFileName(const std::string& device, int preset, const PresetInfo& entry) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", preset);
    return SanitizeFileName(device) +
           SanitizeFileName(" P" + std::string(number) + " - " + entry.name) + " " +
           df::FileNameTime(static_cast<std::time_t>(entry.time));
}
}  // namespace

// The proposed name carries the current time, because the directory as a whole has no single time
// stamp to use.
void CEQDevice::StoreAllToDisk() {
    if (system_ == nullptr) return;
    const std::string name =
        SanitizeFileName(GetDeviceName()) + " all presets " + df::FileNameTime(std::time(nullptr));
    const std::string path = system_->GetUi().ChooseFileToSave({}, ALL_FILTER, ALL_EXTENSION, name);
    // With no path chosen the command ends before the device is touched.
    if (path.empty()) return;
    SaveFile(*this, *system_, path, FILE_KIND_M20_ALL_PRESETS, ALL_BLOCKS, ALL_TO_DISK_TEXT);
}

// An index outside 1 to 40 throws before any dialog opens, which also protects the array access
// below.
void CEQDevice::StorePresetToDisk(int preset) {
    CheckPreset(preset);
    if (system_ == nullptr) return;
    const std::string name = PresetFileName(
        GetDeviceName(), preset, presets_[static_cast<std::size_t>(preset - 1)]->Snapshot());
    const std::string path =
        system_->GetUi().ChooseFileToSave({}, PRESET_FILTER, PRESET_EXTENSION, name);
    if (path.empty()) return;
    SaveFile(*this, *system_, path, FILE_KIND_M20_PRESET, PresetBlocks(preset),
             PRESET_TO_DISK_TEXT);
}

// False covers a cancelled dialog, a refused file and a failed transfer alike; the user has been
// told of the last two by then.
bool CEQDevice::LoadAllFromDisk() {
    if (system_ == nullptr) return false;
    UiServices& ui = system_->GetUi();
    const std::string path = ui.ChooseFileToOpen({}, ALL_FILTER, ALL_EXTENSION);
    if (path.empty()) return false;
    Image image;
    if (const auto refusal =
            LoadFile(path, FILE_KIND_M20_ALL_PRESETS, OLD_FORMAT_TEXT, type_, ALL_BLOCKS, image)) {
        Show(ui, *refusal);
        return false;
    }
    // A directory whose check word is wrong would be reset by the device's next read, every
    // entry lost: the file is refused before anything reaches the device.
    if (!pd::HasValidCheckWord(MemBlock(image[0]), PRESETS)) {
        Show(ui, INVALID_FORMAT_TEXT);
        return false;
    }
    bool ok = true;
    {
        const std::unique_ptr<ProgressSink> progress = ui.OpenProgressWindow(ALL_TO_DEVICE_TEXT);
        if (progress) progress->SetStep(PROGRESS_STEP);
        PollingPause pause(system_);
        try {
            // The directory goes first, then images and states. The first failure ends the loop,
            // and the blocks already sent remain in the device.
            for (std::size_t k = 0; k < ALL_BLOCKS.size(); ++k)
                WriteBlock(*this, ALL_BLOCKS[k].address, image[k], progress.get());
        } catch (const CorvanixError& error) {
            ok = false;
            Show(ui, error.what());
        }
        // The directory is read again whatever reached the device.
        spare_ = 0;
        // ReadPresetDirectory returns at once while spare_ is nonzero, so the flag has to be
        // cleared before this call.
        LoadConfiguration(false);
    }
    // Runs after a failed transfer too, since part of the device's contents may have changed, and
    // only once the polling pause is over.
    AnnounceActiveDevice();
    return ok;
}

// Unlike the all-presets load, this updates the local directory image and entry first and then
// sends one directory entry, the preset image and its state block.
bool CEQDevice::RecallPresetFromDisk(int preset) {
    CheckPreset(preset);
    if (system_ == nullptr) return false;
    UiServices& ui = system_->GetUi();
    const std::string path = ui.ChooseFileToOpen({}, PRESET_FILTER, PRESET_EXTENSION);
    if (path.empty()) return false;
    // The addresses follow the preset chosen now: a file saved from preset 3 and loaded into 12
    // goes to image address 0x41C000.
    const Blocks blocks = PresetBlocks(preset);
    Image image;
    if (const auto refusal =
            LoadFile(path, FILE_KIND_M20_PRESET, UNSUPPORTED_FORMAT_TEXT, type_, blocks, image)) {
        Show(ui, *refusal);
        return false;
    }
    bool ok = true;
    {
        const std::unique_ptr<ProgressSink> progress = ui.OpenProgressWindow(PRESET_TO_DEVICE_TEXT);
        if (progress) progress->SetStep(PROGRESS_STEP);
        PollingPause pause(system_);
        const std::vector<std::uint8_t>& record = image[0];
        CSerialMessage message(this);
        {
            // The lock spans the record, the entry and the building of the message, so the three
            // agree. It is released before the exchange, which may take long.
            const auto lock = LockPresets();
            const std::size_t offset = pd::RecordOffset(static_cast<std::size_t>(preset - 1));
            std::memcpy(directory_.Data() + offset, record.data(), RECORD_BYTES);
            // The entry keeps its own rights; it takes the name and the time of the file.
            CPreset& entry = *presets_[static_cast<std::size_t>(preset - 1)];
            const auto* name = reinterpret_cast<const char*>(record.data());
            // A name that fills all NAME_BYTES has no terminating zero, so its length is bounded
            // here.
            entry.SetName(std::string(name, strnlen(name, pd::NAME_BYTES)));
            std::uint32_t time = 0;
            // The time follows the name, lowest byte first: bytes 10 32 54 76 (hex) give
            // 0x76543210.
            for (std::size_t i = 0; i < 4; ++i)
                time |= static_cast<std::uint32_t>(record[pd::NAME_BYTES + i]) << (8 * i);
            entry.SetTime(time);
            entry.SetUsed(true);
            // Drops the cached curve data, so GetPresetData fetches the new image instead of
            // showing the old one.
            entry.SetLoaded(false);
            message.BuildPresetEntryWrite(preset - 1, true);
        }
        try {
            // If the entry is not accepted, the throw keeps the image and the state block from
            // being sent.
            if (Exchange(message) != CSerialMessage::RESULT_OK) throw DeviceFailure();
            WriteBlock(*this, blocks[1].address, image[1], progress.get());
            WriteBlock(*this, blocks[2].address, image[2], progress.get());
        } catch (const CorvanixError& error) {
            ok = false;
            // The image may now differ from the device's: read it again when next asked.
            spare_ = 0;
            Show(ui, error.what());
        }
    }
    AnnounceActiveDevice();
    return ok;
}
