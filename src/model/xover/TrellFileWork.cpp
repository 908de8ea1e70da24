/*
 * Carries the crossover's file operations between the dialog, the worker thread and device memory.
 * SaveWithWorker opens the target file, starts the progress dialog and lets RunFileWorker call the
 * supplied write function with polling paused. ReadDevice and WriteDevice convert between file
 * bytes and the 16-bit words the device exchanges. Errors travel back as an Outcome, which Report
 * turns into a message box once the dialog has returned.
 */
#include "model/xover/TrellFileWork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "bus/Device.h"
#include "bus/System.h"
#include "model/ByteStream.h"
#include "model/FileScramble.h"
#include "model/PollingPause.h"
#include "model/xover/TrellFileFormat.h"
#include "platform/ProgressSink.h"
#include "platform/ProgressTask.h"
#include "platform/ReplacingFile.h"
#include "platform/UiServices.h"

namespace trell_files {

namespace {
constexpr int BLOCK_WORDS = 128;  // what one memory exchange moves
constexpr const char* DONE_TEXT = "Done...";

// Rounds up, so a partly filled last exchange still counts: 600 bytes are 300 words and take 3
// blocks.
int Blocks(std::size_t bytes) {
    return static_cast<int>((bytes / 2 + BLOCK_WORDS - 1) / BLOCK_WORDS);
}

// One bar across several transfers: each transfer's positions are placed after those of the
// transfers before it.
class PieceProgress : public ProgressSink {
  public:
    PieceProgress(ProgressSink& bar, int blocks) : bar_(bar) { bar_.SetRange(0, blocks); }
    // Call it after a transfer has ended, with that transfer's block count. Following a piece of 4
    // blocks, position 1 of the next transfer shows as 5 on the bar.
    void NextPiece(int blocks) {
        base_ += blocks;
        bar_.SetPos(base_);
    }
    // Ignored on purpose: the range was set for the whole run in the constructor, and a single
    // transfer setting its own would make the bar start over.
    void SetRange(int, int) override {}
    void SetPos(int position) override { bar_.SetPos(base_ + position); }
    void SetStep(int step) override { bar_.SetStep(step); }
    void StepIt() override { bar_.StepIt(); }
    void SetText(const std::string& text) override { bar_.SetText(text); }

  private:
    ProgressSink& bar_;
    int base_ = 0;
};
}  // namespace

Outcome Failure(std::string text) { return {Result::Failed, std::move(text)}; }

void Report(UiServices& ui, const Outcome& outcome) {
    const char* text = nullptr;
    switch (outcome.result) {
        case Result::Ok:
        case Result::Aborted:
            return;
        case Result::InvalidFormat:
            text = INVALID_FORMAT_TEXT;
            break;
        case Result::UnsupportedFormat:
            text = UNSUPPORTED_FORMAT_TEXT;
            break;
        case Result::WrongDeviceType:
            text = WRONG_DEVICE_TEXT;
            break;
        case Result::Failed:
            // Only borrows the string, which is enough because the outcome outlives the message
            // box call.
            text = outcome.text.c_str();
            break;
    }
    ui.MessageBox(text, MessageButtons::Ok, MessageIcon::Exclamation);
}

// A damaged file is recognised by exception type or, for the two stream errors, by message text.
// Those texts are compared with the stream's own constants, so a changed wording must stay in the
// constants to be recognised here.
Outcome ReadFailure(const CorvanixError& error) {
    const std::string_view what = error.what();
    if (dynamic_cast<const FileFormatError*>(&error) != nullptr ||
        what == CByteStream::kEndOfStreamText || what == CByteStream::kMemoryErrorText) {
        return {Result::InvalidFormat, {}};
    }
    return Failure(error.what());
}

Outcome RunFileWorker(ProgressTask& task, CSystem* system, const WorkerTexts& texts,
                      const std::function<Outcome()>& work) {
    // Starts as Aborted so that skipping the work below already leaves the right result.
    Outcome outcome{Result::Aborted, {}};
    try {
        task.SetStatusText(texts.initializing);
        // Lives only inside the try block, so polling resumes before the done flag is set, also
        // when the work throws.
        PollingPause pause(system);
        if (!task.IsAbortRequested()) {
            task.Start();
            task.SetStatusText(texts.performing);
            outcome = work();
        }
    } catch (const std::exception& error) {
        outcome = Failure(error.what());
    } catch (...) {
        // Reached for a thrown object that is not a std::exception and so has no text to show; the
        // general device message stands in.
        outcome = Failure(DEVICE_FAILED_TEXT);
    }
    task.SetStatusText(DONE_TEXT);
    task.SetDone();
    return outcome;
}

void SaveWithWorker(CSystem& system, const std::string& path, const std::string& caption,
                    const WorkerTexts& texts, FileWrite write) {
    UiServices& ui = system.GetUi();
    std::shared_ptr<ReplacingFile> file;
    try {
        // Opened before the dialog appears, so a bad path is reported without starting a worker.
        // The file is held by shared_ptr because the lambda goes into a copyable callable and may
        // run on after this function returns.
        file = std::make_shared<ReplacingFile>(path);
    } catch (const CorvanixError& error) {
        Report(ui, Failure(error.what()));
        return;
    }
    const std::uint8_t start = ScrambleStart(system.GetProfile());
    // Shared with the worker, which may outlive a dialog closed after an abort.
    auto outcome = std::make_shared<Outcome>();
    // The lambda owns or copies what it needs, except for the system, which it holds by pointer,
    // and the characters behind `texts`, of which only the pointers are copied. Both must outlive
    // the worker, so pass string literals or other lasting text.
    const MessageResult shown =
        ui.RunWithThread(caption, true,
                         [system = &system, texts, write = std::move(write), file, outcome,
                          start](ProgressTask& task) {
                             *outcome = RunFileWorker(task, system, texts,
                                                      [&] { return write(*file, task, start); });
                         });
    // After any other ending the worker may still be running, so its outcome is neither read nor
    // shown.
    if (shown == MessageResult::Ok) Report(ui, *outcome);
}

Outcome ReadDevice(CDevice& device, std::uint32_t address, std::size_t bytes, std::size_t piece,
                   std::vector<std::uint8_t>& out, ProgressSink* bar, const ProgressTask* abort) {
    // Makes the piece an even number of bytes and at least 2: 257 becomes 256, while 0 and 1
    // become 2. A piece of 0 would keep the loop from ever advancing.
    piece = std::max<std::size_t>(2, piece & ~std::size_t{1});
    std::unique_ptr<PieceProgress> progress;
    if (bar) progress = std::make_unique<PieceProgress>(*bar, Blocks(bytes));
    out.clear();
    out.reserve(bytes);
    std::vector<std::uint16_t> words;
    for (std::size_t done = 0; done < bytes;) {
        // The last piece may be shorter: 2500 bytes in pieces of 1000 are read as 1000, 1000 and
        // 500.
        const std::size_t size = std::min(piece, bytes - done);
        words.assign(size / 2, 0);
        if (device.ReadMemory(address + static_cast<std::uint32_t>(done),
                              static_cast<int>(words.size()), words.data(), progress.get()) != 0) {
            // `out` keeps the pieces read so far, here and after an abort, so callers must go by
            // the outcome and not by its size.
            return Failure(DEVICE_FAILED_TEXT);
        }
        const std::vector<std::uint8_t> got = BytesOfWords(words);
        out.insert(out.end(), got.begin(), got.end());
        done += size;
        if (progress) progress->NextPiece(Blocks(size));
        // An abort seen after the last piece is ignored, since everything has been read by then
        // and the result is complete.
        if (abort && done < bytes && abort->IsAbortRequested()) return {Result::Aborted, {}};
    }
    return {};
}

// Hands the whole range to one WriteMemory call, so the bar needs no shifting and there is no
// point between pieces at which to stop.
Outcome WriteDevice(CDevice& device, std::uint32_t address, std::span<const std::uint8_t> bytes,
                    ProgressSink* bar) {
    const std::vector<std::uint16_t> words = WordsOfBytes(bytes);
    if (device.WriteMemory(address, static_cast<int>(words.size()), words.data(), bar) != 0) {
        return Failure(DEVICE_FAILED_TEXT);
    }
    return {};
}

}  // namespace trell_files
