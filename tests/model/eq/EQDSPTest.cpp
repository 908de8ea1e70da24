/*
 * Checks how an equaliser channel turns function ids and values into bus requests, and how it
 * takes its settings back from a configuration image. The section map says where a function's
 * values lie in that image, and the write requests must name the same places. The tests drive real
 * channel objects against the fixture's fake processor and compare the recorded frames word by
 * word. Frames gather until ClearAll, so a test that counts them clears the list just before the
 * call it examines.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "EQChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/GraphicEQFunction.h"
#include "model/ParametricFunction.h"
#include "model/ShelvingFunction.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "model/eq/RoutingFunction.h"
#include "support/FrameBuilder.h"

namespace {

using EQDSP = EQChannelFixture;

// The map's first 20 words are indexed by function id and give the word where that function's
// record starts. A record is a section count followed by an index and a length for each section.
// Id 0 points to word 32, where 6 sections take 1 + 2 x 6 = 13 words, so the record of id 1 starts
// at 45. Lengths here count 32-bit values, whereas the requests count 16-bit words.
TEST(EQSectionMap, RecordsSayWhereEveryFunctionsValuesLie) {
    const auto& map = CEQDSP::SectionMapWords();
    const std::uint16_t offsets[20] = {32, 45, 48, 51, 54, 57, 60,  63,  66,  69,
                                       72, 75, 78, 81, 84, 87, 102, 105, 108, 111};
    for (std::size_t id = 0; id < 20; ++id) EXPECT_EQ(map[id], offsets[id]) << id;
    for (std::size_t w = 20; w < 32; ++w) EXPECT_EQ(map[w], 0) << w;
    for (std::size_t w = 116; w < 128; ++w) EXPECT_EQ(map[w], 0) << w;
    const std::vector<std::uint16_t> graphic{6, 15, 15, 30, 15, 45, 15, 60, 15, 75, 15, 90, 15};
    EXPECT_EQ(std::vector<std::uint16_t>(map.begin() + 32, map.begin() + 45), graphic);
    EXPECT_EQ(std::vector<std::uint16_t>(map.begin() + 72, map.begin() + 75),
              (std::vector<std::uint16_t>{1, 141, 4}));  // band 9
    const std::vector<std::uint16_t> compressor{7,  434, 1, 431, 1, 175, 20, 195,
                                                20, 413, 7, 421, 7, 443, 2};
    EXPECT_EQ(std::vector<std::uint16_t>(map.begin() + 87, map.begin() + 102), compressor);
    EXPECT_EQ(std::vector<std::uint16_t>(map.begin() + 111, map.begin() + 116),
              (std::vector<std::uint16_t>{2, 438, 1, 429, 2}));
}

// The ten bands share the configuration index 105, so GetConfigIndex cannot tell them apart;
// GetBandIndex does, with 105 for band 0 and 141 for band 9.
TEST_F(EQDSP, TwentyFunctionsInIdOrderWithTheirIndices) {
    ASSERT_EQ(channel0_->GetFunctionCount(), 20u);
    const std::uint16_t indices[20] = {15,  105, 105, 105, 105, 105, 105, 105, 105, 105,
                                       105, 145, 155, 165, 170, 434, 401, 399, 0,   438};
    for (int id = 0; id < 20; ++id) {
        EXPECT_EQ(channel0_->GetFunction(id)->GetFunctionId(), id);
        EXPECT_EQ(channel0_->GetFunction(id)->GetConfigIndex(), indices[id]) << id;
        EXPECT_EQ(channel0_->GetFunction(id)->GetOwner(), channel0_.get());
    }
    // Each band's values lie at 105 + 4 x band, where the section map has them.
    for (int band = 0; band < 10; ++band) {
        const auto* parametric =
            dynamic_cast<const CParametricFunction*>(channel0_->GetFunction(1 + band));
        ASSERT_NE(parametric, nullptr);
        EXPECT_EQ(parametric->GetBandIndex(), 105 + 4 * band) << band;
        const std::vector<ConfigSection> sections =
            channel0_->SectionsOf(static_cast<std::uint16_t>(1 + band));
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0].index, parametric->GetBandIndex()) << band;
    }
    EXPECT_NE(dynamic_cast<CBassFunction*>(channel0_->GetFunction(eq::FUNC_BASS)), nullptr);
    EXPECT_NE(dynamic_cast<CRoutingFunction*>(channel0_->GetFunction(eq::FUNC_ROUTING)), nullptr);
    // Ids run from 0 to 19, so 20 is the first one refused.
    EXPECT_THROW(channel0_->GetFunction(20), CorvanixError);
}

TEST_F(EQDSP, BassSectionIsOneThirtyEightByteRequest) {
    const std::array<float, 5> values{0.5f, -0.25f, 1.5f, 0.75f, -2.0f};
    ClearAll();
    ASSERT_EQ(channel0_->UpdateSection(eq::FUNC_BASS, FloatBits(values), false), 0);
    // One section at index 165, with a length of 10 because five floats take two words apiece.
    // With the 10 data words the payload has 13 words; five header words and a closing sum make 19
    // words, or 38 bytes.
    std::vector<std::uint16_t> payload{1, 165, 10};
    AppendFloats(payload, values);
    ASSERT_EQ(payload.size(), 13u);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 38u);
    EXPECT_EQ(frames[0], Request(10, payload));
}

TEST_F(EQDSP, GraphicEqualiserPayloadHoldsSixSectionsInOneFrame) {
    std::array<std::uint32_t, 90> values{};
    // Both halves of value i hold i itself, so a value that lands in the wrong place shows in the
    // comparison.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0x10000u * i + i;
    ClearAll();
    ASSERT_EQ(channel1_->UpdateSection(eq::FUNC_GRAPHIC_EQ, values, true), 0);
    std::vector<std::uint16_t> payload{6};
    for (std::uint16_t k = 0; k < 6; ++k) {
        payload.push_back(static_cast<std::uint16_t>(15 + 15 * k));
        payload.push_back(30);
    }
    for (std::uint32_t v : values) AppendBits(payload, v);
    // One count word, six pairs of index and length, and 90 values of two words: 1 + 12 + 180 =
    // 193.
    ASSERT_EQ(payload.size(), 193u);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Request(34, payload));
}

TEST_F(EQDSP, OpcodesFollowChannelNumberAndBypass) {
    struct Case {
        std::uint16_t channel;
        bool bypassed;
        std::uint16_t write;
        std::uint16_t bypass;
    };
    // The channel number is added to a base opcode: 10 for a write, 33 for a write to a bypassed
    // function, 18 for the bypass request. Channel 2 with bypass therefore writes with 35 and
    // bypasses with 20.
    const Case cases[] = {{0, false, 10, 18}, {0, true, 33, 18},  {1, false, 11, 19},
                          {1, true, 34, 19},  {2, false, 12, 20}, {2, true, 35, 20}};
    const std::array<std::uint32_t, 2> gains{0x3F800000, 0x3F800000};
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + (c.bypassed ? " bypassed" : ""));
        // One object serves all the cases, which also shows that the opcode follows the current
        // channel number and not the one given at construction.
        channel0_->SetChannel(c.channel);
        ClearAll();
        ASSERT_EQ(channel0_->UpdateSection(eq::FUNC_GAIN, gains, c.bypassed), 0);
        ASSERT_EQ(channel0_->BypassSection(eq::FUNC_PINK_NOISE, c.bypassed), 0);
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(FrameBuilder::Words(frames[0])[2], CommandWord(c.write));
        EXPECT_EQ(frames[1],
                  Request(c.bypass, {eq::FUNC_PINK_NOISE, static_cast<std::uint16_t>(c.bypassed)}));
    }
}

TEST_F(EQDSP, SectionWriteOfWrongLengthOrUnknownIdSendsNothing) {
    const std::array<std::uint32_t, 4> four{};
    ClearAll();
    // Bass takes five values, so four are refused. The check has to come before the first request,
    // or the device would be left with half a change.
    EXPECT_THROW(channel0_->UpdateSection(eq::FUNC_BASS, four, false), CorvanixError);
    EXPECT_THROW(channel0_->UpdateSection(20, four, false), CorvanixError);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(EQDSP, SetupTakesEachFunctionsBypassBitFromTheMask) {
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    channel0_->DefaultConfiguration(image, false);
    // A set bit means bypassed, and bit n belongs to function n. This mask has bits 0, 16, 17 and
    // 19 clear among the first twenty, which gives the four active ids below.
    image.SetValue(CEQDSP::BYPASS_MASK_INDEX, 0xFFE4FFFE);
    channel0_->SetupConfiguration(image);
    for (int id = 0; id < 20; ++id) {
        const bool active = id == 0 || id == 16 || id == 17 || id == 19;
        // The gain and routing never take the flag: they are always active.
        EXPECT_EQ(channel0_->GetFunction(id)->IsBypassed(), !active) << id;
    }
    // The second setup must clear the flags left by the first one, so the bits replace the old
    // state and are not merged into it.
    image.SetValue(CEQDSP::BYPASS_MASK_INDEX, 0);
    channel0_->SetupConfiguration(image);
    for (int id = 0; id < 20; ++id) EXPECT_FALSE(channel0_->GetFunction(id)->IsBypassed()) << id;
}

TEST_F(EQDSP, GetConfigurationReadsItsChannelsImage) {
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    channel1_->DefaultConfiguration(image, false);
    // By 20 x log10, 0.5 is about -6.02 dB, yet the test expects exactly -6.0, so the gain is
    // rounded on its way back to decibels.
    image.SetFloat(399, 0.5f);  // first gain -6 dB
    processor_.SetWords(CEQDSP::CHANNEL1_IMAGE,
                        std::vector<std::uint16_t>(image.Words().begin(), image.Words().end()));
    ConfigImage defaults(CEQDSP::IMAGE_VALUES);
    channel0_->DefaultConfiguration(defaults, false);
    // The two images differ in that gain, so a channel that read the other one's address would
    // fail here.
    processor_.SetWords(CEQDSP::CHANNEL0_IMAGE, std::vector<std::uint16_t>(defaults.Words().begin(),
                                                                           defaults.Words().end()));
    channel1_->GetConfiguration();
    double first = 0;
    double second = 0;
    static_cast<CGainFunction*>(channel1_->GetFunction(eq::FUNC_GAIN))->GetGains(first, second);
    EXPECT_DOUBLE_EQ(first, -6.0);
    EXPECT_DOUBLE_EQ(second, 0.0);
    // Channel 0 reads its own image, which holds no such gain.
    channel0_->GetConfiguration();
    static_cast<CGainFunction*>(channel0_->GetFunction(eq::FUNC_GAIN))->GetGains(first, second);
    EXPECT_DOUBLE_EQ(first, 0.0);
}

TEST_F(EQDSP, BassObjectSendsThroughTheSectionMap) {
    auto* bass = static_cast<CBassFunction*>(channel0_->GetFunction(eq::FUNC_BASS));
    ClearAll();
    bass->SetParams(200.0, 6.0, 2);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 38u);
    const auto words = FrameBuilder::Words(frames[0]);
    EXPECT_EQ(words[2], CommandWord(33));  // bypassed at construction
    // These are the section count, index and length, the same three words that a direct
    // UpdateSection call sends for bass.
    EXPECT_EQ(std::vector<std::uint16_t>(words.begin() + 5, words.begin() + 8),
              (std::vector<std::uint16_t>{1, 165, 10}));
    EXPECT_EQ(Changes(UWM_BASS_CHANGED), 1u);
}

}  // namespace
