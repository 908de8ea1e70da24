// What the crossover's DSP download tells the user, against a processor on the line that leaves
// chosen requests unanswered.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "TrellFixture.h"
#include "bus/Opcodes.h"
#include "model/xover/TrellFirmware.h"
#include "support/FrameBuilder.h"
#include "support/StandInResources.h"

namespace {

namespace tf = trell_firmware;

constexpr std::uint16_t SERIAL = 21;
constexpr std::uint16_t TYPE = 2;

class TrellDspDownload : public TrellFixture {
  protected:
    CTrellDevice& Device() {
        AddStandInImages(resources_);
        AddProcessor(SERIAL, TYPE);
        return Register();
    }
    // The frames addressed to the device since the log was cleared, as words, in order,
    // without the status polls.
    std::vector<std::vector<std::uint16_t>> Requests() const {
        std::lock_guard lock(logMutex_);
        std::vector<std::vector<std::uint16_t>> requests;
        for (const auto& bytes : log_) {
            auto words = FrameBuilder::Words(bytes);
            if (words.size() > 2 && words[0] == SERIAL && OpcodeOf(words[2]) != OP_IDENTIFY)
                requests.push_back(std::move(words));
        }
        return requests;
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& shown : ui_.Messages()) texts.push_back(shown.text);
        return texts;
    }
};

TEST_F(TrellDspDownload, ACompleteDownloadSaysNothing) {
    CTrellDevice& device = Device();
    device.DownloadDSPFirmware();
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(processor_->Words(tf::MARKER_ADDRESS, 2),
              (std::vector<std::uint16_t>{tf::MARKER_START, tf::MARKER_DONE}));
    EXPECT_EQ(device.GetPresetEntry(0)->GetName(), "Factory Default");
}

TEST_F(TrellDspDownload, WithoutItsProgramsItWritesNothingAndSaysItFailed) {
    AddProcessor(SERIAL, TYPE);  // the program's images hold no DSP programs
    CTrellDevice& device = Register();
    device.DownloadDSPFirmware();
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(ui_.ProgressWindows().empty());
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages().front().text, "The DSP firmware download failed.");
    EXPECT_EQ(ui_.Messages().front().icon, MessageIcon::Exclamation);
}

// One step of the download whose requests the device never answers.
struct FailingStep {
    const char* name;
    RequestFilter unanswered;
};
void PrintTo(const FailingStep& c, std::ostream* os) { *os << c.name; }

class TrellDspDownloadStep : public TrellDspDownload,
                             public ::testing::WithParamInterface<FailingStep> {};

TEST_P(TrellDspDownloadStep, AFailedStepIsReportedAndTheRestIsStillSent) {
    CTrellDevice& device = Device();
    LeaveUnanswered(GetParam().unanswered);
    device.DownloadDSPFirmware();
    LeaveUnanswered({});

    const auto requests = Requests();
    ASSERT_TRUE(std::any_of(requests.begin(), requests.end(), GetParam().unanswered))
        << "the step was never sent";
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{"The DSP firmware download failed."});
    EXPECT_EQ(ui_.Messages().front().icon, MessageIcon::Exclamation);
    // The sequence ran to its end: the end marker, then the closing frame. What the resumed
    // polling reads after it is not the download's.
    const auto closing =
        FrameBuilder::Words(FrameBuilder::Frame(SERIAL, TYPE, CommandWord(OP_DSP_DOWNLOAD_DONE)));
    const auto last = std::find(requests.rbegin(), requests.rend(), closing);
    ASSERT_NE(last, requests.rend()) << "the closing frame was never sent";
    ASSERT_NE(std::next(last), requests.rend());
    EXPECT_TRUE(AddressesMemory(*std::next(last), OP_WRITE_MEMORY, tf::MARKER_DONE_ADDRESS,
                                tf::MARKER_DONE_ADDRESS + 2));
    EXPECT_EQ(ui_.WindowProgress().pos, tf::DOWNLOAD_STEPS);
    EXPECT_FALSE(ui_.WindowProgress().open);
    EXPECT_TRUE(system_->IsStatusPolling());
}

// Writes to device memory from `first` up to, not including, `end`.
RequestFilter WritesTo(std::uint32_t first, std::uint32_t end) {
    return [first, end](const std::vector<std::uint16_t>& w) {
        return AddressesMemory(w, OP_WRITE_MEMORY, first, end);
    };
}
RequestFilter Opcode(std::uint16_t opcode) {
    return [opcode](const std::vector<std::uint16_t>& w) { return OpcodeOf(w[2]) == opcode; };
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TrellDspDownloadStep,
    ::testing::Values(
        // 4926 words: the 39th write is its last, shorter block.
        FailingStep{"InputProgramsLastBlock", WritesTo(0x404700, 0x404800)},
        FailingStep{"OutputSectionMap", WritesTo(tf::OUTPUT_MAP_ADDRESS, 0x401C00)},
        FailingStep{
            "SecondFormOfTheOutputImage",
            WritesTo(tf::OUTPUT_SECOND_FORM_ADDRESS, tf::OUTPUT_SECOND_FORM_ADDRESS + 0x1000)},
        FailingStep{"DefaultStateBlock", WritesTo(0x400400, 0x400600)},
        FailingStep{"OwnerBlocks", WritesTo(CTrellDevice::OWNER_A_ADDRESS, 0x400800)},
        FailingStep{"LinkTable", WritesTo(CTrellDevice::LINK_TABLE_ADDRESS, 0x400900)},
        FailingStep{"ClearingThePresets", WritesTo(CTrellDevice::DIRECTORY_ADDRESS, 0x401200)},
        FailingStep{"StoringPreset1", Opcode(OP_STORE_PRESET)},
        FailingStep{"ListingPreset1", Opcode(OP_SCATTER_WRITE)},
        FailingStep{"EndMarker", WritesTo(tf::MARKER_DONE_ADDRESS, tf::MARKER_DONE_ADDRESS + 2)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
