/*
 * Dumps a processor's memory to a file and compares the file with one assembled by the file
 * builder. The test plants words in the fake processor, queues the file name as the answer to the
 * save dialog, runs MemoryDump, and then checks the bytes, the messages, the progress captions and
 * the dialog request.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TrellFileBuilder.h"
#include "TrellFilesFixture.h"
#include "model/FileScramble.h"

namespace {

namespace tfb = trell_file_builder;
using Bytes = std::vector<std::uint8_t>;

class TrellMemoryDump : public TrellFilesFixture {};

TEST_F(TrellMemoryDump, TheDumpHoldsTheWholeMemoryRangeScrambled) {
    struct Case {
        std::optional<int> setting;
        std::uint8_t start;
    };
    CTrellDevice& device = Device();
    processor_->SetWords(0x440000, {0x1234, 0xABCD});
    processor_->SetWords(0x47FFFE, {0xBEEF});  // the last word of the range
    // The case without a setting has to run first, because the value written for the second one
    // stays in the profile.
    for (const Case& c : {Case{std::nullopt, DEFAULT_SCRAMBLE_START}, Case{0xC3, 0xC3}}) {
        SCOPED_TRACE(c.start);
        if (c.setting) profile_.WriteProfileInt(SCRAMBLE_SECTION, SCRAMBLE_ENTRY, *c.setting);
        const std::string path = PathOf("dump.r40d");
        ui_.QueueFileAnswer(path);

        device.MemoryDump();

        Bytes expected = tfb::Head(0x03000001, 21, 2);
        // The block runs from 0x400400 for 0x3FE00 words, or 0x7FC00 bytes, and so ends just
        // before 0x480000.
        tfb::PutBlock(expected,
                      tfb::Scrambled(BytesOf(processor_->Words(0x400400, 0x3FE00)), c.start));
        const Bytes file = Contents(path);
        ASSERT_EQ(file.size(), 12u + 4u + 0x7FC00u);
        // The numbers are stored high byte first: version, 21, 2, then the block length
        // 0x0007FC00.
        EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 16),
                  (Bytes{0x03, 0x00, 0x00, 0x01, 0x00, 0x15, 0x00, 0x02, 0x00, 0x07, 0xFC, 0x00}));
        EXPECT_TRUE(file == expected);
        EXPECT_TRUE(MessageTexts().empty());
        // Status polling must be running once the dump is over.
        EXPECT_TRUE(system_->IsStatusPolling());
    }
    EXPECT_EQ(ui_.ProgressCaptions(),
              (std::vector<std::string>{"Dumping Device...", "Dumping Device..."}));
    const auto requests = ui_.FileRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].name, "Stage Left - dump");
    EXPECT_EQ(requests[0].extension, "r40d");
    EXPECT_EQ(requests[0].filter, "Corvane-R40 device dump (*.r40d)|*.r40d|All Files (*.*)|*.*||");
}

}  // namespace
