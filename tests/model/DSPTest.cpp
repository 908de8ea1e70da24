/*
 * Checks the channel base class without a family-specific subclass: its unimplemented layout
 * operations, function lookup, default configuration, section map and program upload. The plain
 * tests use channels with null system and device, since nothing they call gets as far as sending.
 * The upload tests need the fixture's line, where the image is compared three ways: the returned
 * count and sum, the frames, and the words the fake processor ended up with.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

#include "ChannelFixture.h"
#include "model/DSPFunction.h"
#include "support/FrameBuilder.h"
#include "support/MemoryResourceStore.h"

namespace {

// Writes its id after those written before it, so the order of calls shows in the image.
class MarkerFunction : public CDSPFunction {
  public:
    MarkerFunction(std::uint16_t id) : CDSPFunction(nullptr, nullptr, nullptr, 0, id, 0) {}
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override {
        // Each call appends one decimal digit: ids 3, 1, 2 take slot 0 from 0 to 3, 31 and 312.
        // This works only for ids below 10. Slot 1 + id tells which flag the function was given.
        image.SetValue(0, image.Value(0) * 10 + GetFunctionId());
        image.SetValue(1 + GetFunctionId(), bypassed ? 2 : 1);
    }
};

TEST(DSPTest, LayoutOperationsOfTheBaseThrowTheirText) {
    struct Case {
        const char* text;
        std::function<void(CDSP&)> call;
    };
    ConfigImage image(16);
    const std::uint32_t values[1] = {0};
    const Case cases[] = {
        {"CDSP::SetupConfiguration -- subclass did not implement this method",
         [&](CDSP& d) { d.SetupConfiguration(image); }},
        {"CDSP::GetConfiguration -- subclass did not implement this method",
         [](CDSP& d) { d.GetConfiguration(); }},
        {"CDSP::UpdateSection -- subclass did not implement this method",
         [&](CDSP& d) { d.UpdateSection(13, values, false); }},
        {"CDSP::BypassSection -- subclass did not implement this method",
         [](CDSP& d) { d.BypassSection(13, true); }},
    };
    // A bare CDSP, so each call lands in the base version and must throw the text listed for it.
    CDSP channel(nullptr, nullptr, 0);
    for (const Case& c : cases) {
        try {
            c.call(channel);
            ADD_FAILURE() << "no exception: " << c.text;
        } catch (const CorvanixError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(DSPTest, FunctionsAreFoundByPositionAndNothingOutside) {
    CDSP channel(nullptr, nullptr, 0);
    auto* first = channel.AddFunction(std::make_unique<MarkerFunction>(7));
    auto* second = channel.AddFunction(std::make_unique<MarkerFunction>(3));
    EXPECT_EQ(channel.GetFunction(0), first);
    EXPECT_EQ(channel.GetFunction(1), second);
    // One below the first index, one past the last of the two functions, and one far outside.
    for (int index : {-1, 2, 1000}) {
        try {
            channel.GetFunction(index);
            ADD_FAILURE() << "index " << index;
        } catch (const CorvanixError& e) {
            EXPECT_STREQ(e.what(), "no such function!");
        }
    }
}

TEST(DSPTest, DefaultConfigurationAsksEveryFunctionInOrder) {
    CDSP channel(nullptr, nullptr, 0);
    for (std::uint16_t id : {3, 1, 2}) channel.AddFunction(std::make_unique<MarkerFunction>(id));
    for (bool bypassed : {false, true}) {
        // A fresh image for each pass, because the markers build on what slot 0 already holds.
        // Eight slots are enough, as the highest one used is 1 + 3.
        ConfigImage image(8);
        channel.DefaultConfiguration(image, bypassed);
        EXPECT_EQ(image.Value(0), 312u);
        for (std::uint16_t id : {1, 2, 3}) EXPECT_EQ(image.Value(1 + id), bypassed ? 2u : 1u);
    }
}

TEST(DSPTest, ChannelKeepsItsOwnCopyOfTheSectionMap) {
    class Mapped : public CDSP {
      public:
        explicit Mapped(std::vector<std::uint16_t>& map) : CDSP(nullptr, nullptr, 0), map_(map) {
            // Called from this constructor, the virtual call reaches Mapped's own override, and
            // map_ is already bound because members are initialised before the body runs.
            InitSectionMap();
        }
        void InitSectionMap() override { SetSectionMap(map_); }

      private:
        std::vector<std::uint16_t>& map_;
    };
    EXPECT_EQ(CDSP(nullptr, nullptr, 0).SectionMapSize(), 0u);
    std::vector<std::uint16_t> map{32, 45, 48, 0, 6};
    Mapped channel(map);
    // Changes the source after construction. A channel that merely pointed at the caller's vector
    // would now show 0xFFFF.
    map[0] = 0xFFFF;
    ASSERT_EQ(channel.SectionMapSize(), 5u);
    EXPECT_EQ(channel.SectionMap()[0], 32);
    EXPECT_EQ(channel.SectionMap()[4], 6);
}

TEST(DSPTest, SectionLengthsMustMatchTheValues) {
    CDSP channel(nullptr, nullptr, 0);
    // The lengths add up to 10 + 1 = 11, one more than the values given. The mismatch has to throw
    // before the null system would be needed.
    const ConfigSection sections[] = {{145, 10}, {448, 1}};
    const std::vector<std::uint32_t> values(10, 0);
    EXPECT_THROW(channel.WriteSections(sections, values, false), CorvanixError);
}

using ProgramUpload = ChannelFixture;

TEST_F(ProgramUpload, ImageGoesOutInBlocksOf128WordsWithItsCountAndSum) {
    struct Case {
        std::size_t bytes;
        std::vector<std::uint16_t> blockWords;
    };
    // 10002 bytes are 5001 words: 39 full blocks take 4992 and the last block carries the
    // remaining 9.
    std::vector<std::uint16_t> long10002(39, 128);
    long10002.push_back(9);
    const Case cases[] = {
        {10002, long10002},
        {512, {128, 128}},  // a whole number of blocks: no short block
        {200, {100}},
        {257, {128}},  // an odd last byte belongs to no word
    };
    // The fixed seed gives the same image bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ClearFrames();
        std::vector<std::uint8_t> image(c.bytes);
        for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
        MemoryResourceStore resources;
        resources.Add("LDR", 154, image);
        // A resource of another type beside the image, which must not find its way into the
        // upload.
        resources.Add("FIRMWARE", 155, std::vector<std::uint8_t>(16, 0xAA));

        constexpr std::uint32_t ADDRESS = 0x600000;
        std::uint16_t count = 0;
        std::uint16_t sum = 0;
        channel_->LoadProgram(resources, 154, ADDRESS, count, sum);

        // Integer division drops an odd last byte: 257 bytes give 128 words.
        std::vector<std::uint16_t> words(c.bytes / 2);
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<std::uint16_t>(image[2 * i] | image[2 * i + 1] << 8);
        EXPECT_EQ(count, words.size());
        // The sum is taken in 32 bits and then cut to 16, so it wraps modulo 65536 just as the
        // returned value must.
        EXPECT_EQ(sum, static_cast<std::uint16_t>(
                           std::accumulate(words.begin(), words.end(), std::uint32_t{0})));

        const auto frames = Frames();
        ASSERT_EQ(frames.size(), c.blockWords.size());
        std::size_t first = 0;
        for (std::size_t k = 0; k < frames.size(); ++k) {
            // Addresses count bytes: 128 words are 0x100 bytes, so block 1 starts at 0x600100. The
            // payload has the high address word first, here 0x0060 and then 0x0100, followed by
            // the word count and the data.
            const std::uint32_t address = ADDRESS + 0x100 * static_cast<std::uint32_t>(k);
            std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(address >> 16),
                                               static_cast<std::uint16_t>(address & 0xFFFF),
                                               c.blockWords[k]};
            payload.insert(payload.end(), words.begin() + static_cast<long>(first),
                           words.begin() + static_cast<long>(first + c.blockWords[k]));
            EXPECT_EQ(frames[k], FrameBuilder::Frame(SERIAL, TYPE, 0x0C01, payload)) << k;
            // Moves on by the block's real length, so the next slice starts where this one ended.
            first += c.blockWords[k];
        }
        // Reads the image back from the processor as one run, which shows that the blocks join
        // without gaps or overlaps.
        EXPECT_EQ(processor_.Words(ADDRESS, words.size()), words);
    }
}

TEST_F(ProgramUpload, MissingImageIsAnErrorAndSendsNothing) {
    MemoryResourceStore resources;
    resources.Add("FIRMWARE", 154, std::vector<std::uint8_t>(256, 1));  // same id, other type
    std::uint16_t count = 0xBEEF;
    std::uint16_t sum = 0xBEEF;
    // The lookup goes by type and id together, so a matching id under FIRMWARE does not count as
    // the program.
    EXPECT_THROW(channel_->LoadProgram(resources, 154, 0x600000, count, sum), CorvanixError);
    EXPECT_TRUE(Frames().empty());
}

}  // namespace
