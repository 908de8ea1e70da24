/*
 * Checks the frames that CSerialMessage builds, mostly by comparing them with frames put together
 * by FrameBuilder. A frame is five header words (serial number, type, command, payload count,
 * header sum), followed by the payload and its own sum if there is a payload. Each builder also
 * fixes the size of the reply block, the time-out and whether a reply is awaited, and the table
 * covers these together. The later tests look at reusing a message and at the preset writes, which
 * first update the device's directory image and then copy parts of it into the frame.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/PresetDirectory.h"
#include "bus/SerialMessage.h"
#include "support/FrameBuilder.h"
#include "support/TestDevices.h"

namespace {

constexpr std::uint16_t S = 0x0123;  // serial number of the message's own device

// One builder call and everything it must leave in the message. Serial, type, command and payload
// describe the request, from which the test makes the full frame with both sums. replyBytes is the
// size of the whole reply block, so a read of 128 words needs 10 + 256 + 2 = 268. It may be 0
// while `expected` is true, as for the mute mask: an answer is awaited although no block is set
// aside for it.
struct BuilderCase {
    const char* name;
    std::function<void(CSerialMessage&)> build;
    std::uint16_t serial, type, command;
    std::vector<std::uint16_t> payload;
    std::size_t replyBytes;
    unsigned timeout;
    bool expected;
};
// Without this, gtest would print the bytes of the struct, which include pointers and a
// std::function and so can differ between runs.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

// Low half of the float's bit pattern, which is sent before the high half. For 0.5f, with the
// pattern 0x3F000000, Lo gives 0 and Hi gives 0x3F00.
std::uint16_t Lo(float f) { return std::bit_cast<std::uint32_t>(f) & 0xFFFF; }
// High half of the same pattern. For -1.25f, or 0xBFA00000, it gives 0xBFA0.
std::uint16_t Hi(float f) { return std::bit_cast<std::uint32_t>(f) >> 16; }

class BuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderTest, WritesWholeFrameAndReplyShape) {
    const BuilderCase& c = GetParam();
    // Builders without address arguments take serial number and type from this device, hence S and
    // 2 in their cases. The others use the address they are given and must not fall back to the
    // device. The class matters as well, since the poll replies differ in size between crossover
    // and equaliser.
    TestDevice device(nullptr, S, DEVICE_TYPE_R40, DEVICE_CLASS_XO);
    CSerialMessage message(&device);
    c.build(message);
    // Comparing all bytes covers the order of the words, the payload count and both sums at once.
    EXPECT_EQ(message.Request().Bytes(),
              FrameBuilder::Frame(c.serial, c.type, c.command, c.payload));
    EXPECT_EQ(message.Reply().Size(), c.replyBytes);
    EXPECT_EQ(message.GetTimeout(), c.timeout);
    EXPECT_EQ(message.IsReplyExpected(), c.expected);
}

// Two floats make four payload words, which is why the count in the coefficient cases is 4 and not
// 2.
const float kCoefficients[2] = {0.5f, -1.25f};
const std::uint16_t kWords[3] = {0x1111, 0x2222, 0x3333};
// Upload text is packed low byte first: 'S' and '0' become 0x3053. All six bytes end in the word
// 0x5833. A span over the first five ends in 0x0033, which shows that the 'X' just behind the span
// is not picked up.
const std::uint8_t kLine[6] = {'S', '0', '1', '2', '3', 'X'};

// Word order depends on the command, so copy from a matching case when adding one. Memory
// addresses go high word first (0x402100 becomes 0x0040, 0x2100), floats and delay values low word
// first (0x00012345 becomes 0x2345, 0x0001). Display text is packed high byte first, so "AB" is
// 0x4142, the reverse of upload lines. Payload order need not follow the arguments:
// BuildStateWordWrite(3, 0x0155) sends 0x0155 before 3. Nor does serial number 0xFFFF alone rule
// out a reply: the guest mode case still awaits one.
INSTANTIATE_TEST_SUITE_P(
    EveryBuilder, BuilderTest,
    ::testing::Values(
        BuilderCase{"MemoryWrite",
                    [](auto& m) { m.BuildMemoryWrite(7, 1, 0x402100, kWords); },
                    7,
                    1,
                    0x0C01,
                    {0x0040, 0x2100, 3, 0x1111, 0x2222, 0x3333},
                    10,
                    250,
                    true},
        BuilderCase{"MemoryWriteSelf",
                    [](auto& m) { m.BuildMemoryWriteSelf(0x400900, kWords); },
                    S,
                    2,
                    0x0C01,
                    {0x0040, 0x0900, 3, 0x1111, 0x2222, 0x3333},
                    10,
                    250,
                    true},
        BuilderCase{"MemoryRead128",
                    [](auto& m) { m.BuildMemoryRead(9, 5, 0x400400, 128); },
                    9,
                    5,
                    0x1401,
                    {0x0040, 0x0400, 128},
                    268,
                    250,
                    true},
        BuilderCase{"MemoryRead43",
                    [](auto& m) { m.BuildMemoryReadSelf(0x402000, 43); },
                    S,
                    2,
                    0x1401,
                    {0x0040, 0x2000, 43},
                    98,
                    250,
                    true},
        BuilderCase{"CoefficientWrite",
                    [](auto& m) { m.BuildCoefficientWrite(1, 40, kCoefficients, false); },
                    S,
                    2,
                    11 * 1024 + 1,
                    {1, 40, 4, Lo(0.5f), Hi(0.5f), Lo(-1.25f), Hi(-1.25f)},
                    10,
                    250,
                    true},
        BuilderCase{"CoefficientWriteBypassed",
                    [](auto& m) { m.BuildCoefficientWrite(2, 7, kCoefficients, true); },
                    S,
                    2,
                    35 * 1024 + 1,
                    {1, 7, 4, Lo(0.5f), Hi(0.5f), Lo(-1.25f), Hi(-1.25f)},
                    10,
                    250,
                    true},
        BuilderCase{"SectionBypass",
                    [](auto& m) { m.BuildSectionBypass(1, 12, 1); },
                    S,
                    2,
                    19 * 1024 + 1,
                    {12, 1},
                    10,
                    250,
                    true},
        BuilderCase{"DisplayLines",
                    [](auto& m) { m.BuildDisplayLines(3, 1, "AB", "Corvane-M"); },
                    3,
                    1,
                    0x4401,
                    {0x4142, 0, 0, 0, 0, 0, 0, 0, 0x436F, 0x7276, 0x616E, 0x652D, 0x4D00, 0, 0, 0},
                    10,
                    250,
                    true},
        BuilderCase{"ChannelMode",
                    [](auto& m) { m.BuildChannelMode(3, 1, 2, 1); },
                    3,
                    1,
                    0x5801,
                    {2, 1},
                    10,
                    250,
                    true},
        BuilderCase{"PresetStore",
                    [](auto& m) { m.BuildPresetStore(3, 1, 17); },
                    3,
                    1,
                    0x7401,
                    {17},
                    10,
                    250,
                    true},
        BuilderCase{"AcknowledgeChange",
                    [](auto& m) { m.BuildAcknowledgeChange(4); },
                    S,
                    2,
                    0x9401,
                    {4},
                    10,
                    300,
                    true},
        BuilderCase{"TemperatureQuery",
                    [](auto& m) { m.BuildTemperatureQuery(); },
                    S,
                    2,
                    0xCC01,
                    {},
                    14,
                    250,
                    true},
        BuilderCase{"PresetRecall",
                    [](auto& m) { m.BuildPresetRecall(3, 1, 5); },
                    3,
                    1,
                    0x5401,
                    {5},
                    10,
                    300,
                    true},
        BuilderCase{"PresetRecallMute",
                    [](auto& m) { m.BuildPresetRecallMute(3, 2, 5, 1); },
                    3,
                    2,
                    0x5401,
                    {5, 1},
                    10,
                    300,
                    true},
        BuilderCase{"StateWordWrite",
                    [](auto& m) { m.BuildStateWordWrite(3, 0x0155); },
                    S,
                    2,
                    0x1C01,
                    {0x0155, 3},
                    10,
                    250,
                    true},
        BuilderCase{"DelayWrite",
                    [](auto& m) { m.BuildDelayWrite(0x00012345, 0x10, 3); },
                    S,
                    2,
                    0x7801,
                    {0x2345, 0x0001, 0x0010, 0, 3},
                    10,
                    250,
                    true},
        BuilderCase{"DeviceSelectBroadcast",
                    [](auto& m) { m.BuildDeviceSelectBroadcast(0x0042, 1023); },
                    0xFFFF,
                    1023,
                    0x6800,
                    {0x0042},
                    0,
                    250,
                    false},
        BuilderCase{"ChannelSelectBroadcast",
                    [](auto& m) { m.BuildChannelSelectBroadcast(0x0042, 2, 5); },
                    0xFFFF,
                    2,
                    0xD400,
                    {2, 0x0042, 5},
                    0,
                    250,
                    false},
        BuilderCase{"MuteMaskWaitsForAckWithoutBlock",
                    [](auto& m) { m.BuildMuteMask(3); },
                    S,
                    2,
                    0x6401,
                    {3},
                    0,
                    250,
                    true},
        BuilderCase{"AnalyzerRelease",
                    [](auto& m) { m.BuildAnalyzerRelease(0.5f); },
                    S,
                    2,
                    0xAC01,
                    {1, 445, 2, Lo(0.5f), Hi(0.5f)},
                    10,
                    250,
                    true},
        BuilderCase{
            "AesInput", [](auto& m) { m.BuildAesInput(1, 2); }, S, 2, 0x9801, {1, 2}, 0, 250, true},
        BuilderCase{"IdentifyCrossover",
                    [](auto& m) { m.BuildIdentify(8, 4); },
                    8,
                    4,
                    0x0401,
                    {},
                    22,
                    250,
                    true},
        BuilderCase{"IdentifyEqualiser",
                    [](auto& m) { m.BuildIdentify(8, 1); },
                    8,
                    1,
                    0x0401,
                    {},
                    16,
                    250,
                    true},
        BuilderCase{"IdentifyUnknownType",
                    [](auto& m) { m.BuildIdentify(8, 9); },
                    8,
                    9,
                    0x0401,
                    {},
                    16,
                    250,
                    true},
        BuilderCase{"StatusPollCrossover",
                    [](auto& m) { m.BuildStatusPoll(); },
                    S,
                    2,
                    0x0401,
                    {},
                    22,
                    250,
                    true},
        BuilderCase{"LivePollCrossover",
                    [](auto& m) { m.BuildLivePoll(); },
                    S,
                    2,
                    0x0801,
                    {},
                    76,
                    250,
                    true},
        BuilderCase{"SoloBroadcastReadsNothing",
                    [](auto& m) { m.BuildSolo(0xFFFF, 1, true); },
                    0xFFFF,
                    1,
                    0x7C01,
                    {1},
                    0,
                    250,
                    false},
        BuilderCase{"SoloAddressedWaitsForAck",
                    [](auto& m) { m.BuildSolo(12, 1, false); },
                    12,
                    1,
                    0x7C01,
                    {0},
                    10,
                    250,
                    true},
        BuilderCase{"LevelWord",
                    [](auto& m) { m.BuildLevelWord(0x15); },
                    S,
                    2,
                    0x8001,
                    {0x15},
                    0,
                    250,
                    true},
        BuilderCase{"GuestMode",
                    [](auto& m) { m.BuildGuestMode(0xFFFF, 1, true); },
                    0xFFFF,
                    1,
                    0xA001,
                    {1},
                    10,
                    250,
                    true},
        BuilderCase{"MidiChannel",
                    [](auto& m) { m.BuildMidiChannel(9); },
                    S,
                    2,
                    0xA401,
                    {9},
                    10,
                    250,
                    true},
        BuilderCase{"AesOutputs",
                    [](auto& m) { m.BuildAesOutputs(0x5); },
                    S,
                    2,
                    0xA801,
                    {5},
                    10,
                    250,
                    true},
        BuilderCase{
            "UploadStart", [](auto& m) { m.BuildUploadStart(); }, S, 2, 0xD801, {}, 78, 800, true},
        BuilderCase{"UploadLineOddPadsWithNextByte",
                    [](auto& m) { m.BuildUploadLine(5, kLine); },
                    S,
                    2,
                    0xDC01,
                    {5, 0x3053, 0x3231, 0x5833},
                    14,
                    2500,
                    true},
        BuilderCase{"UploadLineOddAtBufferEndPadsZero",
                    [](auto& m) { m.BuildUploadLine(5, std::span(kLine, 5)); },
                    S,
                    2,
                    0xDC01,
                    {5, 0x3053, 0x3231, 0x0033},
                    14,
                    2500,
                    true},
        BuilderCase{
            "UploadEnd", [](auto& m) { m.BuildUploadEnd(); }, S, 2, 0xE001, {}, 0, 250, true},
        BuilderCase{"DownloadDone",
                    [](auto& m) { m.BuildDownloadDone(); },
                    S,
                    2,
                    0x1001,
                    {},
                    0,
                    250,
                    false},
        BuilderCase{"LedBrightness",
                    [](auto& m) { m.BuildLedBrightness(4); },
                    S,
                    2,
                    0xE801,
                    {4},
                    10,
                    250,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialMessageFrames, DiscoveryAndWrappedSums) {
    // The channel-selection broadcast's header sum wraps: 0xFFFF + 2 + 0xD400 + 3 = 0xD404.
    CSerialMessage message;
    message.BuildChannelSelectBroadcast(0xFFFF, 2, 0);
    // Word 4 is the header sum over the four words before it, kept to 16 bits. The 3 in the sum is
    // the payload count.
    EXPECT_EQ(message.Request().Word(4), 0xD404);
    // 10 header bytes, three payload words and the payload sum: 10 + 6 + 2 = 18.
    EXPECT_EQ(message.Request().Size(), 18u);
}

TEST(SerialMessageFrames, EqualiserDevicePollSizes) {
    // The same two calls as in the crossover cases of the table, so only the device can account
    // for the different sizes.
    TestDevice device(nullptr, 5, DEVICE_TYPE_M20, DEVICE_CLASS_EQ);
    CSerialMessage message(&device);
    message.BuildStatusPoll();
    // Two payload words, 10 + 4 + 2, against five words and 22 bytes for a crossover.
    EXPECT_EQ(message.Reply().Size(), 16u);
    message.BuildLivePoll();
    // Eighty payload words, 10 + 160 + 2, against 32 words and 76 bytes for a crossover.
    EXPECT_EQ(message.Reply().Size(), 172u);
}

TEST(SerialMessageFrames, RebuildResizesBlocksAndReusesOneOfTheRightSize) {
    TestDevice device(nullptr, 5, DEVICE_TYPE_R40, DEVICE_CLASS_XO);
    CSerialMessage message(&device);
    message.BuildMemoryReadSelf(0x400000, 128);
    // A marker in the 268-byte reply block, to tell a block that was kept from a new one.
    message.Reply().Data()[100] = 0xAB;
    message.BuildMemoryReadSelf(0x400100, 128);  // same sizes: the reply keeps its content
    // A message built again at the same size still holds the previous reply, so its payload means
    // nothing until a new exchange has succeeded.
    EXPECT_EQ(message.Reply().Data()[100], 0xAB);
    message.BuildMemoryReadSelf(0x400200, 44);
    // 44 words need 10 + 88 + 2 = 100 bytes, so the block had to change and its last byte, 99,
    // reads as zero.
    EXPECT_EQ(message.Reply().Size(), 100u);
    EXPECT_EQ(message.Reply().Data()[99], 0);
    message.BuildDeviceSelectBroadcast(0xFFFF, 1023);
    EXPECT_EQ(message.Request().Size(), 14u);
    // A broadcast has no reply, and the block of the earlier read must not linger after the
    // rebuild.
    EXPECT_TRUE(message.Reply().Empty());
    // Zero sizes are allowed and leave an empty block, here for the request.
    message.Prepare(0, 0);
    EXPECT_TRUE(message.Request().Empty());
}

TEST(SerialMessageFrames, FreshMessageReadsAsTimeOut) {
    CSerialMessage message;
    // The result starts as a failure, so a message that was never exchanged cannot be mistaken for
    // one that was answered.
    EXPECT_EQ(message.GetResult(), CSerialMessage::RESULT_TIMEOUT);
    EXPECT_TRUE(message.IsReplyExpected());
    EXPECT_EQ(message.GetTimeout(), 250u);
}

// The directory entry writes scatter three (equaliser) or two (crossover) blocks.
TEST(PresetEntryFrames, EqualiserEntryUpdatesImageAndScattersThreeBlocks) {
    namespace pd = preset_directory;
    // No directory size is given here and the checks below count on 40 records. The crossover
    // tests pass 50.
    TestDevice device(nullptr, 7, DEVICE_TYPE_M20, DEVICE_CLASS_EQ);
    device.AddPresetEntries<CPreset>();
    CPreset* preset = device.GetPresetEntry(35);
    preset->SetName("Stage left");
    // Name and time go into the device's directory image first. The builder takes the record from
    // there, so the setters have to come before it.
    preset->SetTime(0x12345678);
    CSerialMessage message(&device);
    // This call also marks the entry as used: nothing above sets the bit, yet the bitmap shows it
    // afterwards.
    message.BuildPresetEntryWrite(35, true);

    const MemBlock& image = device.DirectoryImage();
    EXPECT_EQ(pd::ReadLong(image, 4), 1u << 3);  // record 35: bit 3 of the second value
    // In words: (8 + 24 * 35) / 2 = 424. Of the twelve record words, 0 to 8 hold the name and 9
    // and 10 the time. Word 11 is neither set nor read through the preset here, so it is checked
    // directly.
    const std::size_t record = pd::RecordOffset(35) / 2;
    EXPECT_EQ(image.Word(record + 11), 0x0101);
    // The check word is renewed in the image as well as in the frame, so the local copy stays
    // consistent with what is sent.
    EXPECT_TRUE(pd::HasValidCheckWord(image, 40));

    const auto words = FrameBuilder::Words(message.Request().Bytes());
    ASSERT_EQ(message.Request().Size(), 66u);
    // Ten words of block list, then 4 + 12 + 1 words of data, 27 in all. With header and payload
    // sum that makes 10 + 54 + 2 = 66 bytes.
    EXPECT_EQ(words[3], 27);
    // The image starts at 0x402200 in the device, and record 35 is 8 + 840 = 848 bytes further on,
    // at 0x402550.
    const std::uint32_t recordAddress = 0x402200 + 8 + 24 * 35;
    // The check word follows the last of the 40 records: 8 + 960 = 968 bytes on, at 0x4025C8.
    const std::uint32_t checkAddress = 0x402200 + 8 + 24 * 40;
    // The number of blocks, then for each block the high address word, the low address word and
    // the length in words. All the data follows after the last block's entry, in the same order.
    const std::vector<std::uint16_t> head{3,  0x0040, 0x2200,
                                          4,  0x0040, static_cast<std::uint16_t>(recordAddress),
                                          12, 0x0040, static_cast<std::uint16_t>(checkAddress),
                                          1};
    EXPECT_EQ(std::vector<std::uint16_t>(words.begin() + 5, words.begin() + 15), head);
    // Two 32-bit values, each low word first. Bit 3 of the second one is therefore in the third
    // word.
    const std::vector<std::uint16_t> bitmap{0, 0, 1u << 3, 0};
    EXPECT_EQ(std::vector<std::uint16_t>(words.begin() + 15, words.begin() + 19), bitmap);
    // Data starts at word 15, and the record comes behind the four bitmap words. The first
    // character is in the low byte, so 'S' and 't' give 0x7453.
    EXPECT_EQ(words[15 + 4], static_cast<std::uint16_t>('S' | 't' << 8));
    // The time follows the nine name words, low half first: 0x12345678 becomes 0x5678, 0x1234.
    EXPECT_EQ(words[15 + 4 + 9], 0x5678);
    EXPECT_EQ(words[15 + 4 + 10], 0x1234);
    // Behind 4 + 12 data words comes the check word, the last word of the payload. It has to be
    // computed after record and bitmap are final, or the device would receive a sum that does not
    // match them.
    EXPECT_EQ(words[15 + 16], image.Word(pd::CheckWordIndex(40)));
}

TEST(PresetEntryFrames, CrossoverEntryScattersRecordAndCheckWord) {
    namespace pd = preset_directory;
    TestDevice device(nullptr, 7, DEVICE_TYPE_R40, DEVICE_CLASS_XO, 50);
    device.AddPresetEntries<CTrellPresetEntry>();
    device.GetPresetEntry(2)->SetName("Club");
    // The used state of this family is in the record's own flag word, so there is no bitmap block
    // to send.
    device.GetPresetEntry(2)->SetFlags(0x8001);
    CSerialMessage message(&device);
    message.BuildTrellPresetEntryWrite(2);

    // Seven words of block list, twelve of record and one check word make 20 payload words: 10 +
    // 40 + 2 = 52 bytes.
    ASSERT_EQ(message.Request().Size(), 52u);
    const auto words = FrameBuilder::Words(message.Request().Bytes());
    EXPECT_EQ(words[3], 20);
    // The base 0x400A08 already includes the 8-byte head of the image. Record 2 is thus at
    // 0x400A38.
    const std::uint32_t recordAddress = 0x400A08 + 24 * 2;
    // Fifty records of 24 bytes put the check word 1200 bytes behind the first record, at
    // 0x400EB8. A wrong directory size would send it to another address.
    const std::uint32_t checkAddress = 0x400A08 + 24 * 50;
    // Two blocks, so the list is three words shorter than for an equaliser and the data starts at
    // word 5 + 7 = 12.
    EXPECT_EQ(words[5], 2);
    EXPECT_EQ(words[6], 0x0040);
    EXPECT_EQ(words[7], static_cast<std::uint16_t>(recordAddress));
    EXPECT_EQ(words[8], 12);
    EXPECT_EQ(words[10], static_cast<std::uint16_t>(checkAddress));
    EXPECT_EQ(words[12], 0x8001);  // the record's flag word
    // The name begins one word into the record, behind the flag word.
    EXPECT_EQ(words[13], static_cast<std::uint16_t>('C' | 'l' << 8));
    EXPECT_TRUE(pd::HasValidCheckWord(device.DirectoryImage(), 50));
    // Word 12 + 12 = 24 is the check word, equal to the one just stored in the device's image.
    EXPECT_EQ(words[24], device.DirectoryImage().Word(pd::CheckWordIndex(50)));
}

TEST(PresetEntryFrames, IndexOutsideTheDirectoryIsRefused) {
    TestDevice device(nullptr, 7, DEVICE_TYPE_R40, DEVICE_CLASS_XO, 50);
    CSerialMessage message(&device);
    // Fifty records are numbered 0 to 49, so 50 is the first index past the end. It would address
    // the check word as if it were a record.
    EXPECT_THROW(message.BuildTrellPresetEntryWrite(50), std::exception);
    // The index is signed, so the lower bound needs a check of its own. EXPECT_THROW accepts any
    // type derived from std::exception.
    EXPECT_THROW(message.BuildPresetEntryWrite(-1, true), std::exception);
}

}  // namespace
