// The crossover's DSP download and front-controller upload, run against the simulated processor.
#include <gtest/gtest.h>

#include <algorithm>

#include "OfflineFixture.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/PresetDirectory.h"
#include "model/StandInImages.h"
#include "model/xover/TrellFirmware.h"
#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellOutputDSP.h"
#include "support/FrameBuilder.h"

namespace {

namespace tf = trell_firmware;

// Words 5 and 6 carry the byte address, upper half first: 0x0040 and 0x1C0C give 0x401C0C. The
// frame must have at least seven words.
std::uint32_t AddressOf(const std::vector<std::uint16_t>& frame) {
    return static_cast<std::uint32_t>(frame[5]) << 16 | frame[6];
}

// Drops the five leading words and the closing one. A frame of six words or fewer has nothing
// between them and gives an empty payload.
std::vector<std::uint16_t> Payload(const std::vector<std::uint16_t>& frame) {
    if (frame.size() <= 6) return {};
    return {frame.begin() + 5, frame.end() - 1};
}

std::vector<std::uint16_t> WordsOf(const std::vector<std::uint8_t>& bytes) {
    return FrameBuilder::Words(bytes);
}

std::vector<std::uint16_t> ImageWords(const ConfigImage& image) {
    return {image.Words().begin(), image.Words().end()};
}

// Reduces the device's record of requests to the sequence a test wants to compare. Status polls
// are filtered out because the tests compare whole sequences, and a poll in between would break
// the match.
class Firmware : public OfflineFixture {
  protected:
    // The requests of the run, without the status polls around it.
    std::vector<RecordingOfflineDevice::Request> Served() const {
        std::vector<RecordingOfflineDevice::Request> served;
        for (auto& r : device_->Requests()) {
            if (OpcodeOf(r.words[2]) != OP_IDENTIFY) served.push_back(r);
        }
        return served;
    }
    std::vector<std::uint16_t> Opcodes() const {
        std::vector<std::uint16_t> opcodes;
        for (const auto& r : Served()) opcodes.push_back(OpcodeOf(r.words[2]));
        return opcodes;
    }
};

TEST_F(Firmware, DspDownloadRestoresTheFactoryConfigurationAndMarksItsEnd) {
    // Leave the device far from its defaults first.
    ASSERT_EQ(Send(61, {1, 1, 2, 10, 0x1234, 0x5678}).result, 0);
    // The label, the owner and the marker area are all changed first, so the factory values found
    // afterwards must have come from the download.
    ASSERT_EQ(Send(OP_XO_DEVICE_LABEL, std::vector<std::uint16_t>(8, 0x5858)).result, 0);
    device_->SetOwner(0, "OWNER", "SECRET");
    // Proves that the owner area really was filled; otherwise finding it zero at the end would
    // show nothing.
    ASSERT_NE(Words(0x400600, 86), std::vector<std::uint16_t>(86, 0));
    // Addresses count bytes, so these four words cover 0x401C0C to 0x401C13, including the two
    // marker words that the download has to put back.
    ASSERT_EQ(Send(OP_WRITE_MEMORY, {0x0040, 0x1C0C, 4, 1, 2, 3, 4}).result, 0);
    system_->SetPolling(true);
    device_->ClearRequests();

    // The qualified name selects CTrellDevice's own version, whatever the device class of the
    // fixture may override.
    device_->CTrellDevice::DownloadDSPFirmware();

    const auto p278 = WordsOf(standin::DspProgram(278));
    const auto p279 = WordsOf(standin::DspProgram(279));
    const std::uint16_t inputMapSum = frame::WordSum(device_->GetInputDSP()->SectionMap());
    const std::uint16_t outputMapSum = frame::WordSum(device_->GetOutputDSP()->SectionMap());
    // The last two words are the end marker at 0x401C0C and 0x401C0E; 0xFFE5 is the bitwise
    // complement of 0x001A. The sums are computed from the section maps and programs themselves,
    // so the check follows a change in either.
    EXPECT_EQ(Words(0x401C00, 8), (std::vector<std::uint16_t>{
                                      inputMapSum, outputMapSum, 4926, 6036, frame::WordSum(p278),
                                      frame::WordSum(p279), 0x001A, 0xFFE5}));
    EXPECT_EQ(Words(0x402100, p278.size()), p278);
    EXPECT_EQ(Words(0x406100, p279.size()), p279);
    const auto inputMap = device_->GetInputDSP()->SectionMap();
    EXPECT_EQ(Words(0x401200, 640), std::vector<std::uint16_t>(inputMap.begin(), inputMap.end()));

    // A value takes two words, so 1024 values fill 2048 words or 0x1000 bytes. The four default
    // images therefore lie end to end from 0x40A100: input and output with false, then input and
    // output with true.
    ConfigImage form0(1024), form1(1024);
    device_->GetInputDSP()->DefaultConfiguration(form0, false);
    device_->GetInputDSP()->DefaultConfiguration(form1, true);
    EXPECT_EQ(Words(0x40A100, 2048), ImageWords(form0));
    EXPECT_EQ(Words(0x40C100, 2048), ImageWords(form1));
    ConfigImage out0(1024), out1(1024);
    device_->GetOutputDSP()->DefaultConfiguration(out0, false);
    device_->GetOutputDSP()->DefaultConfiguration(out1, true);
    EXPECT_EQ(Words(0x40B100, 2048), ImageWords(out0));
    EXPECT_EQ(Words(0x40D100, 2048), ImageWords(out1));

    const auto factory = trell_setup::FactoryBlock(DEVICE_TYPE_R40);
    EXPECT_EQ(Words(0x400400, 256), std::vector<std::uint16_t>(factory.begin(), factory.end()));
    EXPECT_EQ(Words(0x400600, 128), std::vector<std::uint16_t>(128, 0));
    EXPECT_EQ(device_->GetOwnerName(0), "");
    EXPECT_EQ(device_->GetPresetEntry(0)->GetName(), "Factory Default");
    // Preset 1 holds the fresh input image.
    EXPECT_EQ(Words(0x40E100, 2048), ImageWords(form0));

    // Written in 128-word blocks: the program images in 39 and 48 writes, each default form in 16.
    const auto writes = device_->Requests(OP_WRITE_MEMORY);
    // Counts writes that start inside the half-open range. Word 7 is the number of words written,
    // and a block longer than 128 is not counted, so oversized writes make the expected totals
    // fall short.
    const auto within = [&](std::uint32_t from, std::uint32_t to) {
        return std::count_if(writes.begin(), writes.end(), [&](const auto& w) {
            return AddressOf(w) >= from && AddressOf(w) < to && w[7] <= 128;
        });
    };
    // 4926 words take 38 full blocks and one of 62, and 6036 words take 47 full blocks and one of
    // 20. A default form of 2048 words takes exactly 16.
    EXPECT_EQ(within(0x402100, 0x406100), 39);
    EXPECT_EQ(within(0x406100, 0x40A100), 48);
    EXPECT_EQ(within(0x40C100, 0x40D100), 16);
    EXPECT_EQ(within(0x40A100, 0x40B100), 16);

    EXPECT_EQ(ui_.ProgressWindowCaptions(),
              std::vector<std::string>{"Firmware update - dsp engine"});
    EXPECT_EQ(ui_.ProgressWindows(),
              std::vector<std::string>{"Downloading DSP firmware, please wait..."});
    const FakeUiServices::Progress bar = ui_.WindowProgress();
    EXPECT_EQ(bar.lower, 0);
    EXPECT_EQ(bar.upper, 30);
    EXPECT_EQ(bar.pos, 30);
    EXPECT_FALSE(bar.open);
    EXPECT_TRUE(system_->IsStatusPolling());
}

TEST_F(Firmware, DspDownloadKeepsTheEndMarkerClearUntilItsLastWrite) {
    device_->CTrellDevice::DownloadDSPFirmware();
    const auto served = Served();
    ASSERT_GE(served.size(), 3u);
    // The very first write sets the marker's first word and zeroes its second, so from then on an
    // interrupted download leaves the memory without a complete marker.
    EXPECT_EQ(served.front().words,
              WordsOf(FrameBuilder::Frame(0xFFFE, 2, 0x0C01, {0x0040, 0x1C0C, 2, 0x001A, 0})));
    // Then the end marker, then the closing frame, which waits for no reply.
    const auto& last = served.back();
    EXPECT_EQ(last.words, WordsOf(FrameBuilder::Frame(0xFFFE, 2, 0x1001)));
    const auto& marker = served[served.size() - 2];
    EXPECT_EQ(marker.words,
              WordsOf(FrameBuilder::Frame(0xFFFE, 2, 0x0C01, {0x0040, 0x1C0E, 1, 0xFFE5})));
    // The last two requests, the marker write and the closing frame, are left out. markerDone
    // shows the word as it stands once the request has been served: zero after the first write,
    // 0xFFE5 after the marker's.
    for (std::size_t i = 0; i + 2 < served.size(); ++i) {
        EXPECT_EQ(served[i].markerDone, 0) << "request " << i;
    }
    EXPECT_EQ(marker.markerDone, 0xFFE5);
}

class WithoutImages : public OfflineFixture {
  protected:
    WithoutImages() : OfflineFixture(false) {}
};

// Without program images the download must give up before its first request. Clearing the marker
// and then stopping would leave a working memory marked as incomplete, which is why the requests,
// the whole memory and the progress windows are all checked.
TEST_F(WithoutImages, SimulatorStartsWithoutProgramsAndTheDownloadWritesNothing) {
    // The simulator's own defaults do without the programs.
    EXPECT_EQ(Words(0x401C04, 4), std::vector<std::uint16_t>(4, 0));
    EXPECT_EQ(Words(0x401C0C, 2), (std::vector<std::uint16_t>{0x001A, 0xFFE5}));
    EXPECT_EQ(device_->GetPresetEntry(0)->GetName(), "Factory Default");

    const auto before = Image();
    device_->CTrellDevice::DownloadDSPFirmware();
    EXPECT_TRUE(device_->Requests().empty());
    EXPECT_EQ(Image(), before);
    EXPECT_TRUE(ui_.ProgressWindows().empty());
}

// The front controller's upload of a firmware text.
struct UploadCase {
    // A firmware text and the lines the upload has to make of it, without their line ends.
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails.
void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

class FrontUpload : public Firmware, public ::testing::WithParamInterface<UploadCase> {
  protected:
    // Installs the text as the firmware resource and lets CheckFirmware start the upload. The
    // request list is cleared just before that call, so it holds nothing from the preparation.
    void Upload(const std::string& text) {
        resources_.Add("FIRMWARE", 296, std::vector<std::uint8_t>(text.begin(), text.end()));
        device_->SetStatus(CTrellDevice::STATUS_HEALTHY);  // the front controller asks for it
        system_->SetPolling(true);
        device_->ClearRequests();
        device_->CheckFirmware();
    }
};

TEST_P(FrontUpload, SendsEveryLineOnceBetweenStartAndEnd) {
    const UploadCase& c = GetParam();
    Upload(c.text);
    EXPECT_EQ(ui_.ProgressCaptions(),
              std::vector<std::string>{"Firmware update - front controller"});
    // Three lines give five frames: start, three lines, end. An empty text still gives start and
    // end.
    std::vector<std::uint16_t> expected{OP_XO_UPLOAD_START};
    expected.insert(expected.end(), c.lines.size(), OP_XO_UPLOAD_LINE);
    expected.push_back(OP_XO_UPLOAD_END);
    EXPECT_EQ(Opcodes(), expected);

    const auto frames = device_->Requests(OP_XO_UPLOAD_LINE);
    ASSERT_EQ(frames.size(), c.lines.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto payload = Payload(frames[i]);
        ASSERT_FALSE(payload.empty());
        // The first payload word is the line's length in bytes. The text follows two bytes to a
        // word, low byte first.
        EXPECT_EQ(payload[0], c.lines[i].size()) << "line " << i;
        std::string sent;
        for (std::size_t w = 1; w < payload.size(); ++w) {
            sent += static_cast<char>(payload[w] & 0xFF);
            sent += static_cast<char>(payload[w] >> 8);
        }
        // Cut to the stated length, because an odd line brings one extra byte in its last word.
        EXPECT_EQ(sent.substr(0, c.lines[i].size()), c.lines[i]) << "line " << i;
    }
    EXPECT_TRUE(system_->IsStatusPolling());
}

// A line may end in CR LF or LF alone, and a CR at the very end of the text is not part of the
// line. An empty line is still sent, with length 0, but the final line end does not open another
// line.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrontUpload,
    ::testing::Values(UploadCase{"CrLfLines",
                                 "S00600004844521B\r\nS1050000AABB95\r\nS9030000FC\r\n",
                                 {"S00600004844521B", "S1050000AABB95", "S9030000FC"}},
                      UploadCase{"MissingFinalLineEnd", "AB\r\nCDE", {"AB", "CDE"}},
                      UploadCase{"FinalCrWithoutLf", "AB\r\nCD\r", {"AB", "CD"}},
                      UploadCase{"BareLf", "AB\nCD\n", {"AB", "CD"}},
                      UploadCase{"EmptyLine", "AB\r\n\r\nC\r\n", {"AB", "", "C"}},
                      UploadCase{"NoText", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Firmware, OddLineIsPaddedWithTheByteThatFollowsIt) {
    resources_.Add("FIRMWARE", 296, {'A', 'B', 'C', '\r', '\n', 'D'});
    ui_.RunWithThread("upload", true,
                      [this](ProgressTask& task) { tf::UploadFrontFirmware(task, *device_); });
    const auto frames = device_->Requests(OP_XO_UPLOAD_LINE);
    ASSERT_EQ(frames.size(), 2u);
    // The length stays 3 although two words follow: 'A' and 'B' make 0x4241, 'C' and the CR after
    // it make 0x0D43.
    EXPECT_EQ(Payload(frames[0]), (std::vector<std::uint16_t>{3, 'A' | 'B' << 8, 'C' | '\r' << 8}));
    // Nothing follows the last byte of the text: the pad is zero.
    EXPECT_EQ(Payload(frames[1]), (std::vector<std::uint16_t>{1, 'D'}));
}

// Every way the upload stops still ends with the end frame.
struct StopCase {
    const char* name;
    // An int, wider than an opcode, so that -1 can stand outside the opcode range.
    int failOpcode;  // -1: none
    // How many requests with that opcode are still answered before one fails; 1 makes the second
    // line fail.
    int failSkip;
    bool abort;
    std::vector<std::uint16_t> opcodes;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class FrontUploadStops : public Firmware, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FrontUploadStops, EndFrameIsAlwaysSentAndPollingResumed) {
    const StopCase& c = GetParam();
    resources_.Add("FIRMWARE", 296,
                   {'L', '1', '\r', '\n', 'L', '2', '\r', '\n', 'L', '3', '\r', '\n'});
    if (c.failOpcode >= 0)
        device_->FailOpcode(static_cast<std::uint16_t>(c.failOpcode), c.failSkip);
    ui_.SetAbortProgress(c.abort);
    system_->SetPolling(true);
    device_->ClearRequests();
    const MessageResult result = ui_.RunWithThread(
        "upload", true, [this](ProgressTask& task) { tf::UploadFrontFirmware(task, *device_); });
    EXPECT_EQ(Opcodes(), c.opcodes);
    // Only the user's abort is reported as Cancel. An upload cut short by a missing reply still
    // closes its dialog with Ok.
    EXPECT_EQ(result, c.abort ? MessageResult::Cancel : MessageResult::Ok);
    EXPECT_TRUE(system_->IsStatusPolling());
}

constexpr std::uint16_t S = OP_XO_UPLOAD_START, L = OP_XO_UPLOAD_LINE, E = OP_XO_UPLOAD_END;

// An abort or an unanswered start goes straight to the end frame. When the second of three lines
// gets no reply, the third is not sent. An end frame without a reply is sent a second time.
INSTANTIATE_TEST_SUITE_P(
    Stops, FrontUploadStops,
    ::testing::Values(StopCase{"AbortBeforeTheFirstLine", -1, 0, true, {S, E}},
                      StopCase{"StartUnanswered", S, 0, false, {S, E}},
                      StopCase{"SecondLineUnanswered", L, 1, false, {S, L, L, E}},
                      StopCase{"EndUnansweredIsSentAgain", E, 0, false, {S, L, L, L, E, E}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
