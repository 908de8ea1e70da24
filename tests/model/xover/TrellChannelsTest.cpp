/*
 * Checks how the input and output containers of one device number their sections, describe each
 * section's values and read a configuration image. A section number leads to a function id and
 * channel and back again, and through the words of SectionMap to the value ranges of its record.
 * The later tests fill a ConfigImage with defaults, zeros or garbage, pass it to
 * SetupConfiguration and then question the function objects. Setup has to come first there,
 * because the objects are asked and not the image.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "TrellFixture.h"
#include "model/ConfigImage.h"
#include "model/ShelvingFunction.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellGainFunction.h"
#include "model/xover/TrellGraphicEQFunction.h"
#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellInputSourceFunction.h"
#include "model/xover/TrellLimiterFunction.h"
#include "model/xover/TrellOutputDSP.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "platform/CorvanixError.h"

namespace {

using Pairs = std::vector<CTrellDSP::RecordPair>;
constexpr int NONE = -1;

// The members depend on their order: device_ is made from line_, and in_ and out_ are references
// into device_. Moving line_ below device_ would use it before it is constructed.
class TrellChannels : public ::testing::Test {
  protected:
    LineFreeSystem line_;
    std::unique_ptr<CTrellDevice> device_ = line_.Make(2);
    CTrellInputDSP& in_ = *device_->GetInputDSP();
    CTrellOutputDSP& out_ = *device_->GetOutputDSP();
    // The cast gives both branches the common base type; two different derived classes would not
    // combine in one conditional expression.
    CTrellDSP& Container(int n) { return n == 0 ? static_cast<CTrellDSP&>(in_) : out_; }
};

// Runs f and hands back the text of the CorvanixError it threw, so a test can compare the exact
// message. Exceptions of other types are not caught here and fail the calling test.
std::string ThrownBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const CorvanixError& e) {
        return e.what();
    }
    return "";
}

TEST_F(TrellChannels, SectionsMapToFunctionsAndRecords) {
    const struct {
        int container;
        int section;
        int id;  // NONE for a section without a function
        int channel;
        // Each pair is a first value index and a count: {{138, 5}, {767, 1}} stands for the values
        // 138 to 142 followed by the single value 767.
        Pairs record;
    } cases[] = {
        // Input C's graphic equaliser: six pairs of 15 values from index 311.
        {0, 32, 0, 2, {{311, 15}, {326, 15}, {341, 15}, {356, 15}, {371, 15}, {386, 15}}},
        {0, 15, 21, 1, {{154, 2}}},
        {0, 46, 22, 3, {{464, 1}}},
        {0, 10, 8, 0, {{138, 5}, {767, 1}}},
        {0, 58, 13, 3, {{605, 5}}},
        {0, 11, NONE, 0, {}},
        {0, 57, NONE, 0, {}},
        {0, 63, NONE, 0, {{634, 2}}},
        {0, 73, 17, 5, {{648, 4}}},
        {0, 76, NONE, 0, {}},  // its record has no offset word
        {0, 77, NONE, 0, {{759, 1}}},
        {0, 82, 23, 2, {{880, 5}}},
        {0, 93, 24, 7, {{935, 5}}},
        {1, 98, 11, 7, {{651, 20}, {940, 2}}},
        {1, 1, 12, 0, {{20, 20}, {914, 2}}},
        {1, 62, 3, 4, {{422, 5}, {874, 1}}},  // band 3 of output 5
        {1, 40, 16, 2, {{758, 6}, {834, 1}}},
        {1, 3, NONE, 0, {}},
        {1, 55, NONE, 0, {{370, 1}}},
        {1, 112, NONE, 0, {}},
        {1, 120, 21, 7, {}},
        {1, 128, 17, 7, {}},
        {1, 144, 26, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "container " << c.container << " section " << c.section);
        CTrellDSP& dsp = Container(c.container);
        int id = 0;
        int channel = 0;
        dsp.SectionToFunction(c.section, id, channel);
        // A section without a function is reported as id 31 and channel 7, not as an error.
        // FunctionToSection is the inverse for real functions, so it is tried in the other branch
        // alone.
        if (c.id == NONE) {
            EXPECT_EQ(id, 31);
            EXPECT_EQ(channel, 7);
        } else {
            EXPECT_EQ(id, c.id);
            EXPECT_EQ(channel, c.channel);
            EXPECT_EQ(dsp.FunctionToSection(c.id, c.channel), c.section);
        }
        // Checked for both kinds of section, since a record does not depend on a function: input
        // section 63 has no function but does have a record of two values.
        EXPECT_EQ(dsp.GetRecord(c.section), c.record);
    }
}

// Every object is the one its section names: function id (bass and treble of the outputs by
// their output-side ids) and channel lead back to it, and its id field holds that section.
TEST_F(TrellChannels, EveryObjectIsFoundThroughItsSection) {
    for (int n : {0, 1}) {
        CTrellDSP& dsp = Container(n);
        // The input container holds 4 * 13 + 1 + 16 = 69 objects, the single one being the input
        // source and the 16 the shelving filters of the eight outputs. The output container holds
        // 120.
        ASSERT_EQ(dsp.GetFunctionCount(), n == 0 ? 4u * 13 + 1 + 16 : 8u * 15);
        for (std::size_t i = 0; i < dsp.GetFunctionCount(); ++i) {
            CDSPFunction* f = dsp.GetFunction(static_cast<int>(i));
            const int section = f->GetFunctionId();
            SCOPED_TRACE(testing::Message() << "container " << n << " section " << section);
            // The input source needs its own branch: SectionToFunction answers 31 and 7 for
            // section 77, which would not lead back to the object. Its lookup key is id 20 with
            // channel 3.
            if (f == in_.GetInputSource()) {
                EXPECT_EQ(section, 77);
                EXPECT_EQ(dsp.GetFunction(20, 3), f);
                continue;
            }
            int id = 0;
            int channel = 0;
            dsp.SectionToFunction(section, id, channel);
            // SectionToFunction names the outputs' shelves 23 and 24 with channels 0 to 7, while
            // GetFunction takes 13 and 14 with channels counted after the four inputs. Section 82
            // gives 23 and 2, which becomes 13 and 6.
            if (n == 0 && (id == 23 || id == 24)) {
                id -= 10;
                channel += 4;
            }
            EXPECT_EQ(dsp.GetFunction(id, channel), f);
        }
    }
}

TEST_F(TrellChannels, LookupsOfFunctionsThatDoNotExistThrow) {
    EXPECT_EQ(ThrownBy([&] { in_.GetFunction(12, 0); }), "no such function!");
    EXPECT_EQ(ThrownBy([&] { in_.GetFunction(11, 5); }), "no such function!");
    EXPECT_EQ(ThrownBy([&] { in_.GetFunction(32, 0); }), "no such function!");
    EXPECT_EQ(ThrownBy([&] { out_.GetFunction(13, 0); }), "no such function!");
    EXPECT_EQ(ThrownBy([&] { out_.GetFunction(11, 8); }), "no such function!");
    EXPECT_EQ(ThrownBy([&] { out_.GetFunction(-1, 0); }), "no such function!");
    // The device routes the outputs' shelves to the input container.
    EXPECT_EQ(device_->GetFunction(7, 13)->GetFunctionId(), 84);
    // The device takes the channel first and the id second, the reverse of the containers. Channel
    // 7 is the fourth output, and with 14 sections per output id 12 lies at 1 + 3 * 14 = 43.
    EXPECT_EQ(device_->GetFunction(7, 12)->GetFunctionId(), 43);
    EXPECT_EQ(device_->GetFunction(2, 0)->GetFunctionId(), 32);
    EXPECT_EQ(ThrownBy([&] { device_->GetFunction(12, 0); }), "Invalid channel number");
}

// Records follow each other in section order from word 128; sections 76 and 112 have a
// record without an offset word; nothing lies beyond words 490 and 595.
TEST_F(TrellChannels, SectionMapsAreLaidOutInSectionOrder) {
    const struct {
        int container;
        std::size_t end;
        int unlisted;
        Pairs unlistedRecord;
    } cases[] = {{0, 490, 76, {{756, 3}}}, {1, 595, 112, {{824, 3}}}};
    for (const auto& c : cases) {
        const auto map = Container(c.container).SectionMap();
        ASSERT_EQ(map.size(), 640u);
        // The first 128 words are one offset per section, so the first record starts at word 128.
        // The variable then tracks where the next record must begin.
        std::size_t next = 128;
        for (int s = 0; s < 128; ++s) {
            if (s == c.unlisted) {
                EXPECT_EQ(map[static_cast<std::size_t>(s)], 0);
                // No offset leads to this record, so its three words are read at the place where
                // the running position says it must be: the pair count 1, then index and number of
                // values.
                const std::vector<std::uint16_t> words(map.begin() + static_cast<long>(next),
                                                       map.begin() + static_cast<long>(next) + 3);
                EXPECT_EQ(words, (std::vector<std::uint16_t>{1, c.unlistedRecord[0].index,
                                                             c.unlistedRecord[0].values}));
                next += 3;
                continue;
            }
            // An offset of zero means the section has no record; it takes no space and the
            // position stays.
            if (map[static_cast<std::size_t>(s)] == 0) continue;
            EXPECT_EQ(map[static_cast<std::size_t>(s)], next) << c.container << " " << s;
            // A record is a pair count followed by two words per pair, so the six pairs of a
            // graphic equaliser take 1 + 2 * 6 = 13 words.
            next += 1 + 2 * map[next];
        }
        EXPECT_EQ(next, c.end);
        for (std::size_t w = c.end; w < map.size(); ++w) EXPECT_EQ(map[w], 0) << w;
    }
}

// Sections from 128 on have neither a bypass bit nor an offset word: reading them must not
// run past the bitmap or take record data for an offset.
TEST_F(TrellChannels, SectionsFrom128HaveNoBypassBitAndNoRecord) {
    ConfigImage image(CTrellDSP::IMAGE_VALUES);
    // The last four values of the image are the bypass bitmap, 4 * 32 = 128 bits. Setting them all
    // makes section 127 read as bypassed, so a wrapped or clamped bit number for a higher section
    // would show up as true.
    for (std::size_t i = 1020; i < 1024; ++i) image.SetValue(i, 0xFFFFFFFF);
    EXPECT_TRUE(CTrellDSP::IsSectionBypassed(image, 127));
    for (int s = 128; s < 256; ++s) {
        EXPECT_FALSE(CTrellDSP::IsSectionBypassed(image, s)) << s;
        EXPECT_TRUE(out_.GetRecord(s).empty()) << s;
    }
    // Word 137 of the output map is record data, not an offset.
    EXPECT_NE(out_.SectionMap()[137], 0);
    EXPECT_NO_THROW(out_.SetupConfiguration(image));
    // Id 26 on channel 7 is section 144, beyond the bitmap, so a delay link must stay on even
    // though every bypass bit of this image is set.
    auto* align = dynamic_cast<CTrellDelayLink*>(out_.GetFunction(26, 0));
    ASSERT_NE(align, nullptr);
    EXPECT_FALSE(align->IsBypassed());
}

TEST_F(TrellChannels, DefaultImagesHoldTheFixedValuesAndBitmaps) {
    ConfigImage in(CTrellDSP::IMAGE_VALUES);
    in_.DefaultConfiguration(in, false);
    const std::uint32_t inBitmap[] = {0x3FFC7FF8, 0x0FFF1FFE, 0xFFFFC000, 0xFFFFFFFF};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(in.Value(1020 + i), inBitmap[i]) << i;
    for (std::size_t ch = 0; ch < 4; ++ch) {
        // Value returns the raw unsigned word, so negative defaults are cast back before
        // comparing. The four inputs' blocks lie 154 values apart.
        EXPECT_EQ(static_cast<std::int32_t>(in.Value(154 * ch)), -4);
        EXPECT_EQ(in.Value(154 * ch + 1), 5u);
        EXPECT_EQ(in.Value(154 * ch + 2), 0u);
    }
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(in.Value(616 + 6 * i)), -8);
        EXPECT_EQ(in.Value(617 + 6 * i), 9u);
        // Each group of six ends in four factors of which one is 1, and two neighbouring groups
        // share the same position. Group 5 has its 1 at k = 2, which is value 618 + 30 + 2 = 650.
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(in.Float(618 + 6 * i + k), k == i / 2 ? 1.0f : 0.0f) << i << " " << k;
    }
    EXPECT_EQ(in.Value(759), 0u);

    ConfigImage out(CTrellDSP::IMAGE_VALUES);
    out_.DefaultConfiguration(out, false);
    // Section s owns bit s % 32 of value 1020 + s / 32, and a set bit means bypassed. Section 62,
    // a band, is bit 30 of the second value and set; section 40 is bit 8 of the same value and
    // clear.
    const std::uint32_t outBitmap[] = {0xC3FF0FFC, 0xFC3FF0FF, 0xFFC3FF0F, 0xFFFE3FF0};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(out.Value(1020 + i), outBitmap[i]) << i;
    for (std::size_t o = 0; o < 8; ++o) EXPECT_EQ(out.Float(93 * o + 91), 1.0f) << o;
    // Outputs 1, 3, 5, 7 high-pass 50 Hz, outputs 2, 4, 6, 8 1000 Hz, both Linkwitz-Riley 4;
    // low-pass 1000 Hz Linkwitz-Riley 4 or 22000 Hz Butterworth 2.
    EXPECT_EQ(out.Value(912), 2u << 16 | 4);
    // Four values belong to each output here, high-pass before low-pass: output 1 uses 912 to 915
    // and output 2 uses 916 to 919.
    EXPECT_EQ(out.Float(913), 50.0f);
    EXPECT_EQ(out.Value(914), 2u << 16 | 4);
    EXPECT_EQ(out.Float(915), 1000.0f);
    EXPECT_EQ(out.Value(916), 2u << 16 | 4);
    EXPECT_EQ(out.Float(917), 1000.0f);
    // The upper half of the word is the filter type and the lower half the order. 2 << 16 | 4 is
    // Linkwitz-Riley 4, and a plain 2 is type 0 with order 2, Butterworth 2.
    EXPECT_EQ(out.Value(918), 2u);
    EXPECT_EQ(out.Float(919), 22000.0f);
    EXPECT_EQ(out.Value(832), 0u);
    EXPECT_FLOAT_EQ(out.Float(744 + 5), static_cast<float>(2.2 / 48000.0));
}

// Read with its own default image, every block is on except the parametric bands and the
// shelving filters, which start bypassed.
TEST_F(TrellChannels, DefaultBitmapsBypassBandsAndShelvesOnly) {
    for (int n : {0, 1}) {
        CTrellDSP& dsp = Container(n);
        ConfigImage image(CTrellDSP::IMAGE_VALUES);
        dsp.DefaultConfiguration(image, false);
        dsp.SetupConfiguration(image);
        for (std::size_t i = 0; i < dsp.GetFunctionCount(); ++i) {
            CDSPFunction* f = dsp.GetFunction(static_cast<int>(i));
            const bool off = dynamic_cast<CTrellParametricFunction*>(f) != nullptr ||
                             dynamic_cast<CShelvingFunction*>(f) != nullptr;
            EXPECT_EQ(f->IsBypassed(), off) << n << " section " << f->GetFunctionId();
        }
    }
}

bool Finite(double v) { return std::isfinite(v); }

// What every block reads from an image, and sends again from it, is finite: a zeroed image is
// what a fresh device holds, and garbage must not reach the DSP as NaN.
TEST_F(TrellChannels, ZeroedAndGarbageImagesReadAsFiniteValues) {
    // As floats, the second and third fill are both NaN: the doubled words 0xFFFFFFFF and
    // 0x7F807F80 have all exponent bits set and a fraction that is not zero. Equal halves make the
    // word order irrelevant.
    for (std::uint16_t fill : {std::uint16_t{0}, std::uint16_t{0xFFFF}, std::uint16_t{0x7F80}}) {
        for (int n : {0, 1}) {
            CTrellDSP& dsp = Container(n);
            ConfigImage image(std::vector<std::uint16_t>(CTrellDSP::IMAGE_WORDS, fill));
            dsp.SetupConfiguration(image);
            for (std::size_t i = 0; i < dsp.GetFunctionCount(); ++i) {
                CDSPFunction* f = dsp.GetFunction(static_cast<int>(i));
                SCOPED_TRACE(testing::Message() << "fill " << fill << " container " << n
                                                << " section " << f->GetFunctionId());
                std::vector<float> sent;
                if (auto* p = dynamic_cast<CTrellPassFilterFunction*>(f)) {
                    int type = 0, order = 0;
                    double freq = 0;
                    p->GetParams(type, order, freq);
                    // A NaN fails both comparisons, so the range check covers finiteness as well.
                    EXPECT_TRUE(freq >= 1.0 && freq <= 23900.0) << freq;
                    p->Send();
                    for (std::size_t k = 0; k < 20; ++k)
                        sent.push_back(std::bit_cast<float>(p->GetSentValues()[k]));
                    // Index 20 is left out because it holds the packed type and order, an integer
                    // whose bits mean nothing as a float. Index 21 is the frequency.
                    sent.push_back(std::bit_cast<float>(p->GetSentValues()[21]));
                } else if (auto* b = dynamic_cast<CTrellParametricFunction*>(f)) {
                    double freq = 0, gain = 0, q = 0;
                    int flag = 0;
                    b->GetParams(freq, gain, q, flag);
                    EXPECT_TRUE(Finite(freq) && Finite(gain) && Finite(q) && q > 0);
                    b->Send();
                    // These are the five values of a band's first pair, such as {422, 5}; the
                    // single value of its second pair is not looked at.
                    for (std::size_t k = 0; k < 5; ++k)
                        sent.push_back(std::bit_cast<float>(b->GetSentValues()[k]));
                } else if (auto* g = dynamic_cast<CTrellGraphicEQFunction*>(f)) {
                    CGraphicEQFunction::Gains gains{};
                    g->GetGains(gains);
                    for (double v : gains) EXPECT_TRUE(Finite(v));
                    EXPECT_EQ(g->GetQ(), 4.0);
                    g->Send();
                    for (float v : g->GetSentValues()) sent.push_back(v);
                } else if (auto* l = dynamic_cast<CTrellLimiterFunction*>(f)) {
                    // Limiters and shelving filters are read but not sent, so for them the final
                    // loop over sent values has nothing to check.
                    const auto v = l->GetValues();
                    EXPECT_TRUE(Finite(v.range) && Finite(v.threshold) && Finite(v.attack) &&
                                Finite(v.release));
                } else if (auto* s = dynamic_cast<CShelvingFunction*>(f)) {
                    double freq = 0, gain = 0;
                    int order = 0;
                    s->GetParams(freq, gain, order);
                    EXPECT_TRUE(Finite(freq) && Finite(gain));
                }
                for (float v : sent) EXPECT_TRUE(std::isfinite(v));
            }
        }
    }
}

}  // namespace
