// The crossover device's memory dump: the whole device memory, scrambled, to a file.
#include <memory>

#include "bus/System.h"
#include "model/DeviceFileHeader.h"
#include "model/FileByteStream.h"
#include "model/FileScramble.h"
#include "model/SanitizeFileName.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellFileFormat.h"
#include "model/xover/TrellFileWork.h"
#include "platform/ProgressTask.h"
#include "platform/ReplacingFile.h"
#include "platform/UiServices.h"

using namespace trell_files;

namespace {
constexpr WorkerTexts DUMP_TEXTS{"Initializing memory dump...", "Performing memory dump..."};
// Read in pieces of 64 exchanges, so that an abort takes effect soon.
constexpr std::size_t DUMP_PIECE = 0x4000;

// Commit is reached only after a complete read with no abort pending; every other path returns
// without it.
Outcome WriteDump(CTrellDevice& device, ReplacingFile& file, ProgressTask& task,
                  std::uint8_t start) {
    CFileByteStream stream(CByteStream::kStore, file);
    // The header goes out before the memory is read, and ScrambleBytes is applied to the memory
    // alone.
    DeviceFileHeader{FILE_KIND_R40_DUMP, device.GetSerialNumber(), device.GetDeviceType()}.Write(
        stream);
    std::vector<std::uint8_t> memory;
    const Outcome outcome =
        ReadDevice(device, DUMP_ADDRESS, DUMP_BYTES, DUMP_PIECE, memory, &task.Bar(), &task);
    if (!outcome.Succeeded()) return outcome;
    ScrambleBytes(memory, start);
    WriteBytesBlock(stream, memory);
    stream.Close();
    // An abort that arrives after the last piece was read is caught here, before the file is
    // committed.
    if (task.IsAbortRequested()) return {Result::Aborted, {}};
    file.Commit();
    return {};
}
}  // namespace

void CTrellDevice::MemoryDump() {
    if (system_ == nullptr) return;
    const std::string name = SanitizeFileName(GetDeviceName(false) + " - dump");
    const std::string path =
        system_->GetUi().ChooseFileToSave({}, DUMP_FILTER, DUMP_EXTENSION, name);
    // An empty path means that no file was chosen, so no worker is started.
    if (path.empty()) return;
    // The worker supplies the start value for the scrambling, and WriteDump's outcome goes back to
    // it through the lambda's return value.
    SaveWithWorker(*system_, path, "Dumping Device...", DUMP_TEXTS,
                   [this](ReplacingFile& file, ProgressTask& task, std::uint8_t start) {
                       return WriteDump(*this, file, task, start);
                   });
}
