// The crossover device's DSP download with its factory reset, and the start of the front
// controller's upload.
#include <array>

#include "bus/Frame.h"
#include "bus/System.h"
#include "model/PollingPause.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellFirmware.h"
#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellOutputDSP.h"
#include "platform/CorvanixError.h"
#include "platform/ProgressSink.h"
#include "platform/ResourceStore.h"
#include "platform/UiServices.h"

namespace tf = trell_firmware;

namespace {
constexpr int BLOCK_WORDS = 128;
constexpr std::uint32_t BLOCK_BYTES = 2 * BLOCK_WORDS;
constexpr std::size_t OWNER_B_ZERO_WORDS = 10;
constexpr std::size_t OWNER_A_ZERO_WORDS = 128;

// Counts the download window's steps; the window keeps the position within its range.
class Steps {
  public:
    explicit Steps(ProgressSink* progress) : progress_(progress) {}
    // The position is counted even without a progress sink, so Next works the same in both cases.
    void At(int position) {
        position_ = position;
        if (progress_) progress_->SetPos(position_);
    }
    void Next() { At(position_ + 1); }

  private:
    ProgressSink* progress_;
    int position_ = 0;
};
}  // namespace

// One program alone counts as none: the result is the store only when both are found. A store that
// cannot be had, reported by CorvanixError, gives the same nullptr.
const ResourceStore* trell_firmware::ProgramsOf(CSystem* system) {
    if (system == nullptr) return nullptr;
    try {
        const ResourceStore& resources = system->GetResources();
        if (resources.Find("LDR", INPUT_PROGRAM_ID) && resources.Find("LDR", OUTPUT_PROGRAM_ID))
            return &resources;
    } catch (const CorvanixError&) {
        // Started without its images.
    }
    return nullptr;
}

bool CTrellDevice::WriteFactoryImage(const ResourceStore* programs, ProgressSink* progress) {
    bool ok = true;
    const auto write = [this, &ok](std::uint32_t address, std::span<const std::uint16_t> words) {
        // The &= evaluates its right side even when ok is already false, which && would not do.
        // That is how every later step still runs after a failure, while ok remembers it.
        ok &= WriteMemory(address, static_cast<int>(words.size()), words.data()) == 0;
    };
    const auto writeMap = [&](const CTrellDSP& container, std::uint32_t address,
                              std::uint32_t sumAddress) {
        // The sum is taken from the same words that were just sent and goes to an address of its
        // own.
        const std::span<const std::uint16_t> map = container.SectionMap();
        write(address, map);
        const std::array<std::uint16_t, 1> sum{frame::WordSum(map)};
        write(sumAddress, sum);
    };
    Steps steps(progress);
    // Both forms of a container's default image, the second form first, one step per block.
    const auto writeDefaults = [&](CTrellDSP& container, std::uint32_t imageAddress,
                                   std::uint32_t secondFormAddress) {
        ConfigImage first(CTrellDSP::IMAGE_VALUES);
        ConfigImage second(CTrellDSP::IMAGE_VALUES);
        container.DefaultConfiguration(first, false);
        container.DefaultConfiguration(second, true);
        for (const auto& [image, address] :
             {std::pair{&second, secondFormAddress}, std::pair{&first, imageAddress}}) {
            const std::span<const std::uint16_t> words = image->Words();
            // Addresses count bytes and the image counts words: block 3 starts at word 384 and is
            // written at byte offset 768. Only whole blocks are sent, so the image's size has to
            // be a multiple of 128 words.
            for (std::size_t block = 0; block < words.size() / BLOCK_WORDS; ++block) {
                write(address + static_cast<std::uint32_t>(block) * BLOCK_BYTES,
                      words.subspan(block * BLOCK_WORDS, BLOCK_WORDS));
                steps.Next();
            }
        }
    };

    const std::array<std::uint16_t, 2> marker{tf::MARKER_START, 0};
    write(tf::MARKER_ADDRESS, marker);

    // Word counts of both programs, then their sums; zero where no program is sent.
    std::array<std::uint16_t, 4> check{};
    steps.At(0);
    if (programs) {
        // Each load fills in its own word count and sum: check[0] and check[2] for the input
        // program, check[1] and check[3] for the output program. Both loads therefore have to come
        // before the check words are written.
        ok &= inputs_->LoadProgram(*programs, tf::INPUT_PROGRAM_ID, tf::INPUT_PROGRAM_ADDRESS,
                                   check[0], check[2]);
    }
    steps.At(1);
    if (programs) {
        ok &= outputs_->LoadProgram(*programs, tf::OUTPUT_PROGRAM_ID, tf::OUTPUT_PROGRAM_ADDRESS,
                                    check[1], check[3]);
    }
    steps.At(2);
    write(tf::PROGRAM_CHECK_ADDRESS, check);

    writeMap(*inputs_, tf::INPUT_MAP_ADDRESS, tf::INPUT_MAP_SUM_ADDRESS);
    steps.At(3);
    writeMap(*outputs_, tf::OUTPUT_MAP_ADDRESS, tf::OUTPUT_MAP_SUM_ADDRESS);
    // From here the position advances with the blocks. Two containers with two forms each make
    // four images; at two blocks an image, the position would go from 4 to 12.
    steps.At(4);
    writeDefaults(*inputs_, CTrellInputDSP::IMAGE_ADDRESS, tf::INPUT_SECOND_FORM_ADDRESS);
    writeDefaults(*outputs_, CTrellOutputDSP::IMAGE_ADDRESS, tf::OUTPUT_SECOND_FORM_ADDRESS);

    ok &= GetTrellState()->TryWriteDefaultStateBlock();
    steps.Next();

    // No owner any more; the tables in memory follow what the device now holds.
    write(OWNER_B_ADDRESS, std::array<std::uint16_t, OWNER_B_ZERO_WORDS>{});
    write(OWNER_A_ADDRESS, std::array<std::uint16_t, OWNER_A_ZERO_WORDS>{});
    owners_.Clear();
    // The reset has to come before the write, because the words sent are those of the table in
    // memory.
    ResetLinks();
    write(LINK_TABLE_ADDRESS, links_.Words());

    // Clearing comes before storing: the other way round, the factory preset just stored in preset
    // 1 would be cleared again.
    ok &= TryClearAllPresets();
    steps.Next();
    ok &= TryStorePreset(1, false);
    return ok;
}

void CTrellDevice::DownloadDSPFirmware() {
    if (system_ == nullptr) return;
    // Both programs are looked up before anything is written: a device is never left
    // half-loaded for want of an image.
    const ResourceStore* programs = tf::ProgramsOf(system_);
    UiServices& ui = system_->GetUi();
    if (programs == nullptr) {
        ui.ShowMessage(tf::DOWNLOAD_FAILED, MessageIcon::Exclamation);
        return;
    }

    bool ok = false;
    {
        const std::unique_ptr<ProgressSink> window =
            ui.OpenProgressWindow(tf::DOWNLOAD_CAPTION, tf::DOWNLOAD_TEXT);
        // The window may be missing; the download then runs without a display, as
        // WriteFactoryImage accepts a null sink.
        if (window) {
            window->SetRange(0, tf::DOWNLOAD_STEPS);
            window->SetStep(1);
        }
        // Declared after the window, the pause ends first when the block is left: polling resumes,
        // then the window closes.
        PollingPause pause(system_);
        ok = WriteFactoryImage(programs, window.get());
        if (window) window->SetPos(tf::DOWNLOAD_STEPS);
        const std::array<std::uint16_t, 1> done{tf::MARKER_DONE};
        // The done marker and the closing message are sent whatever ok holds by now. A failure at
        // any point keeps ok false, so the user is told once at the end, not step by step.
        ok &= WriteMemory(tf::MARKER_DONE_ADDRESS, 1, done.data()) == 0;
        CSerialMessage message(this);
        message.BuildDownloadDone();
        system_->SendAndWait(&message);
        ok &= message.GetResult() == CSerialMessage::RESULT_OK;
    }
    // Told once the window has gone and polling runs again.
    if (!ok) ui.ShowMessage(tf::DOWNLOAD_FAILED, MessageIcon::Exclamation);
}

void CTrellDevice::UploadFrontFirmware() {
    if (system_ == nullptr) return;
    // The worker's function holds a plain pointer to this device, which must therefore outlive the
    // upload.
    system_->GetUi().RunWithThread(tf::UPLOAD_CAPTION, true, [this](ProgressTask& task) {
        tf::UploadFrontFirmware(task, *this);
    });
}
