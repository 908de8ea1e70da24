/*
 * Runs one firmware download as a chain of steps, each entered only if the one before returned Ok.
 * The banner found first selects the image sent later, and the line must fall silent after the
 * banner and again after the download command, so that leftover bytes are not read as answers to
 * image lines. Reads and writes run outside the mutex, which lets Abort cancel a blocked one from
 * another thread. Status and failure text pass to other threads as copies made under that mutex.
 */
#include "bus/ControllerDownload.h"

#include <array>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "bus/Bootloader.h"
#include "bus/PortMessages.h"
#include "platform/ResourceStore.h"

namespace {
constexpr auto WRITE_LIMIT = std::chrono::milliseconds(1000);

std::string ErrorText(int code) {
    char text[64];
    std::snprintf(text, sizeof text, "Error occured : %d", code);
    return text;
}
}  // namespace

CControllerDownload::CControllerDownload(std::string portName, PortFactory makePort,
                                         const ResourceStore& resources, DownloadTiming timing)
    : portName_(std::move(portName)),
      makePort_(std::move(makePort)),
      resources_(resources),
      timing_(timing) {}

CControllerDownload::Outcome CControllerDownload::Run() {
    Step step = OpenLine();
    std::uint16_t firmware = 0;
    if (step == Step::Ok) step = AwaitBanner(firmware);
    if (step == Step::Ok) step = AwaitQuiet("Error-3 occured.");
    if (step == Step::Ok) {
        SetText("Sending download command...");
        const auto& command = bootloader::DOWNLOAD_COMMAND;
        step = Send({reinterpret_cast<const std::uint8_t*>(command.data()), command.size()});
    }
    if (step == Step::Ok) step = AwaitQuiet("Error-5 occured.");
    if (step == Step::Ok) {
        // Looked up with the id AwaitBanner stored, for instance 318 after the R10 banner. An
        // empty optional fails the run, but the port is still closed below.
        const std::optional<std::vector<std::uint8_t>> image =
            resources_.Find("FIRMWARE", firmware);
        step = image ? SendImage(*image)
                     : Fail("The firmware for this device is missing from the program.");
    }
    if (step == Step::Ok) {
        SetText("Resetting device...");
        const auto& command = bootloader::RESET_COMMAND;
        step = Send({reinterpret_cast<const std::uint8_t*>(command.data()), command.size()});
    }
    {
        // Closed and released under the lock, so that Abort either reaches a live port or finds
        // none, never one that is being destroyed.
        std::lock_guard lock(mutex_);
        if (port_) port_->Close();
        port_.reset();
    }
    // However it ended, the port is about to be opened again: some drivers need a moment first.
    // Not cut short by an abort, which reopens the bus too.
    std::this_thread::sleep_for(timing_.reopenPause);
    if (step == Step::Ok) {
        SetText("Done...");
        return Outcome::Done;
    }
    return step == Step::Aborted ? Outcome::Aborted : Outcome::Failed;
}

// The flag is set before the cancel, so that a step whose read or write is cut short finds it set
// when it looks. Before the port is published there is nothing to cancel, and the flag alone ends
// OpenLine at its next check.
void CControllerDownload::Abort() {
    abort_ = true;
    std::lock_guard lock(mutex_);
    if (port_) port_->Cancel();
}

CControllerDownload::Status CControllerDownload::GetStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string CControllerDownload::GetFailure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

CControllerDownload::Step CControllerDownload::OpenLine() {
    // The bus has just closed the port; some drivers need a moment before it opens again.
    const auto until = std::chrono::steady_clock::now() + timing_.portSettle;
    // Slept in slices of at most 10 ms, about 25 of them for the default 250 ms, so that an abort
    // is noticed during the wait.
    while (std::chrono::steady_clock::now() < until) {
        if (Aborted()) return Step::Aborted;
        std::this_thread::sleep_for(std::min(timing_.portSettle, std::chrono::milliseconds(10)));
    }
    std::unique_ptr<SerialPort> port = makePort_ ? makePort_() : nullptr;
    if (!port) return Fail("No serial port can be opened.");
    const SerialOpenResult opened = port->Open(portName_);
    if (!opened.Ok()) return Fail(OpenFailureText(portName_, opened));
    if (const int code = port->Configure(bootloader::BAUD); code != 0) {
        port->Close();
        return Fail(ConfigureFailureText(portName_, code));
    }
    port->DiscardInput();
    {
        // Published only once it is open and configured. Until then Abort cannot reach the port,
        // which is why the flag is checked again right after.
        std::lock_guard lock(mutex_);
        port_ = std::move(port);
    }
    if (Aborted()) return Step::Aborted;
    SetText("Please cycle power of the device (turn OFF then ON)...");
    return Step::Ok;
}

CControllerDownload::Step CControllerDownload::AwaitBanner(std::uint16_t& firmware) {
    // A window sliding one byte at a time over the stream, so that noise before the banner
    // does not hide it.
    std::array<std::uint8_t, bootloader::BANNER_BYTES> window{};
    std::size_t held = 0;
    const std::uint8_t escape = bootloader::ESCAPE;
    // Without a time limit, since the user may take any time to cycle the power: a match, an I/O
    // error or an abort ends the loop.
    while (!Aborted()) {
        const SerialIoResult wrote = port_->Write(&escape, 1, WRITE_LIMIT);
        if (wrote.error != 0) return Fail(ErrorText(wrote.error));
        const SerialIoResult read =
            port_->Read(window.data() + held, window.size() - held, timing_.bannerRound);
        if (read.error != 0) return Fail(ErrorText(read.error));
        held += read.bytes;
        // Reads may bring the banner in pieces, so nothing is compared until all 27 bytes are
        // held. With three noise bytes in front, the first full window ends three bytes short of
        // the banner's end, and three shifts later it matches.
        if (held < window.size()) continue;
        firmware = bootloader::MatchBanner(window);
        if (firmware != 0) return Step::Ok;
        // Source and destination overlap, which std::copy allows here because the destination
        // begins before the source. The 26 bytes kept leave room for one, so the next read asks
        // for a single byte.
        std::copy(window.begin() + 1, window.end(), window.begin());
        held = window.size() - 1;
    }
    return Step::Aborted;
}

CControllerDownload::Step CControllerDownload::AwaitQuiet(const char* failure) {
    std::array<std::uint8_t, 256> discard{};
    for (;;) {
        if (Aborted()) return Step::Aborted;
        const SerialIoResult read = port_->Read(discard.data(), discard.size(), timing_.quiet);
        // Checked before the error, because Abort cancels the read and a cancelled read may report
        // one; the run then ends as aborted and not as failed.
        if (Aborted()) return Step::Aborted;
        if (read.error != 0) return Fail(failure);
        if (read.bytes == 0) return Step::Ok;
    }
}

// Stop and wait: a line goes out only after the one before it was acknowledged, and a refused line
// is sent again with no limit on the repeats. An empty image succeeds at once.
CControllerDownload::Step CControllerDownload::SendImage(std::span<const std::uint8_t> image) {
    SetProgress(0, image.size());
    SetText("Downloading firmware, please wait...");
    for (std::size_t at = 0; at < image.size();) {
        const bootloader::Line line = bootloader::LineAt(image, at);
        // Sent, an empty line would wait for an acknowledgement that never comes.
        bool accepted = bootloader::IsEmptyLine(image, line);
        while (!accepted) {
            if (const Step sent = Send(image.subspan(line.at, line.size)); sent != Step::Ok) {
                return sent;
            }
            // Only an acknowledgement or another byte ends the wait; the bootloader takes its
            // time to program a line, and the user can abort.
            for (;;) {
                if (Aborted()) return Step::Aborted;
                std::uint8_t answer = 0;
                const SerialIoResult read = port_->Read(&answer, 1, timing_.answerPoll);
                if (read.error != 0) return Fail(ErrorText(read.error));
                // Silence and an 'E' both mean keep waiting. The short poll brings the loop back
                // to the abort check even when the device says nothing.
                if (read.bytes == 0 || answer == bootloader::IGNORED) continue;
                // ACK (0x06) ends the outer loop too; another byte leaves `accepted` false, and
                // the same line is sent once more.
                accepted = answer == bootloader::ACK;
                break;
            }
        }
        // Skipped empty lines also move the position, so progress reaches the full image size
        // after the last line.
        at = line.next;
        SetProgress(at, image.size());
    }
    return Step::Ok;
}

CControllerDownload::Step CControllerDownload::Send(std::span<const std::uint8_t> bytes) {
    if (Aborted()) return Step::Aborted;
    const SerialIoResult wrote = port_->Write(bytes.data(), bytes.size(), WRITE_LIMIT);
    if (Aborted()) return Step::Aborted;
    if (wrote.error != 0) return Fail(ErrorText(wrote.error));
    // A write that stops short without reporting an error fails the run; the remaining bytes are
    // not sent later.
    if (wrote.bytes != bytes.size()) return Fail("The device does not take the data sent.");
    return Step::Ok;
}

// Returns Failed so that a step can store its text and end in one statement.
CControllerDownload::Step CControllerDownload::Fail(std::string text) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(text);
    return Step::Failed;
}

void CControllerDownload::SetText(std::string text) {
    std::lock_guard lock(mutex_);
    status_.text = std::move(text);
}

void CControllerDownload::SetProgress(std::size_t position, std::size_t range) {
    // One lock for both values, so that GetStatus never pairs a new position with an old range.
    std::lock_guard lock(mutex_);
    status_.position = position;
    status_.range = range;
}
