// The crossover device's memory dump: the whole device memory, scrambled, to a file.
#include <memory>

#include "bus/System.h"
#include "model/DeviceFileHeader.h"
#include "model/FileByteStream.h"
#include "model/FileScramble.h"
#include "model/SanitizeFileName.h"
#include "model/TrellDevice.h"
#include "model/TrellFileFormat.h"
#include "model/TrellFileWork.h"
#include "platform/ProgressTask.h"
#include "platform/ReplacingFile.h"
#include "platform/UiServices.h"

using namespace trell_files;

namespace {
constexpr WorkerTexts DUMP_TEXTS{"Initializing memory dump...", "Performing memory dump..."};
// Read in pieces of 64 exchanges, so that an abort takes effect soon.
constexpr std::size_t DUMP_PIECE = 0x4000;

// Runs on the worker thread. The header goes out first, then the memory as one block once it has
// been read whole. Commit comes last, so a failed read or an abort returns before it.
Outcome WriteDump(CTrellDevice& device, ReplacingFile& file, ProgressTask& task,
                  std::uint8_t start) {
    CFileByteStream stream(CByteStream::kStore, file);
    DeviceFileHeader{FILE_KIND_R40_DUMP, device.GetSerialNumber(), device.GetDeviceType()}.Write(
        stream);
    std::vector<std::uint8_t> memory;
    const Outcome outcome =
        ReadDevice(device, DUMP_ADDRESS, DUMP_BYTES, DUMP_PIECE, memory, &task.Bar(), &task);
    if (!outcome.Succeeded()) return outcome;
    // The bytes are scrambled in place and cover the memory alone; the header has already gone to
    // the stream unchanged.
    ScrambleBytes(memory, start);
    WriteBytesBlock(stream, memory);
    stream.Close();
    // A last look at the abort request after the block is written: one that came too late to stop
    // ReadDevice still keeps the file from being committed.
    if (task.IsAbortRequested()) return {Result::Aborted, {}};
    file.Commit();
    return {};
}
}  // namespace

void CTrellDevice::MemoryDump() {
    if (system_ == nullptr) return;
    UiServices& ui = system_->GetUi();
    const std::string name = SanitizeFileName(GetDeviceName(false) + " - dump");
    const std::string path = ui.ChooseFileToSave({}, DUMP_FILTER, DUMP_EXTENSION, name);
    // An empty path ends the dump quietly, before any file object is made or thread started.
    if (path.empty()) return;
    std::shared_ptr<ReplacingFile> file;
    try {
        file = std::make_shared<ReplacingFile>(path);
    } catch (const CorvanixError& error) {
        Report(ui, Failure(error.what()));
        return;
    }
    const std::uint8_t start = ScrambleStart(system_->GetProfile());
    // Shared with the worker, which may outlive a dialog closed after an abort.
    auto outcome = std::make_shared<Outcome>();
    const MessageResult shown = ui.RunWithThread(
        "Dumping Device...", true, [this, file, outcome, start](ProgressTask& task) {
            *outcome = RunFileWorker(task, system_, DUMP_TEXTS,
                                     [&] { return WriteDump(*this, *file, task, start); });
        });
    // The outcome is read only after an Ok. After another answer the worker may still be writing
    // it, so reading it here would be a race.
    if (shown == MessageResult::Ok) Report(ui, *outcome);
}
