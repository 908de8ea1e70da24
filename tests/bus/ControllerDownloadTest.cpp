// The controller download against a scripted bootloader on a pseudo-terminal, through the
// product's termios port: banner recognition, the line protocol, abort and failures.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "bus/Bootloader.h"
#include "bus/ControllerDownload.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/MemoryResourceStore.h"
#include "support/ScriptedBootloader.h"

namespace {

// The byte that accepts a line in the scripts below. E is ignored, and any other byte has the host
// send the line again.
constexpr char ACK = 0x06;

// A small image of three data lines per firmware, each naming its firmware.
std::string Image(std::uint16_t id) {
    // The number stands in decimal in each data line, so for 267 the second line is S1130000267A1,
    // and an image picked for the wrong banner shows when the lines are compared. With a
    // three-digit number the image has 18 + 3 * 15 + 12 = 75 bytes.
    const std::string n = std::to_string(id);
    return "S00600004844521B\r\nS1130000" + n + "A1\r\nS1130010" + n + "B2\r\nS1130020" + n +
           "C3\r\nS9030000FC\r\n";
}

// The lines the host must send for an image: each with its CR, without its LF.
std::vector<std::string> LinesOf(const std::string& image) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < image.size()) {
        // The image has to end in a line feed. Without one, find returns npos, npos + 1 wraps to 0
        // and the loop starts over without end.
        const std::size_t lf = image.find('\n', at);
        lines.push_back(image.substr(at, lf - at));
        at = lf + 1;
    }
    return lines;
}

class ControllerDownloadTest : public ::testing::Test {
  protected:
    ControllerDownloadTest() {
        for (const bootloader::Banner& banner : bootloader::BANNERS) {
            const std::string image = Image(banner.firmware);
            resources_.Add("FIRMWARE", banner.firmware, {image.begin(), image.end()});
        }
    }

    CControllerDownload Download(const std::string& name = {}) {
        return CControllerDownload(
            name.empty() ? line_.SlavePath() : name,
            [] { return std::make_unique<PosixSerialPort>(); }, resources_, TIMING);
    }
    // Runs the download on a worker and waits for its outcome; aborts it when it hangs.
    static CControllerDownload::Outcome Finish(CControllerDownload& download) {
        // The outcome is read even after a hang, and get blocks until Run returns, so Abort has to
        // come first. ADD_FAILURE records the hang without leaving the function, which still owes
        // its caller an outcome.
        auto outcome = std::async(std::launch::async, [&] { return download.Run(); });
        if (outcome.wait_for(TEST_DEADLINE) != std::future_status::ready) {
            ADD_FAILURE() << "the download did not end";
            download.Abort();
        }
        return outcome.get();
    }

    static constexpr DownloadTiming TIMING{
        std::chrono::milliseconds(0), std::chrono::milliseconds(1), std::chrono::milliseconds(100),
        std::chrono::milliseconds(5)};
    // Both ends meet here: the download opens the slave path, and the scripted bootloader is given
    // the object itself. As a fixture member it outlives the bootloader and the download, which
    // are locals of the test body.
    PtyPeer line_;
    MemoryResourceStore resources_;
};

struct BannerCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* name;
    std::string banner;
    std::uint16_t firmware;
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class EachBanner : public ControllerDownloadTest,
                   public ::testing::WithParamInterface<BannerCase> {};

TEST_P(EachBanner, SelectsItsOwnImageAndSendsItLineByLine) {
    BootloaderScript script;
    script.banner = GetParam().banner;
    ScriptedBootloader bootloader(line_, script);
    CControllerDownload download = Download();

    ASSERT_EQ(Finish(download), CControllerDownload::Outcome::Done) << download.GetFailure();
    EXPECT_TRUE(bootloader.DownloadCommanded());
    // The bootloader runs beside the host, so its record of lines is compared only once it has
    // seen the reset.
    EXPECT_TRUE(bootloader.WaitForReset());
    EXPECT_EQ(bootloader.Lines(), LinesOf(Image(GetParam().firmware)))
        << "the download command's reply is not taken for a line's answer";
    const auto status = download.GetStatus();
    EXPECT_EQ(status.text, "Done...");
    // The position counts bytes of the image, line feeds included although they are not sent: 75
    // for a three-digit number, where the five lines on the wire make 70.
    EXPECT_EQ(status.position, Image(GetParam().firmware).size());
    EXPECT_EQ(status.range, status.position);
}

INSTANTIATE_TEST_SUITE_P(Bootloaders, EachBanner,
                         ::testing::Values(BannerCase{"Equaliser", "Zelcomatics Bootloader v1.0",
                                                      267},
                                           BannerCase{"R10", "Corvane-R10 BootM B01.01 H0", 318},
                                           BannerCase{"R20", "Corvane-R20 BootM B01.01 H0", 320},
                                           BannerCase{"R40", "Corvane-R40 BootM B01.01 H0", 294}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerDownloadTest, FindsTheBannerBehindNoise) {
    BootloaderScript script;
    // An accepting byte, one banner cut off by a line break, then the first nine characters of
    // another, which run straight into the real banner. The C that breaks this partial match has
    // to count as the start of a new one, or the banner is missed.
    const std::string noise = "\x06\xFFZelcomatics Boot\r\nCorvane-R";  // a false start
    script.noise.assign(noise.begin(), noise.end());
    script.banner = "Corvane-R40 BootM B01.01 H0";
    ScriptedBootloader bootloader(line_, script);
    CControllerDownload download = Download();

    ASSERT_EQ(Finish(download), CControllerDownload::Outcome::Done) << download.GetFailure();
    ASSERT_TRUE(bootloader.WaitForReset());
    EXPECT_EQ(bootloader.Lines(), LinesOf(Image(294)));
}

TEST_F(ControllerDownloadTest, IgnoresEAndResendsALineOnAnyOtherByte) {
    BootloaderScript script;
    script.banner = "Corvane-R10 BootM B01.01 H0";
    script.answers[0] = {std::string("E") + ACK};
    script.answers[1] = {"X", std::string(1, ACK)};
    script.answers[2] = {"E?", std::string("EE") + ACK};
    ScriptedBootloader bootloader(line_, script);
    CControllerDownload download = Download();

    ASSERT_EQ(Finish(download), CControllerDownload::Outcome::Done) << download.GetFailure();
    ASSERT_TRUE(bootloader.WaitForReset());
    const std::vector<std::string> lines = LinesOf(Image(318));
    EXPECT_EQ(bootloader.Lines(), (std::vector<std::string>{lines[0], lines[1], lines[1], lines[2],
                                                            lines[2], lines[3], lines[4]}));
}

TEST_F(ControllerDownloadTest, AnUnknownBannerKeepsItWaitingUntilAborted) {
    BootloaderScript script;
    // One digit away from a known banner, so a match on the common beginning alone would be
    // caught.
    script.banner = "Corvane-R30 BootM B01.01 H0";
    ScriptedBootloader bootloader(line_, script);
    CControllerDownload download = Download();
    // Started by hand and not through Finish, because the abort has to come while Run is still
    // working. The lambda refers to download, so the future is declared after it: its destructor
    // waits for the thread before download goes.
    auto outcome = std::async(std::launch::async, [&] { return download.Run(); });

    // Still escaping well after the banner came.
    ASSERT_TRUE(bootloader.WaitForEscapes(script.escapesBeforeBanner + 100));
    EXPECT_FALSE(bootloader.DownloadCommanded());
    download.Abort();
    ASSERT_EQ(outcome.wait_for(TEST_DEADLINE), std::future_status::ready);
    EXPECT_EQ(outcome.get(), CControllerDownload::Outcome::Aborted);
    EXPECT_EQ(download.GetFailure(), "");
}

TEST_F(ControllerDownloadTest, AbortMidDownloadLetsThePortGo) {
    BootloaderScript script;
    script.banner = "Zelcomatics Bootloader v1.0";
    // Lines count from 0: the third line is received and gets no answer, so the abort finds the
    // host waiting for one.
    script.silentAtLine = 2;
    ScriptedBootloader bootloader(line_, script);
    CControllerDownload download = Download();
    auto outcome = std::async(std::launch::async, [&] { return download.Run(); });

    ASSERT_TRUE(bootloader.WaitForLines(3));
    download.Abort();
    ASSERT_EQ(outcome.wait_for(TEST_DEADLINE), std::future_status::ready);
    EXPECT_EQ(outcome.get(), CControllerDownload::Outcome::Aborted);
    EXPECT_FALSE(bootloader.WasReset());
    EXPECT_LT(download.GetStatus().position, Image(267).size());
    // Held exclusively while open: opening it again shows it was closed.
    PosixSerialPort again;
    EXPECT_TRUE(again.Open(line_.SlavePath()).Ok());
}

TEST_F(ControllerDownloadTest, FailuresEndAsFailuresWithTheirMessage) {
    {
        CControllerDownload download = Download("/dev/corvanix-no-such-port");
        EXPECT_EQ(Finish(download), CControllerDownload::Outcome::Failed);
        EXPECT_EQ(download.GetFailure(),
                  "Failed to open /dev/corvanix-no-such-port\nPort does not exist.");
        EXPECT_NE(download.GetStatus().text, "Done...");
    }
    {
        // The banner is a known one, but this store holds no image for it. Only the presence of a
        // message is checked, not its wording, and neither a line nor the reset may have reached
        // the bootloader.
        MemoryResourceStore empty;
        BootloaderScript script;
        script.banner = "Corvane-R20 BootM B01.01 H0";
        ScriptedBootloader bootloader(line_, script);
        CControllerDownload download(
            line_.SlavePath(), [] { return std::make_unique<PosixSerialPort>(); }, empty, TIMING);
        EXPECT_EQ(Finish(download), CControllerDownload::Outcome::Failed);
        EXPECT_NE(download.GetFailure(), "");
        EXPECT_TRUE(bootloader.Lines().empty());
        EXPECT_FALSE(bootloader.WasReset());
    }
}

TEST_F(ControllerDownloadTest, EmptyLinesOfAnImageAreSkippedNotWaitedFor) {
    // Blank lines inside and at the end, with and without their CR.
    const std::string image = "S00600004844521B\r\n\r\nS1130000267A1\r\n\nS9030000FC\r\n\r\n";
    resources_.Add("FIRMWARE", 267, {image.begin(), image.end()});
    BootloaderScript script;
    script.banner = "Zelcomatics Bootloader v1.0";
    ScriptedBootloader bootloader(line_, script);
    CControllerDownload download = Download();

    ASSERT_EQ(Finish(download), CControllerDownload::Outcome::Done) << download.GetFailure();
    ASSERT_TRUE(bootloader.WaitForReset());
    EXPECT_EQ(bootloader.Lines(),
              (std::vector<std::string>{"S00600004844521B\r", "S1130000267A1\r", "S9030000FC\r"}));
    // The image has 50 bytes, of which three lines of 17 + 14 + 11 = 42 go out. A position that
    // counted only sent lines would never reach the end of the range.
    EXPECT_EQ(download.GetStatus().position, image.size()) << "the skipped lines count as sent";
}

TEST(BootloaderLines, AreCutAtLineFeedsAndBoundedByTheImage) {
    const std::string text = "S1\r\nS2\r\n\n\r\nS3";
    const std::vector<std::uint8_t> image(text.begin(), text.end());
    std::vector<std::string> lines;
    std::vector<bool> empty;
    // The lines start at 0, 4, 8, 9 and 11. No line feed follows the last one, so it is cut by the
    // end of the image, and its next has to reach the size, 13, for the loop to stop.
    for (std::size_t at = 0; at < image.size();) {
        const bootloader::Line line = bootloader::LineAt(image, at);
        ASSERT_LE(line.at + line.size, image.size());
        lines.emplace_back(text.substr(line.at, line.size));
        empty.push_back(bootloader::IsEmptyLine(image, line));
        at = line.next;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"S1\r", "S2\r", "", "\r", "S3"}));
    EXPECT_EQ(empty, (std::vector<bool>{false, false, true, true, false}));
}

}  // namespace
