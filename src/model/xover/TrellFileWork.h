#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/DeviceFileBlocks.h"
#include "model/xover/TrellFileFormat.h"
#include "platform/CorvanixError.h"

class CByteStream;
class CDevice;
class CSystem;
class ProgressSink;
class ProgressTask;
class ReplacingFile;
class UiServices;

// What the crossover's file operations share: their outcome, the frame of their workers, the
// moves between device memory and file blocks, and the reading of blocks of fixed size.
namespace trell_files {

// Codes 1 to 3 are those a restore reports by number.
enum class Result {
    Ok = 0,
    InvalidFormat = 1,
    UnsupportedFormat = 2,
    WrongDeviceType = 3,
    Aborted,
    Failed,
};

struct Outcome {
    Result result = Result::Ok;
    std::string text;  // for Failed: what went wrong

    bool Succeeded() const { return result == Result::Ok; }
};
Outcome Failure(std::string text);

// Tells the user how an operation ended: nothing after success or an abort, otherwise a box
// with the exclamation icon.
void Report(UiServices& ui, const Outcome& outcome);

// The block moves and names both families' files share.
using device_files::BytesOfWords;
using device_files::FileFormatError;
using device_files::FileNameTime;
using device_files::ReadExactBlock;
using device_files::WordsOfBytes;
using device_files::WriteBytesBlock;

// The outcome for what reading a file threw: InvalidFormat for a file that is malformed or
// ends too soon, Failed with the system's reason for one that cannot be read.
Outcome ReadFailure(const CorvanixError& error);

struct WorkerTexts {
    const char* initializing;
    const char* performing;
};

// The frame of the backup, restore and dump workers: polling off for the whole run, the
// status texts, the dialog's start signal, and "Done..." with the done flag however the work
// ends. The work does not begin when the user has aborted already (Aborted). Nothing escapes:
// an exception of the work becomes Failed with its text.
Outcome RunFileWorker(ProgressTask& task, CSystem* system, const WorkerTexts& texts,
                      const std::function<Outcome()>& work);

// The frame of the backup and the dump: opens `path` to be replaced (a file that cannot be
// opened is reported, and nothing runs), then runs `write` with the scramble start inside
// RunFileWorker's frame under the progress dialog `caption`, and reports its outcome when the
// dialog ended normally. The worker keeps `write` and the file, since it may outlive a dialog
// closed after an abort.
using FileWrite =
    std::function<Outcome(ReplacingFile& file, ProgressTask& task, std::uint8_t start)>;
void SaveWithWorker(CSystem& system, const std::string& path, const std::string& caption,
                    const WorkerTexts& texts, FileWrite write);

// Reads `bytes` bytes (an even number) from device memory at `address` into `out`, in pieces
// of `piece` bytes, with `bar` (if any) running across the whole. Failed at the first read that
// fails; with `abort` given, Aborted when its user has aborted by the end of a piece.
Outcome ReadDevice(CDevice& device, std::uint32_t address, std::size_t bytes, std::size_t piece,
                   std::vector<std::uint8_t>& out, ProgressSink* bar = nullptr,
                   const ProgressTask* abort = nullptr);
// Writes `bytes` (an even number) to device memory at `address`; Failed at the first write
// that fails.
Outcome WriteDevice(CDevice& device, std::uint32_t address, std::span<const std::uint8_t> bytes,
                    ProgressSink* bar = nullptr);

}  // namespace trell_files
