// The simulated processor: validation, the replies and effects of its opcodes, and requests
// outside its image and tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numeric>

#include "OfflineFixture.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellSetupBlock.h"
#include "support/FrameBuilder.h"

namespace {

namespace ts = trell_setup;

// Addresses count bytes, while Words takes a count of words. An image is 2048 words, or 0x1000
// bytes, so the output image starts right where the input image ends. Value i takes two words, at
// the image address + 4 * i.
constexpr std::uint32_t INPUT_IMAGE = 0x40A100;
constexpr std::uint32_t OUTPUT_IMAGE = 0x40B100;
constexpr std::uint32_t UPPER = 0x400500;

// The sum wraps at 16 bits like the check words it is compared with. The range must lie inside the
// vector, as nothing checks it.
std::uint16_t Sum(const std::vector<std::uint16_t>& words, std::size_t from, std::size_t count) {
    return static_cast<std::uint16_t>(
        std::accumulate(words.begin() + static_cast<std::ptrdiff_t>(from),
                        words.begin() + static_cast<std::ptrdiff_t>(from + count), 0u));
}

// The index counts values, not words, and the low word comes first: 1.0f, which is 0x3F800000, is
// stored as 0x0000, 0x3F80.
float FloatAt(const std::vector<std::uint16_t>& words, std::size_t index) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(words[2 * index]) |
                                static_cast<std::uint32_t>(words[2 * index + 1]) << 16);
}

class OfflineDevice : public OfflineFixture {
  protected:
    // Both check words of the setup block hold.
    void ExpectSetupSums() {
        // The block has two halves of 128 words with a check word each: word 19 covers words 0 to
        // 18, and word 226 covers words 128 to 225.
        const auto setup = Words(ts::ADDRESS, 256);
        EXPECT_EQ(setup[19], Sum(setup, 0, 19));
        EXPECT_EQ(setup[0x80 + 98], Sum(setup, 0x80, 98));
    }
    // Strips the five header words and the closing payload sum. A reply of six words or fewer has
    // no room for a payload word and its sum, so it counts as empty; this also keeps the iterators
    // in range when there was no reply.
    std::vector<std::uint16_t> ReplyPayload(const Exchange& e) {
        auto words = FrameBuilder::Words(e.reply);
        if (words.size() <= 6) return {};
        return {words.begin() + 5, words.end() - 1};
    }
};

TEST_F(OfflineDevice, StatusPollAnswersTheResetStatusWithRightSums) {
    CSerialMessage poll(device_);
    poll.BuildStatusPoll();
    system_->SendAndWait(&poll);
    ASSERT_EQ(poll.GetResult(), 0);
    EXPECT_EQ(poll.Reply().Bytes(),
              FrameBuilder::Frame(SERIAL_OFFLINE, 2, 0x0401, {0xF800, 0, 0, 0, 0}));
    // The sums are also checked by the program's own rules, so the test does not rest on
    // FrameBuilder alone.
    EXPECT_EQ(frame::CheckReply(poll.Reply()), frame::CHECK_OK);
}

TEST_F(OfflineDevice, LivePollShowsEveryMeterAtTheBottom) {
    const Exchange e = Send(OP_LIVE_POLL, {});
    ASSERT_EQ(e.result, 0);
    // The payload is 32 words: 24 of 0xF380, which is -3200 as a signed word, and the zeros that
    // resize appends.
    std::vector<std::uint16_t> expected(24, 0xF380);
    expected.resize(32, 0);
    EXPECT_EQ(ReplyPayload(e), expected);
    EXPECT_EQ(frame::CheckReply(MemBlock(e.reply)), frame::CHECK_OK);
}

TEST_F(OfflineDevice, SetupBlockAfterStartIsTheFactoryBlockWithValidSum) {
    CSerialMessage read(device_);
    read.BuildMemoryReadSelf(ts::ADDRESS, 128);
    system_->SendAndWait(&read);
    ASSERT_EQ(read.GetResult(), 0);
    // 268 bytes are 10 of header, 256 of payload and 2 of payload sum. The size is settled before
    // the payload words are read by index.
    ASSERT_EQ(read.Reply().Size(), 268u);
    const ts::Block factory = ts::FactoryBlock(DEVICE_TYPE_R40);
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < 128; ++i) words.push_back(read.ReplyPayloadWord(i));
    EXPECT_EQ(words, std::vector<std::uint16_t>(factory.begin(), factory.begin() + 128));
    EXPECT_EQ(words[19], Sum(words, 0, 19));
    // The reply held just the first 128 words; this covers the check word of the second half too.
    ExpectSetupSums();
}

TEST_F(OfflineDevice, IdentityRecordIsTheResetOne) {
    const Exchange e = Send(OP_READ_IDENTITY, {});
    ASSERT_EQ(e.result, 0);
    // The record has 43 words, and those not set below must be zero. Word 42 is the option word
    // that the AES output test clears later.
    std::vector<std::uint16_t> identity(43, 0);
    identity[0] = 0xFFFE;
    identity[1] = 2;
    identity[2] = 1;
    identity[3] = 0x0311;
    identity[42] = 1;
    EXPECT_EQ(ReplyPayload(e), identity);
    // The reply and the memory at 0x402000 must agree, since a host can read the identity either
    // way.
    EXPECT_EQ(Words(0x402000, 43), identity);
}

TEST_F(OfflineDevice, StoredPresetRecalledWithMuteRestoresValuesAndMutesEveryOutput) {
    // The first four words land at UPPER + 2 and the last one is the polarity word; both are
    // looked up again after the recall.
    std::vector<std::uint16_t> gains{10, 20, 30, 40, 1,      2,      3,  4,
                                     5,  6,  7,  8,  0x8844, 0x2211, 10, 0x5};
    ASSERT_EQ(Send(OP_XO_GAIN_BLOCK, gains).result, 0);
    // One section, one pair of two words, at value 900 of the input image, followed by the data.
    ASSERT_EQ(Send(61, {1, 1, 2, 900, 0x1111, 0x2222}).result, 0);
    ASSERT_EQ(Send(OP_STORE_PRESET, {3}).result, 0);

    // Presets are numbered from 1 and take 0x2300 bytes each, so preset 3 starts two lengths in.
    // Of its 4480 words, the last two are the sum of the first 4478 and the complement of that
    // sum.
    const auto preset = Words(0x40E100 + 2 * 0x2300, 0x1180);
    EXPECT_EQ(preset[0x22FC / 2], Sum(preset, 0, 4478));
    EXPECT_EQ(preset[0x22FE / 2], static_cast<std::uint16_t>(~preset[0x22FC / 2]));

    // Everything stored is now overwritten, so the values found after the recall can only have
    // come from the preset.
    gains[0] = 99;
    gains[15] = 0;
    ASSERT_EQ(Send(OP_XO_GAIN_BLOCK, gains).result, 0);
    ASSERT_EQ(Send(61, {1, 1, 2, 900, 0, 0}).result, 0);
    ASSERT_EQ(Send(OP_XO_DELAY_DISPLAY, {0, 180}).result, 0);
    ASSERT_EQ(Send(OP_RECALL_PRESET, {3, 1}).result, 0);

    EXPECT_EQ(Words(UPPER + 2, 4), (std::vector<std::uint16_t>{10, 20, 30, 40}));
    EXPECT_EQ(Words(ts::ADDRESS + ts::POLARITY, 1)[0], 5);
    EXPECT_EQ(Words(INPUT_IMAGE + 4 * 900, 2), (std::vector<std::uint16_t>{0x1111, 0x2222}));
    // The unit is in the low byte and the second number in the high byte. The 0 and 180 sent after
    // storing are gone, and the 1 and 220 in force at the time of storing are back.
    EXPECT_EQ(Words(ts::ADDRESS + ts::DELAY_UNIT, 1)[0], 1 | 220 << 8);
    // The second recall word asked for muting, which sets the bits of channels 4 to 11, the eight
    // outputs.
    EXPECT_EQ(Words(ts::ADDRESS + ts::MUTE, 1)[0], 0x0FF0);
    EXPECT_EQ(Words(ts::ADDRESS + ts::CURRENT_PRESET, 1)[0] & 0xFF, 3);
    ExpectSetupSums();
}

TEST_F(OfflineDevice, RecallWithoutMuteKeepsTheStoredMuteWord) {
    ASSERT_EQ(Send(OP_MUTE_MASK, {0x0003}).result, 0);
    ASSERT_EQ(Send(OP_STORE_PRESET, {7}).result, 0);
    // Sets a different mute word after storing, so that 0x0003 below can only come from the
    // preset.
    ASSERT_EQ(Send(OP_MUTE_MASK, {0x0FFF}).result, 0);
    ASSERT_EQ(Send(OP_RECALL_PRESET, {7, 0}).result, 0);
    EXPECT_EQ(Words(ts::ADDRESS + ts::MUTE, 1)[0], 0x0003);
    ExpectSetupSums();
}

TEST_F(OfflineDevice, FrameForAnotherSerialNumberFailsAndIsNotAnswered) {
    // The frame itself is sound; only the serial number differs from the processor's 0xFFFE.
    const Exchange e = Send(FrameBuilder::Frame(0x1234, 2, CommandWord(OP_IDENTIFY)));
    EXPECT_EQ(e.result, 1);
    EXPECT_TRUE(e.reply.empty());
    // Nobody has that serial number: the simulated processor stays.
    EXPECT_TRUE(device_->IsPresent());
}

TEST_F(OfflineDevice, BroadcastAddressAndAnyTypeAreAccepted) {
    const Exchange e = Send(
        FrameBuilder::Frame(SERIAL_BROADCAST, DEVICE_TYPE_ANY, CommandWord(OP_XO_TEMPERATURE)));
    EXPECT_EQ(e.result, 0);
    // The reply carries the processor's own serial number and type, not the broadcast address and
    // wildcard type of the request.
    EXPECT_EQ(e.reply, FrameBuilder::Frame(SERIAL_OFFLINE, 2, CommandWord(OP_XO_TEMPERATURE), {0}));
}

TEST_F(OfflineDevice, SelectionBroadcastClearsTheSelectRequestAndIsNotAnswered) {
    device_->SetSelectRequest(0x5123);
    CSerialMessage message(nullptr);
    message.BuildChannelSelectBroadcast(0xFFFE, 2, 3);
    system_->SendAndWait(&message);
    EXPECT_EQ(message.GetResult(), 0);
    EXPECT_TRUE(message.Reply().Empty());
    // The broadcast clears the low twelve bits of the request, 0x123, and leaves the top four bits
    // standing.
    EXPECT_EQ(device_->GetStatusWords()[4], 0x5000);
}

// A raw frame the processor must refuse; the name becomes part of the test's name.
struct InvalidFrame {
    const char* name;
    std::vector<std::uint8_t> bytes;
};
// GoogleTest finds this overload through the type's namespace and prints the name in failures
// instead of the raw bytes of the struct.
void PrintTo(const InvalidFrame& c, std::ostream* os) { *os << c.name; }

// Flips bits of one byte and leaves the sums alone, so the frame no longer matches them. The frame
// is taken by value, which keeps the shared constants below intact.
std::vector<std::uint8_t> Broken(std::vector<std::uint8_t> bytes, std::size_t at,
                                 std::uint8_t flip) {
    bytes[at] ^= flip;
    return bytes;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Changes the payload count in bytes 6 and 7 and moves the header sum in bytes 8 and 9 by the same
// difference. The header sum therefore still holds, and the frame is refused for its count rather
// than its sum. Raising a count of 1 to 2 raises the sum by 1.
std::vector<std::uint8_t> WithCount(std::vector<std::uint8_t> bytes, std::uint16_t count) {
    const std::uint16_t before = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    const std::uint16_t sum =
        static_cast<std::uint16_t>((bytes[8] | bytes[9] << 8) - before + count);
    bytes[6] = static_cast<std::uint8_t>(count & 0xFF);
    bytes[7] = static_cast<std::uint8_t>(count >> 8);
    bytes[8] = static_cast<std::uint8_t>(sum & 0xFF);
    bytes[9] = static_cast<std::uint8_t>(sum >> 8);
    return bytes;
}

// Seven words: five of header, the payload word in bytes 10 and 11, and its sum in bytes 12 and
// 13. The frame below is a bare header of ten bytes.
const std::vector<std::uint8_t> kMute = FrameBuilder::Frame(0xFFFE, 2, 0x6401, {0x0001});
const std::vector<std::uint8_t> kIdentify = FrameBuilder::Frame(0xFFFE, 2, 0x0401);

class OfflineInvalidFrames : public OfflineDevice,
                             public ::testing::WithParamInterface<InvalidFrame> {};

TEST_P(OfflineInvalidFrames, FailWithoutReplyOrChange) {
    // The whole image is compared, so a frame that is refused only after part of it took effect
    // would show up.
    const auto before = Image();
    const Exchange e = Send(GetParam().bytes);
    EXPECT_EQ(e.result, 1);
    EXPECT_TRUE(e.reply.empty());
    EXPECT_EQ(Image(), before);
}

// Byte 8 is the low half of the header sum and byte 12 the low half of the payload sum. GoogleTest
// needs the names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Validation, OfflineInvalidFrames,
    ::testing::Values(
        InvalidFrame{"ShorterThanAHeader", Cut(kIdentify, 9)},
        InvalidFrame{"HeaderSumWrong", Broken(kIdentify, 8, 0x01)},
        InvalidFrame{"PayloadSumWrong", Broken(kMute, 12, 0x01)},
        InvalidFrame{"OtherDeviceType", FrameBuilder::Frame(0xFFFE, 4, 0x0401)},
        // 14 bytes carry one payload word; a count of 2 says otherwise.
        InvalidFrame{"FourteenBytesCountTwo", WithCount(kMute, 2)},
        InvalidFrame{"BareHeaderAnnouncingPayload", WithCount(kIdentify, 3)},
        InvalidFrame{"OddLength", Cut(kMute, 13)},
        InvalidFrame{"OpcodeZero", FrameBuilder::Frame(0xFFFE, 2, 0x0001)},
        InvalidFrame{"Opcode6", FrameBuilder::Frame(0xFFFE, 2, CommandWord(6))},
        InvalidFrame{"Opcode13", FrameBuilder::Frame(0xFFFE, 2, CommandWord(13))},
        InvalidFrame{"Opcode17", FrameBuilder::Frame(0xFFFE, 2, CommandWord(17))},
        InvalidFrame{"Opcode26", FrameBuilder::Frame(0xFFFE, 2, CommandWord(26), {1})},
        InvalidFrame{"Opcode31", FrameBuilder::Frame(0xFFFE, 2, CommandWord(31), {1})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfflineDevice, InvalidAddressedRequestDropsTheSimulatedDevice) {
    ASSERT_TRUE(device_->IsPresent());
    // Unlike the frame for serial number 0x1234 above, this one is addressed to the processor
    // itself, so its failure counts against the device and removes it.
    EXPECT_EQ(Send(FrameBuilder::Frame(0xFFFE, 2, CommandWord(27))).result, 1);
    EXPECT_FALSE(device_->IsPresent());
    EXPECT_TRUE(windows_.WaitFor(UWM_DEVICE_REMOVED));
}

// Requests that are well formed but reach outside the image or the tables.
struct OutOfBounds {
    const char* name;
    std::uint16_t opcode;
    std::vector<std::uint16_t> payload;
};
void PrintTo(const OutOfBounds& c, std::ostream* os) { *os << c.name; }

class OfflineOutOfBounds : public OfflineDevice,
                           public ::testing::WithParamInterface<OutOfBounds> {};

TEST_P(OfflineOutOfBounds, FailWithoutTouchingTheImage) {
    const auto before = Image();
    // The device hands out limiter words through its own call, so they are compared besides the
    // image. In the case naming outputs 0 and 8, output 0 is valid and must still keep its words
    // when 8 is refused.
    const auto limiters = device_->GetLimiterValues(0);
    const Exchange e = Send(GetParam().opcode, GetParam().payload);
    EXPECT_EQ(e.result, 1);
    EXPECT_TRUE(e.reply.empty());
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(device_->GetLimiterValues(0), limiters);
}

std::vector<std::uint16_t> Repeated(std::vector<std::uint16_t> head, std::size_t n,
                                    std::uint16_t value) {
    head.insert(head.end(), n, value);
    return head;
}

// The limits lie just inside the refused numbers: memory ends before 0x480000, presets run from 1
// to 50, sections from 0 to 127, channels from 0 to 11 and limiter outputs from 0 to 7. An image
// has 1024 values, so four words at value 1023 run two words past its end. Where a request lists
// several targets and only one is outside, the valid ones must not be written either.
INSTANTIATE_TEST_SUITE_P(
    Bounds, OfflineOutOfBounds,
    ::testing::Values(
        OutOfBounds{"ReadBelowTheImage", OP_READ_MEMORY, {0x003F, 0xFFFE, 2}},
        OutOfBounds{"ReadAcrossTheEnd", OP_READ_MEMORY, {0x0047, 0xFFFE, 2}},
        OutOfBounds{"ReadPayloadTooShort", OP_READ_MEMORY, {0x0040, 0x0400}},
        OutOfBounds{"WriteAtTheEnd", OP_WRITE_MEMORY, {0x0048, 0x0000, 1, 7}},
        OutOfBounds{"WriteBelowTheImage", OP_WRITE_MEMORY, {0x0000, 0x0400, 1, 7}},
        OutOfBounds{"WriteCountBeyondPayload", OP_WRITE_MEMORY, {0x0040, 0x0400, 3, 7}},
        OutOfBounds{"ScatterWriteSecondBlockOutside",
                    OP_SCATTER_WRITE,
                    {2, 0x0040, 0x0400, 1, 0x0047, 0xFFFE, 2, 1, 2, 3}},
        OutOfBounds{"ScatterWriteDataShort", OP_SCATTER_WRITE, {1, 0x0040, 0x0400, 2, 1}},
        OutOfBounds{"ScatterReadOutside", OP_SCATTER_READ, {1, 0x0050, 0x0000, 1}},
        OutOfBounds{"StorePresetZero", OP_STORE_PRESET, {0}},
        OutOfBounds{"StorePreset51", OP_STORE_PRESET, {51}},
        OutOfBounds{"RecallPresetZero", OP_RECALL_PRESET, {0, 1}},
        OutOfBounds{"RecallPreset51", OP_RECALL_PRESET, {51, 0}},
        OutOfBounds{"BypassSection128", 18, {128, 1}},
        OutOfBounds{"BypassSectionsOneOutside", 24, {2, 5, 200, 1}},
        OutOfBounds{"BypassSectionsCountWrong", 22, {3, 5, 1}},
        OutOfBounds{"CoefficientsPastTheImage", 10, {1, 1023, 4, 1, 2, 3, 4}},
        OutOfBounds{"CoefficientsDataShort", 12, {1, 10, 4, 1, 2}},
        OutOfBounds{"SectionsIndexPastTheImage", 61, {2, 1, 2, 10, 1024, 1, 2}},
        OutOfBounds{"SectionsDataLong", 63, {1, 1, 2, 10, 1, 2, 3}},
        OutOfBounds{"BypassedSectionsPastTheImage", 37, {1, 1, 4, 1023, 1, 2, 3, 4}},
        OutOfBounds{"DelayOfChannel12", OP_SET_DELAY, {12, 0, 100, 0, 1}},
        OutOfBounds{"DelaysOneChannelOutside", OP_XO_SET_DELAY, {2, 3, 12, 0, 100}},
        OutOfBounds{"AlignOfChannel12", OP_XO_ALIGN_DELAY, {1, 12, 5}},
        OutOfBounds{"NameOfChannel12", OP_XO_CHANNEL_NAME, {12, 0x4241, 0, 0, 0}},
        OutOfBounds{"LimiterOfOutput8", OP_XO_LIMITER_CHANNEL, {8, 1, 2, 3, 4, 5}},
        OutOfBounds{"LimitersOneOutputOutside", OP_XO_LIMITER, {2, 0, 8, 1, 2, 3, 4, 5}},
        OutOfBounds{"GainBlockShort", OP_XO_GAIN_BLOCK, Repeated({}, 15, 1)},
        OutOfBounds{"LabelShort", OP_XO_DEVICE_LABEL, Repeated({}, 7, 0x4141)},
        OutOfBounds{"MuteWithoutWord", OP_MUTE_MASK, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfflineDevice, InputSourceWithAMapRecordOutsideTheMapFails) {
    // The host wrote a section map whose input-source record lies past its end.
    ASSERT_EQ(Send(OP_WRITE_MEMORY, {0x0040, 0x1200 + 2 * 77, 1, 639}).result, 0);
    // Map word 77 now points to word 639, and word 639 holds 5.
    ASSERT_EQ(Send(OP_WRITE_MEMORY, {0x0040, 0x1200 + 2 * 639, 1, 5}).result, 0);
    // Taken after the two map writes, so that only the effect of the refused request is compared.
    const auto before = Image();
    EXPECT_EQ(Send(OP_XO_INPUT_SOURCE, {2}).result, 1);
    EXPECT_EQ(Image(), before);
}

// Which configuration images a section write reaches, bypassed or not.
struct SectionWrite {
    // The two flags say whether the opcode must change the input image and the output image; an
    // image not reached has to stay exactly as it was.
    std::uint16_t opcode;
    bool input;
    bool output;
};
void PrintTo(const SectionWrite& c, std::ostream* os) { *os << "Opcode" << c.opcode; }

class OfflineSectionWrites : public OfflineDevice,
                             public ::testing::WithParamInterface<SectionWrite> {};

TEST_P(OfflineSectionWrites, StoreTheDataForEverySectionAndPair) {
    const SectionWrite& c = GetParam();
    // Two sections (linked channels), two pairs of 1 and 2 values: indices 100/200, 300/400.
    const std::vector<std::uint16_t> payload{2,   2,    2,    4,    100,  200,  300,
                                             400, 0xA1, 0xA2, 0xB1, 0xB2, 0xB3, 0xB4};
    const auto inputBefore = Words(INPUT_IMAGE, 2048);
    const auto outputBefore = Words(OUTPUT_IMAGE, 2048);
    // The payload gives two sections, two pairs, their word counts 2 and 4, then the indices
    // section by section (100 and 200, 300 and 400), and last the data. The data is sent once, and
    // every section gets the same copy.
    const Exchange e = Send(c.opcode, payload);
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(e.reply, FrameBuilder::Ack(0xFFFE, 2, CommandWord(c.opcode)));
    const std::vector<std::uint16_t> first{0xA1, 0xA2};
    const std::vector<std::uint16_t> second{0xB1, 0xB2, 0xB3, 0xB4};
    for (auto [image, reached, before] : {std::tuple{INPUT_IMAGE, c.input, inputBefore},
                                          std::tuple{OUTPUT_IMAGE, c.output, outputBefore}}) {
        if (!reached) {
            EXPECT_EQ(Words(image, 2048), before);
            continue;
        }
        // Value 100 begins 400 bytes into the image. The first pair fills one value and the second
        // pair two, so the latter is read back as four words.
        EXPECT_EQ(Words(image + 4 * 100, 2), first);
        EXPECT_EQ(Words(image + 4 * 300, 2), first);
        EXPECT_EQ(Words(image + 4 * 200, 4), second);
        EXPECT_EQ(Words(image + 4 * 400, 4), second);
    }
}

// Opcodes 36 to 38 must store the data in the same images as 61 to 63 do.
INSTANTIATE_TEST_SUITE_P(
    ActiveAndBypassed, OfflineSectionWrites,
    ::testing::Values(SectionWrite{61, true, false}, SectionWrite{62, false, true},
                      SectionWrite{63, true, true}, SectionWrite{36, true, false},
                      SectionWrite{37, false, true}, SectionWrite{38, true, true}),
    [](const auto& info) { return "Opcode" + std::to_string(info.param.opcode); });

TEST_F(OfflineDevice, BypassBitsAreSetAndClearedInTheSectionsBitmap) {
    // The payload is a count, that many section numbers, and the bypass flag, here 1.
    ASSERT_EQ(Send(22, {3, 0, 17, 127, 1}).result, 0);
    // The bitmap is the last 16 bytes of the 0x1000-byte image, one bit for each of 128 sections.
    // Section 17 is bit 1 of word 1, and section 127 is bit 15 of word 7.
    auto bitmap = Words(INPUT_IMAGE + 0xFF0, 8);
    EXPECT_EQ(bitmap[0] & 0x0001, 0x0001);
    EXPECT_EQ(bitmap[1] & 0x0002, 0x0002);
    EXPECT_EQ(bitmap[7] & 0x8000, 0x8000);
    // This opcode takes a single section and the flag; 0 clears the bit again.
    ASSERT_EQ(Send(20, {17, 0}).result, 0);
    EXPECT_EQ(Words(INPUT_IMAGE + 0xFF0, 8)[1] & 0x0002, 0);
    EXPECT_EQ(Words(OUTPUT_IMAGE + 0xFF0, 8)[1] & 0x0002, 0);
}

TEST_F(OfflineDevice, LimiterUpdateWritesTheSevenValuesAndTheFlag) {
    // Negative levels travel as 16-bit two's complement, -60 as 0xFFC4; the casts are needed
    // because a braced list refuses a narrowing conversion.
    const std::vector<std::uint16_t> w{static_cast<std::uint16_t>(-60),
                                       static_cast<std::uint16_t>(-100), 500, 0, 1};
    std::vector<std::uint16_t> payload{2};
    payload.insert(payload.end(), w.begin(), w.end());
    ASSERT_EQ(Send(OP_XO_LIMITER_CHANNEL, payload).result, 0);
    const auto image = Words(OUTPUT_IMAGE, 2048);
    // Output 2 has its seven values from 744 + 14 = 758 onwards.
    const std::size_t first = 744 + 7 * 2;
    // The levels are 10^(-60/200) and 10^(-100/200). The attack word 500 gives 2.2 / 240, and the
    // release word 0 gives 1 rather than a division by zero.
    const float expected[7] = {static_cast<float>(std::pow(10.0, -0.3)),
                               static_cast<float>(std::pow(10.0, -0.5)),
                               2.0f,
                               1.0f,
                               static_cast<float>(2.2 / (500 * 0.01 * 48)),
                               1.0f,
                               1.0f};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(FloatAt(image, first + i), expected[i]);
    // The flag is value 832 + 2 = 834 of the image, so its low word is word 1668.
    EXPECT_EQ(image[2 * (832 + 2)], 1);
    EXPECT_EQ(device_->GetLimiterValues(2), (std::array<std::uint16_t, 5>{w[0], w[1], 500, 0, 1}));
}

TEST_F(OfflineDevice, InputSourceGoesIntoTheSetupBlockAndTheListedValue) {
    ASSERT_EQ(Send(OP_XO_INPUT_SOURCE, {2}).result, 0);
    // The source is the high byte of the setup block's second word.
    EXPECT_EQ(Words(ts::ADDRESS + 2, 1)[0] >> 8, 2);
    // The same number must also reach value 759 of the input image, low word first.
    EXPECT_EQ(Words(INPUT_IMAGE + 4 * 759, 2), (std::vector<std::uint16_t>{2, 0}));
    ExpectSetupSums();
    // Sources 4 and up are acknowledged and change nothing.
    const auto before = Image();
    EXPECT_EQ(Send(OP_XO_INPUT_SOURCE, {4}).result, 0);
    EXPECT_EQ(Image(), before);
}

TEST_F(OfflineDevice, ScatterReadAnswersTheBlocksInOrder) {
    // The blocks are listed first, each as address high word, low word and count, and all the data
    // follows: 7 and 8 go to 0x401000, 9 to 0x410000.
    ASSERT_EQ(Send(OP_SCATTER_WRITE, {2, 0x0040, 0x1000, 2, 0x0041, 0x0000, 1, 7, 8, 9}).result, 0);
    // The blocks are asked for in the opposite order, so the reply shows that it follows the
    // request and not the addresses.
    const Exchange e = Send(OP_SCATTER_READ, {2, 0x0041, 0x0000, 1, 0x0040, 0x1000, 2});
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(ReplyPayload(e), (std::vector<std::uint16_t>{9, 7, 8}));
}

TEST_F(OfflineDevice, AesOutputsNeedTheOptionBitOfTheIdentity) {
    ASSERT_EQ(Send(OP_XO_AES_OUTPUTS, {0x0A}).result, 0);
    EXPECT_EQ(Words(ts::ADDRESS + ts::AES_OUTPUTS, 1)[0] & 0xFF, 0x0A);
    // Clears identity word 42, which lies 84 bytes into the record at 0x402000.
    ASSERT_EQ(Send(OP_WRITE_MEMORY, {0x0040, 0x2000 + 84, 1, 0}).result, 0);
    // Without the option the request still succeeds, but the setting stays at 0x0A.
    ASSERT_EQ(Send(OP_XO_AES_OUTPUTS, {0x05}).result, 0);
    EXPECT_EQ(Words(ts::ADDRESS + ts::AES_OUTPUTS, 1)[0] & 0xFF, 0x0A);
    ExpectSetupSums();
}

TEST_F(OfflineDevice, DelayFrameSetsDelayAlignAndFlagBit) {
    // Channel 5, the delay 0x00012345 with its high word first, the align value 77, and the flag.
    ASSERT_EQ(Send(OP_SET_DELAY, {5, 0x0001, 0x2345, 77, 1}).result, 0);
    // The setup block keeps four bytes of delay per channel, low word first, the reverse of the
    // order in the request.
    EXPECT_EQ(Words(ts::ADDRESS + ts::DELAYS + 4 * 5, 2), (std::vector<std::uint16_t>{0x2345, 1}));
    EXPECT_EQ(Words(ts::ADDRESS + ts::ALIGNS + 2 * 5, 1)[0], 77);
    // The flag is one bit per channel, so channel 5 sets 1 << 5 = 0x20, and the second frame
    // clears it again.
    EXPECT_EQ(Words(ts::ADDRESS + ts::KEPT_WORD, 1)[0], 1 << 5);
    ASSERT_EQ(Send(OP_SET_DELAY, {5, 0, 0, 0, 0}).result, 0);
    EXPECT_EQ(Words(ts::ADDRESS + ts::KEPT_WORD, 1)[0], 0);
    ExpectSetupSums();
}

// Opcodes the simulator takes without an answer, and those it only acknowledges.
struct Quiet {
    std::uint16_t opcode;
    // When false, the request must succeed with an empty reply.
    bool acknowledged;
};
void PrintTo(const Quiet& c, std::ostream* os) { *os << "Opcode" << c.opcode; }

class OfflineQuietOpcodes : public OfflineDevice, public ::testing::WithParamInterface<Quiet> {};

TEST_P(OfflineQuietOpcodes, SucceedWithoutChange) {
    const auto before = Image();
    const Exchange e = Send(GetParam().opcode, {});
    // The result is 0 even where no reply comes, which sets these opcodes apart from refused
    // frames, which are also unanswered but give 1.
    EXPECT_EQ(e.result, 0);
    if (GetParam().acknowledged) {
        EXPECT_EQ(e.reply, FrameBuilder::Ack(0xFFFE, 2, CommandWord(GetParam().opcode)));
    } else {
        EXPECT_TRUE(e.reply.empty());
    }
    EXPECT_EQ(Image(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, OfflineQuietOpcodes,
                         ::testing::Values(Quiet{48, false}, Quiet{49, false}, Quiet{54, false},
                                           Quiet{55, false}, Quiet{56, false}, Quiet{57, false},
                                           Quiet{59, false}, Quiet{60, false}, Quiet{4, true},
                                           Quiet{50, true}),
                         [](const auto& info) {
                             // The test name is built from the opcode alone, so an opcode can
                             // stand in the list only once.
                             return "Opcode" + std::to_string(info.param.opcode);
                         });

}  // namespace
