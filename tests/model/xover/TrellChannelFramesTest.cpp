/*
 * Checks what crossover functions put on the bus when a value changes, and what they take from the
 * device's two configuration images. Setting a value on one function object updates the stored
 * state and its linked partners, then sends one frame for the group, which is compared word for
 * word with a frame built here. The image tests go the other way: they place prepared images in a
 * fake processor, load them and read the values back through the same objects. Channels 0 to 3 are
 * the inputs A to D and output n is channel n + 3, so output 5 is channel 8.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "TrellFixture.h"
#include "bus/Opcodes.h"
#include "model/ShelvingFunction.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellGainFunction.h"
#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellInputSourceFunction.h"
#include "model/xover/TrellLimiterFunction.h"
#include "model/xover/TrellOutputDSP.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "model/xover/TrellPeakingDesign.h"
#include "support/FrameBuilder.h"

namespace {

// Serial and type are part of each expected frame, so the device added by the fixture has to carry
// the same two values.
constexpr std::uint16_t SERIAL = 21;
constexpr std::uint16_t TYPE = 2;
// Every opcode a crossover function may send.
constexpr std::uint16_t FUNCTION_OPCODES[] = {OP_XO_WRITE_SECTIONS,
                                              OP_XO_WRITE_SECTIONS + 1,
                                              OP_XO_WRITE_SECTIONS_BYPASSED,
                                              OP_XO_WRITE_SECTIONS_BYPASSED + 1,
                                              OP_XO_BYPASS_SECTIONS,
                                              OP_XO_BYPASS_SECTIONS + 1,
                                              OP_XO_SET_DELAY,
                                              OP_XO_ALIGN_DELAY,
                                              OP_XO_GAIN_BLOCK,
                                              OP_XO_LIMITER,
                                              OP_XO_INPUT_SOURCE};

// The opcode is the bare number, as in 62 or 39. ExpectFrames passes it through CommandWord and
// wraps the payload into a full frame.
struct Frame {
    std::uint16_t opcode;
    std::vector<std::uint16_t> payload;
};

// Splits each float's bit pattern into two words, low half first. For example 1.0f is 0x3F800000
// and becomes 0x0000, 0x3F80.
std::vector<std::uint16_t> Floats(std::initializer_list<float> values) {
    std::vector<std::uint16_t> words;
    for (float v : values) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        words.push_back(static_cast<std::uint16_t>(bits & 0xFFFF));
        words.push_back(static_cast<std::uint16_t>(bits >> 16));
    }
    return words;
}

// The first vector is taken by value, so the caller's data stays as it was and calls can be
// nested.
std::vector<std::uint16_t> Cat(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The data words of a pass filter's section: four packed biquads, parameter word, frequency.
std::vector<std::uint16_t> PassData(PassKind kind, int type, int order, double f) {
    // The coefficients come from the same design function that the model offers, so these tests
    // cover packing, addressing and grouping of the data, not the filter mathematics.
    const TrellPassSections s = DesignTrellPassFilter(kind, type, order, f);
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < 4; ++i) {
        const PackedSection p = PackSection(s.b[i], s.a[i]);
        words = Cat(words, Floats({p[0], p[1], p[2], p[3], p[4]}));
    }
    // Type and order share one 32-bit value, type in the high half. Sent low word first, a
    // third-order filter gives the word 3 and then its type. With 40 coefficient words before and
    // two frequency words after, a section has 44 data words.
    const auto param = static_cast<std::uint32_t>(type * 65536 + order);
    words.push_back(static_cast<std::uint16_t>(param & 0xFFFF));
    words.push_back(static_cast<std::uint16_t>(param >> 16));
    return Cat(words, Floats({static_cast<float>(f)}));
}

// Ten coefficient words, then the flag as a 32-bit value with its low word first, hence the
// trailing 0. These lengths are the 10 and 2 in the band frames' headers.
std::vector<std::uint16_t> BandData(double f, double g, double q, int flag) {
    SectionCoefficients b;
    SectionCoefficients a;
    PeakingCoefficients(f, g, q, flag, b, a);
    const PackedSection p = PackSection(b, a);
    return Cat(Floats({p[0], p[1], p[2], p[3], p[4]}), {static_cast<std::uint16_t>(flag), 0});
}

// One bit per channel, the caller's own included: a group of 4, 5 and 6 gives the same three-bit
// mask for each member.
std::uint8_t Mask(std::initializer_list<int> channels) {
    std::uint8_t m = 0;
    for (int c : channels) m |= CTrellLinkTable::OwnBit(c);
    return m;
}

class TrellChannelFrames : public TrellFixture {
  protected:
    CTrellDevice& Device() {
        AddProcessor(SERIAL, TYPE);
        return Register();
    }
    // A processor whose two images are the factory's with input A on source 1 and output 2's
    // band 4 designed and switched on; registered.
    CTrellDevice& DeviceWithDesignedImages() {
        // The images are computed on a separate model, so the device under test does not know the
        // designed values until it reads them from memory.
        LineFreeSystem scratch;
        const auto model = scratch.Make(TYPE);
        ConfigImage in(CTrellDSP::IMAGE_VALUES);
        model->GetInputDSP()->DefaultConfiguration(in, false);
        ConfigImage out(CTrellDSP::IMAGE_VALUES);
        model->GetOutputDSP()->DefaultConfiguration(out, false);
        auto& band = *dynamic_cast<CTrellParametricFunction*>(model->GetFunction(5, 4));
        band.SetParams(2000.0, -9.0, 3.0, 0);
        const auto values = band.GetSentValues();
        // The first five values are the band's coefficients and go into consecutive places. The
        // flag that follows them is kept elsewhere in the image and has its own index.
        for (std::size_t i = 0; i < values.size(); ++i) {
            out.SetValue(i < 5 ? band.GetConfigIndex() + i : band.GetFlagIndex(), values[i]);
        }
        // Bypass is one bit per section, packed 32 to a value from index 1020, and a set bit means
        // bypassed. Section 40, for example, is bit 8 of value 1021. Clearing the bit switches the
        // band on and leaves its neighbours bypassed.
        const std::size_t section = band.GetFunctionId();
        out.SetValue(1020 + section / 32, out.Value(1020 + section / 32) & ~(1u << section % 32));
        // This value holds input A's source. The loading tests expect to read 1 back.
        in.SetValue(759, 1);
        FakeProcessor& processor = AddProcessor(SERIAL, TYPE);
        const auto words = [](const ConfigImage& image) {
            return std::vector<std::uint16_t>(image.Words().begin(), image.Words().end());
        };
        // The images only go into the processor's memory here. Registering does not yet bring them
        // into the objects; the failed-read test depends on that to see a difference between
        // before and after.
        processor.SetWords(CTrellInputDSP::IMAGE_ADDRESS, words(in));
        processor.SetWords(CTrellOutputDSP::IMAGE_ADDRESS, words(out));
        return Register();
    }
    // The device back at its factory state, every channel alone, nothing logged.
    void Reset(CTrellDevice& device) {
        // Links are cleared by a call of their own because parsing a state block leaves them in
        // place; the gain case below links first and parses afterwards. The log is emptied last,
        // so nothing the reset itself sends is counted.
        device.ResetLinks();
        const auto block = trell_setup::FactoryBlock(TYPE);
        device.GetTrellState()->ParseStateBlock(block.data());
        Reread(device);
        ClearLog();
    }
    // The objects take their values from the state again.
    static void Reread(CTrellDevice& device) {
        // Needed after the state has been changed directly, as with StoreDelay or ParseStateBlock,
        // so that the function objects start from the new numbers.
        const ConfigImage image(CTrellDSP::IMAGE_VALUES);
        device.GetInputDSP()->SetupConfiguration(image);
        device.GetOutputDSP()->SetupConfiguration(image);
    }
    static void Link(CTrellDevice& device, int id, std::initializer_list<int> channels) {
        // Each member gets the full group mask, so the group acts the same whichever channel is
        // operated.
        for (int c : channels) device.SetLinkMask(c, id, Mask(channels));
    }
    // Exactly these frames of the functions' opcodes reached the line, word for word.
    void ExpectFrames(const std::vector<Frame>& expected, const char* what) {
        // Frames are grouped by opcode, so their order is checked within an opcode but not between
        // different ones.
        std::map<std::uint16_t, std::vector<std::vector<std::uint16_t>>> want;
        for (const Frame& f : expected) {
            want[f.opcode].push_back(FrameBuilder::Words(
                FrameBuilder::Frame(SERIAL, TYPE, CommandWord(f.opcode), f.payload)));
        }
        // Goes through the whole opcode list, not just the expected ones: for an opcode without
        // expected frames, want[op] is an empty list, and any such frame on the line fails the
        // case. An opcode newly used by a function has to be added to that list, or its frames are
        // not compared.
        for (std::uint16_t op : FUNCTION_OPCODES) {
            EXPECT_EQ(Written(CommandWord(op)), want[op]) << what << ", opcode " << op;
        }
    }
    template <class T>
    static T& Fn(CTrellDevice& device, int channel, int id) {
        auto* f = dynamic_cast<T*>(device.GetFunction(static_cast<std::uint16_t>(channel),
                                                      static_cast<std::uint16_t>(id)));
        // The cast gives null for a wrong type as well as for an absent function. Throwing turns a
        // mistyped channel or id into a reported test failure instead of a crash.
        if (f == nullptr) throw std::runtime_error("no such function");
        return *f;
    }
};

// Each case arranges a state, performs one action, and lists the exact frames and the values
// expected afterwards. An empty frame list is an expectation too: the action must send nothing.
TEST_F(TrellChannelFrames, FunctionsSendTheirGroupsFrames) {
    using Step = std::function<void(CTrellDevice&)>;
    const Step nothing = [](CTrellDevice&) {};
    const struct {
        const char* what;
        Step arrange;
        Step act;
        std::vector<Frame> frames;
        Step check;
    } cases[] = {
        {"output 5 band 3 unlinked",
         nothing,
         [](CTrellDevice& d) {
             // The header gives one section and its two data blocks of 10 and 2 words, then where
             // each goes. Outputs lie 93 values apart, so output 5 starts at 4 × 93 = 372, and
             // band 3 sits 50 further on, at 422.
             Fn<CTrellParametricFunction>(d, 8, 3).SetParams(1000.0, -6.0, 2.0, 0);
         },
         {{62, Cat({1, 2, 10, 2, 422, 874}, BandData(1000.0, -6.0, 2.0, 0))}},
         nothing},
        {"input A band 1 bypassed, flag 1",
         [](CTrellDevice& d) { Fn<CTrellParametricFunction>(d, 0, 1).SetBypass(true); },
         [](CTrellDevice& d) {
             // The band is still designed and sent while bypassed, but with opcode 36 instead of
             // 62, so changing its parameters does not switch it on.
             Fn<CTrellParametricFunction>(d, 0, 1).SetParams(300.0, 4.0, 1.5, 1);
         },
         {{36, Cat({1, 2, 10, 2, 103, 760}, BandData(300.0, 4.0, 1.5, 1))}},
         nothing},
        {"linked high-pass writes sections 0, 14, 28",
         [](CTrellDevice& d) {
             Link(d, 11, {4, 5, 6});
         },
         [](CTrellDevice& d) {
             // One frame serves the whole group: three pairs of positions, each output 93 and 4
             // further than the one before, and a single copy of the 44 data words.
             Fn<CTrellHighPassFunction>(d, 4, 11).SetParams(PASS_BUTTERWORTH, 3, 120.0);
         },
         {{62, Cat({3, 2, 40, 4, 0, 912, 93, 916, 186, 920},
                   PassData(PassKind::HighPass, PASS_BUTTERWORTH, 3, 120.0))}},
         [](CTrellDevice& d) {
             // The call was made on channel 4 alone; the partners' objects must have taken over
             // the values without a call of their own.
             for (int c : {5, 6}) {
                 int type = -1, order = -1;
                 double f = 0;
                 Fn<CTrellHighPassFunction>(d, c, 11).GetParams(type, order, f);
                 EXPECT_EQ(type, PASS_BUTTERWORTH) << c;
                 EXPECT_EQ(order, 3) << c;
                 EXPECT_EQ(f, 120.0) << c;
             }
             int type = -1, order = -1;
             double f = 0;
             Fn<CTrellHighPassFunction>(d, 7, 11).GetParams(type, order, f);
             EXPECT_EQ(f, 1000.0);  // output 4 is not in the group
         }},
        {"output 3 shelving bypass",
         nothing,
         [](CTrellDevice& d) { Fn<CBassFunction>(d, 6, 13).SetBypass(true); },
         {{22, {1, 82, 1}}},
         nothing},
        {"output 3 shelving linked with output 4",
         [](CTrellDevice& d) {
             // On outputs the shelving filters are linked under id 23, not under the function's
             // own id 14. The input case below links under 13, which there is the bass function's
             // id as well.
             Link(d, 23, {6, 7});
         },
         [](CTrellDevice& d) { Fn<CTrebleFunction>(d, 6, 14).SetBypass(true); },
         {{22, {2, 83, 85, 1}}},
         [](CTrellDevice& d) {
             EXPECT_TRUE(Fn<CTrebleFunction>(d, 7, 14).IsBypassed());
             // Output 5 is outside the group and has to stay switched on.
             EXPECT_FALSE(Fn<CTrebleFunction>(d, 8, 14).IsBypassed());
         }},
        {"input B bass linked with A",
         [](CTrellDevice& d) {
             // The bypass is set on B, yet the frame names A's section 13 before B's 28: the
             // sections follow channel order, not the channel that was operated.
             Link(d, 13, {0, 1});
         },
         [](CTrellDevice& d) { Fn<CBassFunction>(d, 1, 13).SetBypass(true); },
         {{22, {2, 13, 28, 1}}},
         nothing},
        {"limiter frame",
         nothing,
         [](CTrellDevice& d) {
             auto& limiter = Fn<CTrellLimiterFunction>(d, 6, 16);
             // The second value is sent in tenths and rounded, so -10.04 becomes -100, and the
             // third in hundredths, so 2.5 becomes 250. The channel word counts outputs from 0:
             // channel 6 is sent as 2.
             limiter.SetValues({15.0, -10.04, 2.5, 1000.0, true});
             limiter.Send();
         },
         {{40, {1, 2, 50, static_cast<std::uint16_t>(-100), 250, 1000, 1}}},
         nothing},
        {"linked limiters",
         [](CTrellDevice& d) {
             Link(d, 16, {4, 5});
         },
         [](CTrellDevice& d) {
             auto& limiter = Fn<CTrellLimiterFunction>(d, 5, 16);
             limiter.SetValues({6.0, -3.0, 0.5, 200.0, false});
             // Storing the values and sending them are two calls, and together they must produce
             // exactly one frame for both limiters.
             limiter.Send();
         },
         {{40, {2, 0, 1, 30, static_cast<std::uint16_t>(-30), 50, 200, 0}}},
         [](CTrellDevice& d) {
             EXPECT_EQ(Fn<CTrellLimiterFunction>(d, 4, 16).GetValues(),
                       (CTrellLimiterFunction::Values{6.0, -3.0, 0.5, 200.0, false}));
         }},
        {"delay group keeps its difference",
         [](CTrellDevice& d) {
             Link(d, 21, {4, 5});
             // The partners start 200 apart. Moving channel 4 from 100 to 150 is a step of 50,
             // which takes channel 5 from 300 to 350.
             d.GetTrellState()->StoreDelay(4, 100);
             d.GetTrellState()->StoreDelay(5, 300);
             Reread(d);
         },
         [](CTrellDevice& d) { Fn<CTrellDelayFunction>(d, 4, 21).SetDelay(150); },
         {{39, {2, 4, 5, 0, 150}}},
         [](CTrellDevice& d) {
             // The frame carries just the operated channel's 150, so the partner's 350 has to be
             // worked out and stored on this side as well, in the state and in the object.
             EXPECT_EQ(d.GetTrellState()->GetDelay(4), 150);
             EXPECT_EQ(d.GetTrellState()->GetDelay(5), 350);
             EXPECT_EQ(Fn<CTrellDelayFunction>(d, 5, 21).GetDelay(), 350);
         }},
        {"delay group clamped at 24000",
         [](CTrellDevice& d) {
             Link(d, 21, {1, 2});
             d.GetTrellState()->StoreDelay(1, 100);
             // A step of 50 from 23990 would give 24040. The partner stops at 24000, while the
             // operated channel still gets its full 150.
             d.GetTrellState()->StoreDelay(2, 23990);
         },
         [](CTrellDevice& d) {
             Reread(d);
             Fn<CTrellDelayFunction>(d, 1, 21).SetDelay(150);
         },
         {{39, {2, 1, 2, 0, 150}}},
         [](CTrellDevice& d) {
             EXPECT_EQ(d.GetTrellState()->GetDelay(2), 24000);
             EXPECT_EQ(Fn<CTrellDelayFunction>(d, 2, 21).GetDelay(), 24000);
         }},
        {"a delay beyond the range is sent as 24000",
         nothing,
         [](CTrellDevice& d) { Fn<CTrellDelayFunction>(d, 11, 21).SetDelay(70000); },
         {{39, {1, 11, 0, 24000}}},
         [](CTrellDevice& d) { EXPECT_EQ(d.GetTrellState()->GetDelay(11), 24000); }},
        {"align group of outputs 3 and 4 clamped at 2400",
         [](CTrellDevice& d) {
             Link(d, 26, {6, 7});
             d.GetTrellState()->StoreAlignDelay(6, 2300);
             // The same step rule with the lower limit of the align delay: 2300 to 2350 is 50, and
             // 2390 + 50 = 2440 is held at 2400.
             d.GetTrellState()->StoreAlignDelay(7, 2390);
             Reread(d);
         },
         [](CTrellDevice& d) { Fn<CTrellDelayLink>(d, 6, 26).SetAlignDelay(2350); },
         {{41, {2, 6, 7, 2350}}},
         [](CTrellDevice& d) {
             EXPECT_EQ(d.GetTrellState()->GetAlignDelay(6), 2350);
             EXPECT_EQ(d.GetTrellState()->GetAlignDelay(7), 2400);
             EXPECT_EQ(Fn<CTrellDelayLink>(d, 7, 26).GetAlignDelay(), 2400);
         }},
        {"gain group clamped at +15 dB",
         [](CTrellDevice& d) {
             Link(d, 17, {0, 1});
             auto block = trell_setup::FactoryBlock(TYPE);
             // Sets channel 1's gain in the state block directly, in tenths of a dB. Raising
             // channel 0 from 0 to 50 would take it from 120 to 170, and it is held at 150, which
             // is +15 dB.
             trell_setup::SetWord(block, 0x102 + 2, 120);
             d.GetTrellState()->ParseStateBlock(block.data());
             Reread(d);
         },
         [](CTrellDevice& d) { Fn<CTrellGainFunction>(d, 0, 17).SetGain(50); },
         {{32, {50, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8844, 0x2211, 10, 0}}},
         [](CTrellDevice& d) {
             EXPECT_EQ(d.GetTrellState()->GetGain(1), 150);
             EXPECT_EQ(Fn<CTrellGainFunction>(d, 1, 17).GetGain(), 150);
         }},
        {"polarity group",
         [](CTrellDevice& d) {
             // Gain and polarity share one frame that covers the 12 channels at once. Its last
             // word is the polarity mask: 0x0060 has bits 5 and 6 set for the two linked channels,
             // and the gains are repeated unchanged.
             Link(d, 27, {5, 6});
         },
         [](CTrellDevice& d) { Fn<CTrellPolarityFunction>(d, 5, 27).SetInverted(true); },
         {{32, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8844, 0x2211, 10, 0x0060}}},
         [](CTrellDevice& d) { EXPECT_TRUE(Fn<CTrellPolarityFunction>(d, 6, 27).IsInverted()); }},
        {"input source sends even when unchanged",
         nothing,
         [](CTrellDevice& d) {
             // Unlike the other setters, which stay silent for an unchanged value, the source is
             // sent on each call, so two equal calls give two frames.
             auto& source = Fn<CTrellInputSourceFunction>(d, 0, 20);
             source.SetSource(2);
             source.SetSource(2);
         },
         {{47, {2}}, {47, {2}}},
         nothing},
        {"gain cannot be bypassed",
         nothing,
         [](CTrellDevice& d) { Fn<CTrellGainFunction>(d, 3, 17).SetBypass(true); },
         {},
         [](CTrellDevice& d) { EXPECT_FALSE(Fn<CTrellGainFunction>(d, 3, 17).IsBypassed()); }},
        {"unchanged values send nothing",
         [](CTrellDevice& d) {
             // Sets the values once so that the action can repeat them exactly. The frames sent
             // here are dropped by the ClearLog between arranging and acting.
             Fn<CTrellLowPassFunction>(d, 9, 12).SetParams(PASS_BESSEL, 6, 4000.0);
             Fn<CTrellParametricFunction>(d, 2, 5).SetParams(800.0, 3.0, 4.0, 1);
             Fn<CTrellDelayFunction>(d, 3, 21).SetDelay(480);
         },
         [](CTrellDevice& d) {
             Fn<CTrellLowPassFunction>(d, 9, 12).SetParams(PASS_BESSEL, 6, 4000.0);
             Fn<CTrellParametricFunction>(d, 2, 5).SetParams(800.0, 3.0, 4.0, 1);
             Fn<CTrellDelayFunction>(d, 3, 21).SetDelay(480);
             // Needs no preparation, since 0 is already the gain in the factory state.
             Fn<CTrellGainFunction>(d, 3, 17).SetGain(0);
         },
         {},
         nothing},
    };
    // One device serves the whole table, so a case may rely on nothing but what Reset and its own
    // arrange step set up.
    CTrellDevice& device = Device();
    for (const auto& c : cases) {
        Reset(device);
        c.arrange(device);
        // Linking and preparing can send frames of their own. Clearing between arrange and act
        // leaves just the action's frames to be compared.
        ClearLog();
        c.act(device);
        ExpectFrames(c.frames, c.what);
        c.check(device);
    }
}

// A failed exchange keeps the new values and announces nothing.
TEST_F(TrellChannelFrames, AFailedWriteKeepsTheValuesAndAnnouncesNothing) {
    CTrellDevice& device = Device();
    Reset(device);
    windows_.Clear();
    // Silenced only after the reset, so the device starts from a known state, and answering again
    // before the values are checked.
    processor_->SetSilent(true);
    auto& band = Fn<CTrellParametricFunction>(device, 8, 3);
    band.SetParams(1000.0, -6.0, 2.0, 0);
    auto& delay = Fn<CTrellDelayFunction>(device, 8, 21);
    delay.SetDelay(40);
    processor_->SetSilent(false);
    double f = 0, g = 0, q = 0;
    int flag = -1;
    band.GetParams(f, g, q, flag);
    EXPECT_EQ(g, -6.0);
    EXPECT_EQ(delay.GetDelay(), 40);
    EXPECT_EQ(device.GetTrellState()->GetDelay(8), 40);
    // Neither message may be posted for the band or the delay: windows are told of a change only
    // when the exchange succeeded, even though the model already holds the new values.
    EXPECT_EQ(windows_.Count(UWM_TRELL_PARAMETRIC_CHANGED), 0u);
    EXPECT_EQ(windows_.Count(UWM_DEVICE_STATE_CHANGED), 0u);
}

// Loading the configuration reads both images, 2048 words each, and every object takes its
// values and its section's bypass bit from them.
TEST_F(TrellChannelFrames, LoadingTheConfigurationReadsBothImages) {
    CTrellDevice& device = DeviceWithDesignedImages();
    device.ReloadConfiguration();

    // Loading reads other memory as well, so only addresses inside the two adjoining images are
    // kept.
    std::vector<std::uint32_t> reads;
    for (const auto& p : Payloads(CommandWord(OP_READ_MEMORY))) {
        // Addresses travel high word first, the reverse of the floats in the section frames.
        const std::uint32_t address = static_cast<std::uint32_t>(p[0]) << 16 | p[1];
        if (address >= 0x40A100 && address < 0x40C100) reads.push_back(address);
    }
    // Each block spans 0x100 addresses, that is 128 words, so an image of 2048 words takes 16
    // blocks and both take 32. The last block therefore starts at 0x40C000, 0x100 below the end.
    ASSERT_EQ(reads.size(), 32u);
    EXPECT_EQ(reads.front(), 0x40A100u);
    EXPECT_EQ(reads.back(), 0x40C000u);

    auto& read = Fn<CTrellParametricFunction>(device, 5, 4);
    double f = 0, g = 0, q = 0;
    int flag = -1;
    read.GetParams(f, g, q, flag);
    // Frequency, gain and Q are calculated back from coefficients stored as floats, so they match
    // only within a small tolerance.
    EXPECT_NEAR(f, 2000.0, 0.05);
    EXPECT_NEAR(g, -9.0, 1e-4);
    EXPECT_NEAR(q, 3.0, 1e-4);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(read.IsBypassed());
    // The neighbouring band was left as the factory image has it, bypassed. This shows that the
    // bypass bit is looked up per section.
    EXPECT_TRUE(Fn<CTrellParametricFunction>(device, 5, 5).IsBypassed());
    int type = -1, order = -1;
    double hp = 0;
    Fn<CTrellHighPassFunction>(device, 5, 11).GetParams(type, order, hp);
    // The high-pass values were not changed in the image, so these are the factory ones:
    // fourth-order Linkwitz-Riley at 1000 Hz, switched on.
    EXPECT_EQ(type, PASS_LINKWITZ_RILEY);
    EXPECT_EQ(order, 4);
    EXPECT_EQ(hp, 1000.0);
    EXPECT_FALSE(Fn<CTrellHighPassFunction>(device, 5, 11).IsBypassed());
    EXPECT_EQ(Fn<CTrellInputSourceFunction>(device, 0, 20).GetSource(), 1u);
}

// A configuration load whose image read fails part-way.
struct FailedImageRead {
    const char* name;
    std::uint32_t image;  // the image whose last block goes unanswered
};
// GoogleTest finds this by argument lookup and shows the name in its messages instead of the raw
// bytes of the structure.
void PrintTo(const FailedImageRead& c, std::ostream* os) { *os << c.name; }

class TrellFailedImageRead : public TrellChannelFrames,
                             public ::testing::WithParamInterface<FailedImageRead> {
  protected:
    // What the test reads of each side: input A's source; output 2's band 4.
    struct Seen {
        // One type covers both sides so that they can be compared with the same code. The fields
        // that a side does not use stay at zero and so cannot cause a difference.
        std::uint32_t source = 0;
        double gain = 0;
        bool bypassed = false;
        bool operator==(const Seen&) const = default;
        friend void PrintTo(const Seen& s, std::ostream* os) {
            *os << "{source " << s.source << ", gain " << s.gain << ", bypassed " << s.bypassed
                << "}";
        }
    };
    static Seen InputSide(CTrellDevice& device) {
        return {Fn<CTrellInputSourceFunction>(device, 0, 20).GetSource(), 0, false};
    }
    static Seen OutputSide(CTrellDevice& device) {
        auto& band = Fn<CTrellParametricFunction>(device, 5, 4);
        double f = 0, g = 0, q = 0;
        int flag = -1;
        band.GetParams(f, g, q, flag);
        // The gain comes back from float coefficients: compared to a thousandth of a dB.
        return {0, std::round(g * 1000.0) / 1000.0, band.IsBypassed()};
    }
    // Counts the block reads that fall in either image; a complete load of both gives 32.
    std::size_t ImageReads() const {
        std::size_t reads = 0;
        for (const auto& p : Payloads(CommandWord(OP_READ_MEMORY))) {
            const std::uint32_t address = static_cast<std::uint32_t>(p[0]) << 16 | p[1];
            if (address >= CTrellInputDSP::IMAGE_ADDRESS && address < 0x40C100) ++reads;
        }
        return reads;
    }
};
TEST_P(TrellFailedImageRead, IsNotParsedAndTheNextLoadReadsBothImagesAgain) {
    CTrellDevice& device = DeviceWithDesignedImages();

    const Seen inputRead{1, 0, false};
    const Seen outputRead{0, -9.0, false};
    const bool inputFails = GetParam().image == CTrellInputDSP::IMAGE_ADDRESS;
    const Seen before = inputFails ? InputSide(device) : OutputSide(device);
    // If the objects already held the image's values, "unchanged after the failure" would prove
    // nothing, so the test stops here in that case.
    ASSERT_NE(before, inputFails ? inputRead : outputRead) << "the image would change nothing";

    // Fifteen blocks arrive, the sixteenth never does.
    const std::uint32_t last = GetParam().image + 0xF00;
    // The block is picked by its address and not by counting requests, so a repeated request for
    // the same block goes unanswered too.
    LeaveUnanswered([last](const std::vector<std::uint16_t>& w) {
        return AddressesMemory(w, OP_READ_MEMORY, last, last + 0x100);
    });
    device.LoadConfiguration(false);
    // An empty function lifts the block, so the next load gets its answers.
    LeaveUnanswered({});
    ASSERT_FALSE(Payloads(CommandWord(OP_READ_MEMORY)).empty());
    // One image did arrive and was taken over, but the configuration counts as loaded only when
    // both have. This is what makes the next load read again.
    EXPECT_EQ(device.GetConfigurationLoaded(), 0u);
    // The two sides are independent: a failed image leaves its own objects as they were, although
    // 15 of its 16 blocks arrived, and the other image is still parsed.
    if (inputFails) {
        EXPECT_EQ(InputSide(device), before) << "nothing taken from the failed read";
        EXPECT_EQ(OutputSide(device), outputRead);
    } else {
        EXPECT_EQ(InputSide(device), inputRead);
        EXPECT_EQ(OutputSide(device), before) << "nothing taken from the failed read";
    }

    ClearLog();
    device.LoadConfiguration(false);
    EXPECT_EQ(device.GetConfigurationLoaded(), 1u);
    // The image that succeeded the first time is read once more as well; there is no record of
    // half a load.
    EXPECT_EQ(ImageReads(), 32u) << "both images read again";
    EXPECT_EQ(InputSide(device), inputRead);
    EXPECT_EQ(OutputSide(device), outputRead);

    ClearLog();
    device.LoadConfiguration(false);
    // The same call does nothing once both images are in, so a caller may ask for the
    // configuration repeatedly without new traffic.
    EXPECT_EQ(ImageReads(), 0u) << "loaded: not read a third time";
}

// Runs the test once per image, so the failure is tried both in the first image and in the second,
// and the suffixes Input and Output tell the runs apart.
INSTANTIATE_TEST_SUITE_P(Images, TrellFailedImageRead,
                         ::testing::Values(FailedImageRead{"Input", CTrellInputDSP::IMAGE_ADDRESS},
                                           FailedImageRead{"Output",
                                                           CTrellOutputDSP::IMAGE_ADDRESS}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
