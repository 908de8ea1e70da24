// The front controller's firmware upload, line by line, on the progress dialog's worker.
#include <limits>
#include <optional>

#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "model/PollingPause.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellFirmware.h"
#include "platform/ProgressTask.h"
#include "platform/ResourceStore.h"

namespace trell_firmware {

std::vector<TextLine> SplitLines(std::span<const std::uint8_t> text) {
    std::vector<TextLine> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != '\n') ++end;
        std::size_t length = end - begin;
        if (length > 0 && text[begin + length - 1] == '\r') --length;
        lines.push_back({begin, length});
        begin = end + 1;
    }
    return lines;
}

namespace {

// Sends the start frame and every line; true when the whole text went and the end frame was
// acknowledged.
bool Upload(ProgressTask& task, CSystem& system, CSerialMessage& message) {
    const auto sent = [&] {
        system.SendAndWait(&message);
        return message.GetResult() == CSerialMessage::RESULT_OK;
    };
    message.BuildUploadStart();
    if (!sent()) return false;

    const std::optional<std::vector<std::uint8_t>> text =
        system.GetResources().Find("FIRMWARE", FRONT_FIRMWARE_ID);
    if (!text) return false;
    const std::vector<TextLine> lines = SplitLines(*text);
    // The dialog is up before its worker starts; only the user's abort is left to see.
    if (task.IsAbortRequested()) return false;

    const auto count = static_cast<int>(lines.size());
    task.Start();
    task.Bar().SetRange(0, count);
    task.SetStatusText(UPLOAD_RUNNING);
    const std::span<const std::uint8_t> all(*text);
    for (int i = 0; i < count; ++i) {
        if (task.IsAbortRequested()) return false;
        task.Bar().SetPos(i);
        const TextLine& line = lines[static_cast<std::size_t>(i)];
        // The frame's count word holds the line's length.
        if (line.length > std::numeric_limits<std::uint16_t>::max()) return false;
        // An odd line is padded with the byte after it, as far as the text goes.
        message.BuildUploadLine(line.length, all.subspan(line.begin));
        if (!sent()) return false;
    }
    task.Bar().SetPos(count);
    message.BuildUploadEnd();
    return sent();
}

}  // namespace

void UploadFrontFirmware(ProgressTask& task, CTrellDevice& device) {
    CSystem* system = device.GetSystem();
    if (system == nullptr) {
        task.SetDone();
        return;
    }
    task.SetStatusText(UPLOAD_INITIALIZING);
    std::optional<PollingPause> pause(std::in_place, system);
    CSerialMessage message(&device);
    bool complete = false;
    try {
        complete = Upload(task, *system, message);
    } catch (...) {
        // Whatever stopped the upload, the controller is told that it ended.
    }
    if (!complete) {
        try {
            message.BuildUploadEnd();
            system->SendAndWait(&message);
        } catch (...) {
        }
        pause.reset();
        task.SetStatusText(UPLOAD_DONE);
    }
    pause.reset();
    task.SetDone();
}

}  // namespace trell_firmware
