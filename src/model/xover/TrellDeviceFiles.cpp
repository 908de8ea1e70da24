// The crossover device's backup and restore of all presets, and its single-preset files.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "bus/PresetDirectory.h"
#include "bus/System.h"
#include "model/DeviceFileHeader.h"
#include "model/FileByteStream.h"
#include "model/FileScramble.h"
#include "model/PollingPause.h"
#include "model/SanitizeFileName.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellFileFormat.h"
#include "model/xover/TrellFileReaders.h"
#include "model/xover/TrellFileWork.h"
#include "platform/ProgressTask.h"
#include "platform/ReplacingFile.h"
#include "platform/StdFile.h"
#include "platform/UiServices.h"

using namespace trell_files;
namespace pd = preset_directory;

namespace {
constexpr WorkerTexts BACKUP_TEXTS{"Initializing backup...", "Performing backup..."};
constexpr WorkerTexts RESTORE_TEXTS{"Initializing restore...", "Performing restore..."};
constexpr const char* TO_DISK_TEXT = "Copying preset from the device to disk...";
constexpr const char* TO_DEVICE_TEXT = "Copying preset from disk to the device...";
constexpr int PROGRESS_STEP = 10;

// The file holds, in this order, the header, the preset directory, owner block B and the presets.
// Each early return comes before Commit, so a failed or aborted backup leaves a file already at
// that path as it was.
Outcome WriteBackup(CTrellDevice& device, ReplacingFile& file, ProgressTask& task,
                    std::uint8_t start) {
    CFileByteStream stream(CByteStream::kStore, file);
    DeviceFileHeader{FILE_KIND_R40_BACKUP, device.GetSerialNumber(), device.GetDeviceType()}.Write(
        stream);
    std::vector<std::uint8_t> block;
    Outcome outcome = ReadDevice(device, CTrellDevice::DIRECTORY_ADDRESS, DIRECTORY_BYTES,
                                 DIRECTORY_BYTES, block);
    if (!outcome.Succeeded()) return outcome;
    WriteBytesBlock(stream, block);
    outcome =
        ReadDevice(device, CTrellDevice::OWNER_B_ADDRESS, OWNER_B_BYTES, OWNER_B_BYTES, block);
    if (!outcome.Succeeded()) return outcome;
    // Only the owner block is scrambled; the directory and the presets go out as read. ReadBackup
    // is handed a start value of its own, which has to match this one for the block to come back.
    ScrambleBytes(block, start);
    WriteBytesBlock(stream, block);
    // Preset by preset, so that an abort takes effect soon.
    outcome = ReadDevice(device, BACKUP_PRESETS_ADDRESS, BACKUP_PRESETS_BYTES, PRESET_BYTES, block,
                         &task.Bar(), &task);
    if (!outcome.Succeeded()) return outcome;
    WriteBytesBlock(stream, block);
    stream.Close();
    // The last look at the abort request: one made after the final read still ends here, before
    // the finished file takes its place.
    if (task.IsAbortRequested()) return {Result::Aborted, {}};
    file.Commit();
    return {};
}

// A record's name field (after the flag word) up to its first zero, and its time stamp.
std::string RecordName(const std::vector<std::uint8_t>& record) {
    // The length is bounded by the field, so a name that fills all of it without a zero ends there
    // and does not run on into the bytes behind it.
    const auto* name = reinterpret_cast<const char*>(record.data() + 2);
    return std::string(name, strnlen(name, pd::NAME_BYTES));
}

// The stamp is in bytes 20 to 23, lowest byte first: 10 20 30 40 (hex) gives 0x40302010. Putting
// it together byte by byte makes the result independent of the host's byte order. The record must
// hold at least 24 bytes.
std::uint32_t RecordTime(const std::vector<std::uint8_t>& record) {
    std::uint32_t time = 0;
    for (std::size_t i = 0; i < 4; ++i)
        time |= static_cast<std::uint32_t>(record[20 + i]) << (8 * i);
    return time;
}

// Preset 7 named "Club" adds " P07 - Club", a space and the time to the device's label. The number
// has two digits, so that files sorted by name stay in preset order. Preset names are free text,
// so each part passes through SanitizeFileName.
std::string PresetFileName(const std::string& device, int preset, const PresetInfo& entry) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", preset);
    return SanitizeFileName(device) +
           SanitizeFileName(" P" + std::string(number) + " - " + entry.name) +
           SanitizeFileName(" " + FileNameTime(static_cast<std::time_t>(entry.time)));
}
}  // namespace

void CTrellDevice::StoreAllToDisk() {
    if (system_ == nullptr) return;
    const std::string name = SanitizeFileName(GetDeviceName(false)) + " all presets " +
                             SanitizeFileName(FileNameTime(std::time(nullptr)));
    const std::string path =
        system_->GetUi().ChooseFileToSave({}, BACKUP_FILTER, BACKUP_EXTENSION, name);
    // An empty path means that no file was chosen; the operation ends without a message.
    if (path.empty()) return;
    SaveWithWorker(*system_, path, "Backup Device...", BACKUP_TEXTS,
                   [this](ReplacingFile& file, ProgressTask& task, std::uint8_t start) {
                       return WriteBackup(*this, file, task, start);
                   });
}

bool CTrellDevice::LoadAllFromDisk() {
    if (system_ == nullptr) return false;
    UiServices& ui = system_->GetUi();
    const std::string path = ui.ChooseFileToOpen({}, BACKUP_FILTER, BACKUP_EXTENSION);
    if (path.empty()) return false;
    // The file and the outcome are shared pointers because the worker's function keeps copies of
    // them: both stay valid for as long as either side still holds one.
    std::shared_ptr<StdFile> file;
    try {
        file = std::make_shared<StdFile>(path, StdFile::Mode::Read);
    } catch (const CorvanixError& error) {
        Report(ui, Failure(error.what()));
        return false;
    }
    const std::uint8_t start = ScrambleStart(system_->GetProfile());
    auto outcome = std::make_shared<Outcome>();
    const MessageResult shown = ui.RunWithThread(
        "Restore Device...", true, [this, file, outcome, start](ProgressTask& task) {
            *outcome = RunFileWorker(task, system_, RESTORE_TEXTS, [&]() -> Outcome {
                BackupImage image;
                {
                    CFileByteStream stream(CByteStream::kLoad, *file);
                    // The whole file is read into memory before anything is sent, so a file that
                    // ReadBackup turns down leaves the device's presets and owner block untouched.
                    const Outcome read = ReadBackup(stream, type_, start, image);
                    if (!read.Succeeded()) return read;
                }
                // The factory directory first, so that presets half written are never listed.
                ClearAllPresets();
                Outcome written =
                    WriteDevice(*this, BACKUP_PRESETS_ADDRESS, image.presets, &task.Bar());
                // The directory follows only after all presets were written, and the owner block
                // only after the directory. When the presets fail, the directory written by
                // ClearAllPresets is not replaced by the one from the file.
                if (written.Succeeded()) {
                    written = WriteDevice(*this, DIRECTORY_ADDRESS, image.directory);
                }
                if (written.Succeeded()) written = WriteDevice(*this, OWNER_B_ADDRESS, image.owner);
                // Zero in spare_ marks the directory as not loaded. Reading it again here, after a
                // failed write as well, brings the entries in memory back in line with what the
                // device now holds.
                spare_ = 0;
                ReadPresetDirectory();
                if (written.Succeeded()) RecallFactoryDefault();
                return written;
            });
        });
    // With any other answer from the dialog the user gets no report, and the caller sees false
    // whatever the worker recorded.
    if (shown != MessageResult::Ok) return false;
    Report(ui, *outcome);
    return outcome->Succeeded();
}

void CTrellDevice::StorePresetToDisk(int preset) {
    CheckPreset(preset);
    if (system_ == nullptr) return;
    UiServices& ui = system_->GetUi();
    // The name is built from a snapshot of the entry, taken before the dialog opens.
    const std::string name =
        PresetFileName(GetDeviceName(false), preset, Entry(preset)->Snapshot());
    const std::string path = ui.ChooseFileToSave({}, PRESET_FILTER, PRESET_EXTENSION, name);
    if (path.empty()) return;
    Outcome outcome;
    try {
        ReplacingFile file(path);
        std::vector<std::uint8_t> record;
        std::vector<std::uint8_t> block;
        {
            const std::unique_ptr<ProgressSink> progress = ui.OpenProgressWindow(TO_DISK_TEXT);
            progress->SetStep(PROGRESS_STEP);
            PollingPause pause(system_);
            // The directory record is read first, then the preset's block; the file stores them in
            // the same order. Nothing goes into the stream until both reads have succeeded, and
            // without Commit an existing file is kept.
            outcome = ReadDevice(*this, RecordAddress(preset), RECORD_BYTES, RECORD_BYTES, record);
            if (outcome.Succeeded()) {
                outcome = ReadDevice(*this, PresetAddress(preset), PRESET_BYTES, PRESET_BYTES,
                                     block, progress.get());
            }
        }
        if (outcome.Succeeded()) {
            CFileByteStream stream(CByteStream::kStore, file);
            DeviceFileHeader{FILE_KIND_R40_PRESET, serial_, type_}.Write(stream);
            WriteBytesBlock(stream, record);
            WriteBytesBlock(stream, block);
            stream.Close();
            file.Commit();
        }
    } catch (const std::exception& error) {
        // Whatever the file or the stream throws becomes an ordinary outcome, so success and
        // failure share the one report below.
        outcome = Failure(error.what());
    }
    Report(ui, outcome);
}

bool CTrellDevice::RecallPresetFromDisk(int preset) {
    CheckPreset(preset);
    if (system_ == nullptr) return false;
    UiServices& ui = system_->GetUi();
    const std::string path = ui.ChooseFileToOpen({}, PRESET_FILTER, PRESET_EXTENSION);
    if (path.empty()) return false;
    PresetImage image;
    Outcome outcome;
    try {
        StdFile file(path, StdFile::Mode::Read);
        CFileByteStream stream(CByteStream::kLoad, file);
        outcome = ReadPresetFile(stream, type_, image);
    } catch (const CorvanixError& error) {
        outcome = ReadFailure(error);
    }
    // The file has been read completely by now; a bad one ends here, before the directory in
    // memory or the device is changed.
    if (!outcome.Succeeded()) {
        Report(ui, outcome);
        return false;
    }
    {
        const std::unique_ptr<ProgressSink> progress = ui.OpenProgressWindow(TO_DEVICE_TEXT);
        progress->SetStep(PROGRESS_STEP);
        PollingPause pause(system_);
        CSerialMessage message(this);
        {
            // The lock covers the change of the directory image and of the entry together with the
            // building of the message, so all three agree. It is released before SendAndWait,
            // which blocks until the exchange is over.
            const auto lock = LockPresets();
            std::memcpy(directory_.Data() + pd::RecordOffset(static_cast<std::size_t>(preset - 1)),
                        image.record.data(), RECORD_BYTES);
            // The entry keeps its own rights; it takes the name and the time of the file.
            CTrellPresetEntry* entry = Entry(preset);
            entry->SetName(RecordName(image.record));
            entry->SetTime(RecordTime(image.record));
            entry->SetLoaded(false);
            entry->SetUsed(true);
            // The message takes the record's index from 0, as the offset above does: preset 7 is
            // record 6. RecordAddress and PresetAddress are given the preset number itself.
            message.BuildTrellPresetEntryWrite(preset - 1);
        }
        system_->SendAndWait(&message);
        // The preset's block is sent only when the device has taken the directory record.
        outcome = message.GetResult() == CSerialMessage::RESULT_OK
                      ? WriteDevice(*this, PresetAddress(preset), image.block, progress.get())
                      : Failure(DEVICE_FAILED_TEXT);
        // Our image may now differ from the device's: read it again when next asked.
        if (!outcome.Succeeded()) spare_ = 0;
    }
    // Announced after a failure too, since the entry's name and time in memory have already
    // changed.
    AnnounceActiveDevice();
    Report(ui, outcome);
    return outcome.Succeeded();
}
