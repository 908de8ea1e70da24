/*
 * Runs the crossover's pass, parametric and graphic equaliser functions on a device with no line
 * behind it. A test sets parameters on a function, checks the words from GetSentValues, then puts
 * them into a ConfigImage and lets ReadConfiguration recover the parameters from it. Exact checks
 * compare bit patterns or words. Values that have passed through 32-bit coefficients are compared
 * within a tolerance. The fixture supplies the device, typed access to its functions and the image
 * that stands in for the processor's memory.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "../PackedBits.h"
#include "TrellFixture.h"
#include "model/ConfigImage.h"
#include "model/xover/TrellGraphicEQFunction.h"
#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellOutputDSP.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "model/xover/TrellPeakingDesign.h"
#include "support/BiquadResponse.h"
#include "support/ReadBackTolerance.h"

namespace {

// Functions of a device without a line: their sends fail, their values are computed.
class TrellFilterFunctions : public ::testing::Test {
  protected:
    template <class T>
    T& Fn(int channel, int id) {
        // The channel and id have to name a function of type T, since the cast result is
        // dereferenced directly.
        return *dynamic_cast<T*>(device_->GetFunction(static_cast<std::uint16_t>(channel),
                                                      static_cast<std::uint16_t>(id)));
    }
    // An image holding the values the function last computed, at its own indices.
    template <class T>
    static ConfigImage ImageOf(const T& f, std::uint16_t secondIndex) {
        // The sent values are not contiguous in the image: the coefficients go to the function's
        // configuration index and the rest to secondIndex. Six values mean one section of five and
        // a flag. Otherwise the first 20 are four sections of five, so values 20 and 21 of a pass
        // filter land at secondIndex and secondIndex + 1.
        ConfigImage image(CTrellDSP::IMAGE_VALUES);
        const auto values = f.GetSentValues();
        const std::size_t first = values.size() == 6 ? 5 : 20;
        for (std::size_t i = 0; i < values.size(); ++i) {
            image.SetValue(i < first ? f.GetConfigIndex() + i : secondIndex + (i - first),
                           values[i]);
        }
        return image;
    }

    // Declared before device_ because Make needs it, and because members are destroyed in reverse
    // order, so the device goes before the system it was made with.
    LineFreeSystem line_;
    std::unique_ptr<CTrellDevice> device_ = line_.Make(2);
};

TEST_F(TrellFilterFunctions, ParameterWordIsAnInteger) {
    auto& hp = Fn<CTrellHighPassFunction>(4, 11);
    hp.SetParams(PASS_BESSEL, 3, 800.0);
    // The word holds the type in its upper half and the order in its lower half: 1 << 16 | 3 is
    // 65539. The frequency in the next word is a float's bit pattern instead.
    EXPECT_EQ(hp.GetSentValues()[20], 65539u);
    EXPECT_EQ(std::bit_cast<float>(hp.GetSentValues()[21]), 800.0f);
    ConfigImage image(CTrellDSP::IMAGE_VALUES);
    Fn<CTrellLowPassFunction>(5, 12).DefaultConfiguration(image, false);
    EXPECT_EQ(image.Value(918), 2u);  // Butterworth order 2
}

// Sections the order leaves free, and the first-order section's a2 and b2, go out as +0.0.
TEST_F(TrellFilterFunctions, PassThroughSectionsAreSentWithPositiveZeros) {
    // 0x3F800000 is the bit pattern of 1.0f, so such a section only multiplies by one.
    const std::vector<std::uint32_t> passThrough{0, 0, 0, 0x3F800000u, 0};
    auto& hp = Fn<CTrellHighPassFunction>(4, 11);
    hp.SetParams(PASS_BUTTERWORTH, 2, 500.0);
    const auto sent = hp.GetSentValues();
    // Order 2 needs section 0 alone, which leaves sections 1 to 3 free.
    for (std::size_t s = 1; s < 4; ++s) {
        EXPECT_EQ(std::vector<std::uint32_t>(sent.begin() + 5 * s, sent.begin() + 5 * s + 5),
                  passThrough)
            << "section " << s;
    }
    // Order 3 is a second-order section followed by a first-order one, whose five words start at
    // index 5. Its -a2 is therefore word 6 and its b2 word 9.
    auto& lp = Fn<CTrellLowPassFunction>(5, 12);
    lp.SetParams(PASS_BUTTERWORTH, 3, 2000.0);
    EXPECT_EQ(lp.GetSentValues()[6], 0u);  // -a2 of the first-order section
    EXPECT_EQ(lp.GetSentValues()[9], 0u);  // its b2

    for (int type : {PASS_BUTTERWORTH, PASS_BESSEL, PASS_LINKWITZ_RILEY}) {
        for (int order = 1; order <= 8; ++order) {
            for (PassKind kind : {PassKind::HighPass, PassKind::LowPass}) {
                const TrellPassSections s = DesignTrellPassFilter(kind, type, order, 1000.0);
                for (std::size_t i = 0; i < s.b.size(); ++i) {
                    // The bits are compared because -0.0 equals 0.0 as a float, so a value
                    // comparison would miss a negated zero.
                    for (std::uint32_t bits : BitsOf(PackSection(s.b[i], s.a[i])))
                        EXPECT_NE(bits, kNegativeZeroBits) << type << "/" << order;
                }
            }
        }
    }
}

TEST_F(TrellFilterFunctions, Form1WritesPassThroughSections) {
    // A non-zero fill shows that the zeros of the sections are really written and not just left
    // over from an empty image.
    ConfigImage image(std::vector<std::uint16_t>(CTrellDSP::IMAGE_WORDS, 0x5555));
    auto& lp = Fn<CTrellLowPassFunction>(4, 12);
    lp.DefaultConfiguration(image, true);
    for (std::size_t s = 0; s < 4; ++s) {
        const auto v = image.Floats<5>(lp.GetConfigIndex() + 5 * s);
        EXPECT_EQ(BitsOf(v), BitsOf(std::array<float, 5>{0, 0, 0, 1, 0})) << s;
    }
    // Type 2 in the upper half, order 4 in the lower: the parameters keep their defaults although
    // the sections pass the signal through.
    EXPECT_EQ(image.Value(lp.GetParamIndex()), 2u << 16 | 4);
    EXPECT_EQ(image.Float(lp.GetParamIndex() + 1u), 1000.0f);

    for (int channel : {0, 4}) {
        auto& band = Fn<CTrellParametricFunction>(channel, 6);
        band.DefaultConfiguration(image, true);
        EXPECT_EQ(image.Floats<5>(band.GetConfigIndex()), (std::array<float, 5>{0, 0, 0, 1, 0}));
        // Input bands keep the boost form for cuts, output bands do not.
        EXPECT_EQ(image.Value(band.GetFlagIndex()), channel == 0 ? 1u : 0u);
        band.DefaultConfiguration(image, false);
        // With false the band is a real peaking section at 0 dB, so its parameters can be
        // recovered from the coefficients, and the gain is zero only within rounding.
        const auto flat = RecoverTrellParametric(image.Floats<5>(band.GetConfigIndex()), 0);
        ASSERT_TRUE(flat);
        EXPECT_NEAR(flat->gain, 0.0, 1e-6);
    }
}

TEST_F(TrellFilterFunctions, PassFilterReadsItsParametersBack) {
    auto& hp = Fn<CTrellHighPassFunction>(6, 11);
    hp.SetParams(PASS_LINKWITZ_RILEY, 8, 315.5);
    // Taken before the next SetParams, because both references name channel 6, id 11.
    const ConfigImage image = ImageOf(hp, hp.GetParamIndex());
    auto& other = Fn<CTrellHighPassFunction>(6, 11);
    other.SetParams(PASS_BUTTERWORTH, 1, 20.0);
    other.ReadConfiguration(image, true);
    int type = -1, order = -1;
    double f = 0;
    other.GetParams(type, order, f);
    EXPECT_EQ(type, PASS_LINKWITZ_RILEY);
    EXPECT_EQ(order, 8);
    // The frequency is stored as a 32-bit float. 315.5 is exact in that format, so equality can be
    // asked for.
    EXPECT_EQ(f, static_cast<double>(315.5f));
    EXPECT_TRUE(other.IsBypassed());
    EXPECT_EQ(other.GetSentValues(), hp.GetSentValues());

    // A zeroed or garbage frequency gives the filter's default, from which glides can move.
    for (float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f}) {
        // Each round starts from the good image and spoils only the frequency, the word after type
        // and order. NaN fails every ordered comparison, so a range check must be written to
        // reject it too.
        ConfigImage broken = image;
        broken.SetFloat(hp.GetParamIndex() + 1u, bad);
        other.ReadConfiguration(broken, false);
        other.GetParams(type, order, f);
        EXPECT_EQ(f, 50.0) << bad;
    }
}

TEST_F(TrellFilterFunctions, CutBandsReadBackInBothForms) {
    const struct {
        int channel;
        int flag;
    } cases[] = {{4, 0}, {4, 1}, {1, 0}, {1, 1}};
    std::array<std::uint32_t, 6> previous{};
    for (const auto& c : cases) {
        auto& band = Fn<CTrellParametricFunction>(c.channel, 2);
        band.SetParams(640.0, -6.0, 1.8, c.flag);
        const auto sent = band.GetSentValues();
        // The cases are ordered so that a flag of 1 follows the flag of 0 on the same channel,
        // which makes previous the other form of the same band.
        if (c.flag == 1) {
            EXPECT_NE(sent, previous);  // the two forms differ
        }
        previous = sent;
        EXPECT_EQ(sent[5], static_cast<std::uint32_t>(c.flag));

        const ConfigImage image = ImageOf(band, band.GetFlagIndex());
        // Overwrites every parameter, the flag included, so that the read cannot succeed on values
        // left in the function.
        band.SetParams(100.0, 3.0, 0.7, 1 - c.flag);
        band.ReadConfiguration(image, false);
        double f = 0, g = 0, q = 0;
        int flag = -1;
        band.GetParams(f, g, q, flag);
        std::array<float, 5> packed{};
        for (std::size_t i = 0; i < 5; ++i) packed[i] = std::bit_cast<float>(sent[i]);
        // Turns a parameter's member pointer into a function from packed coefficients to that
        // parameter, which is what ReadBackTolerance takes. The inner lambda copies field because
        // it is used after the outer call has returned.
        const auto part = [&](double TrellPeakingParams::*field) {
            return [&, field](const std::array<float, 5>& p) {
                return (*RecoverTrellParametric(p, c.flag)).*field;
            };
        };
        EXPECT_EQ(flag, c.flag);
        EXPECT_NEAR(g, -6.0, ReadBackTolerance(packed, part(&TrellPeakingParams::gain)));
        EXPECT_NEAR(f, 640.0, ReadBackTolerance(packed, part(&TrellPeakingParams::frequency)));
        EXPECT_NEAR(q, 1.8, ReadBackTolerance(packed, part(&TrellPeakingParams::q)));
    }
}

TEST_F(TrellFilterFunctions, GraphicEqualiserSendsOneBiquadABandAndReadsItBack) {
    auto& eq = Fn<CTrellGraphicEQFunction>(2, 0);
    CGraphicEQFunction::Gains gains{};
    // Gains rise from -12.0 dB in band 0 by 0.8 dB a band, to 11.2 dB in band 29, so values that
    // land in the wrong band show up.
    for (std::size_t i = 0; i < gains.size(); ++i) gains[i] = -12.0 + 0.8 * static_cast<double>(i);
    eq.SetGains(gains);
    const auto sent = eq.GetSentValues();
    for (std::size_t i : {0u, 7u, 29u}) {
        std::array<double, 5> b{};
        std::array<double, 5> a{};
        int count = 0;
        eq.ComputeCoefficients(i, b, a, count);
        ASSERT_EQ(count, 3);
        const double f = CGraphicEQFunction::BandFrequency(i);
        // A peaking section reaches its full gain at its centre frequency. These are the double
        // coefficients, hence the tight limit; the gains read back from floats below get 1e-3.
        EXPECT_NEAR(biquad_response::MagnitudeDb(std::span(b).first(3), std::span(a).first(3), f),
                    gains[i], 1e-9);
        // A band takes three words, so band 7 occupies words 21 to 23.
        const auto packed = PackTrellGraphicBand({b[0], b[1], b[2]}, {a[0], a[1], a[2]});
        EXPECT_EQ(sent[3 * i], packed[0]) << i;
        EXPECT_EQ(sent[3 * i + 1], packed[1]) << i;
        EXPECT_EQ(sent[3 * i + 2], packed[2]) << i;
    }

    auto& read = Fn<CTrellGraphicEQFunction>(3, 0);
    ConfigImage image(CTrellDSP::IMAGE_VALUES);
    image.SetFloats(read.GetConfigIndex(), sent);
    read.ReadConfiguration(image, false);
    CGraphicEQFunction::Gains back{};
    read.GetGains(back);
    for (std::size_t i = 0; i < gains.size(); ++i) EXPECT_NEAR(back[i], gains[i], 1e-3) << i;
    EXPECT_EQ(read.GetQ(), 3.5);
    CGraphicEQFunction::Gains decoded{};
    // Decoding the image directly must give exactly the gains that ReadConfiguration stored, as
    // both start from the same words.
    read.GainsFromCoefficients(image, decoded);
    EXPECT_EQ(decoded, back);
}

// The common Q is band 0's rounded to one decimal, 4.0 outside 3 to 5; the top four bands
// are narrowed.
TEST_F(TrellFilterFunctions, GraphicEqualiserCommonQ) {
    const struct {
        double designed;
        double read;
    } cases[] = {{3.5, 3.5}, {3.04, 3.0}, {4.96, 5.0}, {6.0, 4.0}, {2.0, 4.0}};
    auto& eq = Fn<CTrellGraphicEQFunction>(0, 0);
    CGraphicEQFunction::Gains gains{};
    gains.fill(6.0);
    eq.SetGains(gains);
    for (const auto& c : cases) {
        eq.SetQ(c.designed);
        auto& read = Fn<CTrellGraphicEQFunction>(1, 0);
        ConfigImage image(CTrellDSP::IMAGE_VALUES);
        image.SetFloats(read.GetConfigIndex(), eq.GetSentValues());
        read.ReadConfiguration(image, false);
        EXPECT_EQ(read.GetQ(), c.read) << c.designed;
        std::array<double, 5> b{}, a{};
        int count = 0;
        read.ComputeCoefficients(29, b, a, count);
        SectionCoefficients sb, sa;
        // The expected section uses the Q that was read, not the designed one. Band 29 is among
        // the top four, where the common Q is multiplied by 0.34: a designed 6.0 reads as 4.0 and
        // gives 1.36.
        PeakingCoefficients(CGraphicEQFunction::BandFrequency(29), 6.0, c.read * 0.34, 0, sb, sa);
        EXPECT_NEAR(b[0], sb[0], 1e-4) << c.designed;
        EXPECT_NEAR(a[2], sa[2], 1e-4) << c.designed;
    }
}

// The response graph's snapshot is an equaliser value holder; it carries everything back.
TEST_F(TrellFilterFunctions, GraphicEqualiserCopiesThroughAValueHolder) {
    auto& eq = Fn<CTrellGraphicEQFunction>(0, 0);
    CGraphicEQFunction::Gains gains{};
    gains[4] = 9.0;
    eq.SetGains(gains);
    CGraphicEQFunction snapshot;
    // Assigning to the base class keeps only the base part, so CopyValues must manage with what a
    // plain CGraphicEQFunction holds.
    snapshot = eq;
    auto& other = Fn<CTrellGraphicEQFunction>(1, 0);
    other.CopyValues(snapshot);
    CGraphicEQFunction::Gains copied{};
    other.GetGains(copied);
    EXPECT_EQ(copied, gains);
    // A clone has to keep the derived type. The temporary it returns lives until the end of this
    // expression, long enough for the cast.
    EXPECT_NE(dynamic_cast<CTrellGraphicEQFunction*>(eq.Clone().get()), nullptr);
}

}  // namespace
