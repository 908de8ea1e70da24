// The equaliser device's start-up firmware check and its DSP download with factory reset.
#include <array>
#include <cstring>
#include <utility>

#include "bus/Frame.h"
#include "bus/System.h"
#include "model/ConfigImage.h"
#include "model/PollingPause.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "platform/CorvanixError.h"
#include "platform/ProgressSink.h"
#include "platform/ResourceStore.h"
#include "platform/UiServices.h"

namespace {
constexpr const char* WRONG_FIRMWARE =
    "The GUI does not support the firmware version.\n Please perform a firmware download "
    "[Maintenance menu].";
constexpr const char* ASK_UPDATE =
    "DSP firmware in the device is incompatible with this GUI version, update DSP?";
constexpr const char* ASK_RESTORE =
    "DSP firmware newer than the one supported by this GUI, should I restore the older DSP "
    "firmware?";
constexpr const char* DOWNLOAD_CAPTION = "Firmware update - dsp engine";
constexpr const char* DOWNLOAD_FAILED = "The DSP firmware download failed.";
constexpr std::size_t BLOCK_WORDS = 128;
// Device addresses count bytes, so a block of 128 words advances the address by 256.
constexpr std::uint32_t BLOCK_BYTES = 2 * BLOCK_WORDS;
constexpr int DONE_FRAMES = 3;

// Asked twice on a download: before the progress window opens, and again in WriteFactoryImage,
// which can also be called on its own.
bool HasPrograms(const ResourceStore& resources) {
    return resources.Find("LDR", CEQDevice::PROGRAM0_ID) &&
           resources.Find("LDR", CEQDevice::PROGRAM1_ID);
}
}  // namespace

// A chain of conditions on identity_, status_ and the state block, which must be filled
// beforehand. Only a device that passes them all reaches SetValid; each early return, including
// the one after a download, leaves that call out.
void CEQDevice::CheckFirmware() {
    if (system_ == nullptr) return;
    UiServices& ui = system_->GetUi();
    if (identity_[2] != 1 || identity_[3] != FIRMWARE_VERSION) {
        ui.MessageBox(WRONG_FIRMWARE, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    const std::uint16_t dsp = identity_[21];
    if (dsp != DSP_VERSION) {
        // Any difference from version 29 asks the user, and the wording depends on the direction:
        // 28 offers an update, 30 offers to restore the older firmware.
        if (ui.MessageBox(dsp < DSP_VERSION ? ASK_UPDATE : ASK_RESTORE, MessageButtons::YesNo,
                          MessageIcon::Exclamation) == MessageResult::Yes) {
            DownloadDSPFirmware();
        }
        return;
    }
    // The version matches but the device does not report its DSP as valid, so the download starts
    // without a question.
    if ((status_ & STATUS_DSP_VALID) == 0) {
        DownloadDSPFirmware();
        return;
    }
    // The masked bit is 0x80 or 0, so it is reduced to a bool before the comparison. A message
    // goes out only when device and system disagree.
    if (((status_ & STATUS_SOLO) != 0) != system_->IsSolo()) {
        CSerialMessage message(this);
        message.BuildSolo(serial_, type_, system_->IsSolo());
        if (Exchange(message) != CSerialMessage::RESULT_OK) return;
    }
    // Guest mode is compared with the state block, not with a status bit as solo is.
    if (GetEQState()->IsGuest() != system_->IsGuest()) {
        CSerialMessage message(this);
        message.BuildGuestMode(serial_, type_, system_->IsGuest());
        if (Exchange(message) != CSerialMessage::RESULT_OK) return;
    }
    SetValid(true);
}

// Failures are gathered with &=, which still evaluates the right-hand side, so after a failed step
// the remaining ones run and the progress reaches its end.
bool CEQDevice::WriteFactoryImage(const ResourceStore& programs, ProgressSink* progress) {
    // Both programs are looked up before anything is written: a device is never left
    // half-loaded for want of an image.
    if (!HasPrograms(programs)) return false;
    // Three steps precede the images, each image block takes three (one neutral, two default) and
    // three follow. With 8 blocks per image that is 3 + 24 + 3 = 30, which must equal
    // DOWNLOAD_STEPS.
    int step = 0;
    const auto next = [&] {
        if (progress) progress->SetPos(++step);
    };
    if (progress) progress->SetPos(0);
    bool ok = true;
    const auto write = [&](std::uint32_t address, std::span<const std::uint16_t> words) {
        ok &= Write(address, words);
    };
    // Words 0 and 2 belong to program 0, words 1 and 3 to program 1, so the array can be written
    // only after both loads.
    std::array<std::uint16_t, 4> check{};
    ok &= channel0_->LoadProgram(programs, PROGRAM0_ID, PROGRAM0_ADDRESS, check[0], check[2]);
    next();
    ok &= channel1_->LoadProgram(programs, PROGRAM1_ID, PROGRAM1_ADDRESS, check[1], check[3]);
    next();
    write(PROGRAM_CHECK_ADDRESS, check);
    const std::span<const std::uint16_t> map = channel0_->SectionMap();
    write(SECTION_MAP_ADDRESS, map);
    const std::array<std::uint16_t, 1> mapSum{frame::WordSum(map)};
    write(SECTION_MAP_SUM_ADDRESS, mapSum);
    next();

    ConfigImage neutral(CEQDSP::IMAGE_VALUES);
    ConfigImage defaults(CEQDSP::IMAGE_VALUES);
    BuildDefaultImage(neutral, true);
    BuildDefaultImage(defaults, false);
    const std::span<const std::uint16_t> a = std::as_const(neutral).Words();
    for (std::size_t k = 0; k < CEQDSP::IMAGE_WORDS / BLOCK_WORDS; ++k) {
        // Block 3, for example, holds words 384 to 511 and goes to 0x40E300.
        write(NEUTRAL_IMAGE_ADDRESS + static_cast<std::uint32_t>(k) * BLOCK_BYTES,
              a.subspan(k * BLOCK_WORDS, BLOCK_WORDS));
        next();
    }
    const std::span<const std::uint16_t> b = std::as_const(defaults).Words();
    // Both channels get the same default block, one after the other.
    for (std::size_t k = 0; k < CEQDSP::IMAGE_WORDS / BLOCK_WORDS; ++k) {
        const auto block = b.subspan(k * BLOCK_WORDS, BLOCK_WORDS);
        write(CEQDSP::CHANNEL0_IMAGE + static_cast<std::uint32_t>(k) * BLOCK_BYTES, block);
        next();
        write(CEQDSP::CHANNEL1_IMAGE + static_cast<std::uint32_t>(k) * BLOCK_BYTES, block);
        next();
    }
    ok &= GetEQState()->TryWriteDefaultStateBlock();
    next();
    // Clearing has to come before storing, or it would reset the directory entry of preset 1
    // again.
    ok &= TryClearAllPresets();
    next();
    ok &= TryStorePreset(1, false);
    next();
    return ok;
}

void CEQDevice::DownloadDSPFirmware() {
    if (system_ == nullptr) return;
    const ResourceStore* programs = nullptr;
    // A store that cannot be had leaves the pointer null and is reported just like a missing
    // program.
    try {
        programs = &system_->GetResources();
    } catch (const CorvanixError&) {
        // Started without its images.
    }
    if (programs == nullptr || !HasPrograms(*programs)) {
        system_->GetUi().ShowMessage(DOWNLOAD_FAILED, MessageIcon::Exclamation);
        return;
    }
    bool ok = false;
    {
        // The braces close the window and end the polling pause before the failure message below
        // appears.
        const std::unique_ptr<ProgressSink> window =
            system_->GetUi().OpenProgressWindow(DOWNLOAD_CAPTION, "");
        if (window) {
            window->SetRange(0, DOWNLOAD_STEPS);
            window->SetStep(1);
        }
        PollingPause pause(system_);
        ok = WriteFactoryImage(*programs, window.get());

        CSerialMessage done(this);
        done.BuildDownloadDone();
        // The request is repeated three times in one buffer and goes out as a single message. Its
        // result does not enter `ok`, which reflects WriteFactoryImage alone.
        MemBlock frames(DONE_FRAMES * done.Request().Size());
        for (int i = 0; i < DONE_FRAMES; ++i) {
            std::memcpy(frames.Data() + i * done.Request().Size(), done.Request().Data(),
                        done.Request().Size());
        }
        CSerialMessage message(this, std::move(frames), MemBlock(), 0, false);
        Exchange(message);
    }
    if (!ok) system_->GetUi().ShowMessage(DOWNLOAD_FAILED, MessageIcon::Exclamation);
}
