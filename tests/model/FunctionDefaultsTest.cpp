/*
 * Checks the default settings that the equaliser blocks write into a configuration image, in a
 * default and a neutral form. For each block a fresh function writes into an image filled with a
 * marker, and the marker shows which values were touched. A second function then reads the image,
 * and its parameters are compared with the factory values. Two further tests pin the exact neutral
 * values and the refusal of blocks that do not fit the image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/ConfigImage.h"
#include "model/GraphicEQFunction.h"
#include "model/ParametricFunction.h"
#include "model/PassFilterFunction.h"
#include "model/PeakingDesign.h"
#include "model/ShelvingFunction.h"
#include "support/ReadBackTolerance.h"

namespace {

// A value still equal to this pattern counts as untouched, so it must not be a value that a
// default writes.
constexpr std::uint32_t MARK = 0x55555555;

// The values a block writes for a configuration, checked by what they read back as and by
// what they leave alone. The functions have no channel: making images needs none.
struct Case {
    const char* name;
    // Called twice per run, once for the writer and once for the reader, so the reader's
    // parameters cannot be left over from the writer.
    std::function<std::unique_ptr<CDSPFunction>()> make;
    std::vector<std::pair<std::size_t, std::size_t>> written;  // [first, last) value ranges
    // Checks the parameters of a function that read the image written in this form.
    std::function<void(CDSPFunction&, const ConfigImage&, bool neutral)> check;
};

// Serves bass and treble through their common base. The static_cast is unchecked, so the table
// must pair this check with shelving functions only.
void CheckShelf(CDSPFunction& f, bool neutral, double frequency) {
    double freq = 0.0;
    double gain = 0.0;
    int order = 0;
    static_cast<CShelvingFunction&>(f).GetParams(freq, gain, order);
    // A neutral shelf is stored as 0, 0, 0, 1, 0, which carries no frequency or order to recover,
    // so only the gain can be compared.
    if (neutral) {
        EXPECT_EQ(gain, 0.0);
        return;
    }
    EXPECT_NEAR(freq, frequency, 1e-3 * frequency);
    EXPECT_NEAR(gain, 3.0, 1e-4);
    EXPECT_EQ(order, 2);
}

void CheckPass(CDSPFunction& f, bool neutral, double frequency) {
    int type = -1;
    int order = -1;
    double freq = 0.0;
    static_cast<CPassFilterFunction&>(f).GetParams(type, order, freq);
    // Type and order must survive in the neutral form too, although its sections are plain
    // pass-through. They therefore have to come from the separate value at 448 or 449, not from
    // the coefficients.
    EXPECT_EQ(type, PASS_BUTTERWORTH);
    EXPECT_EQ(order, 4);
    if (!neutral) {
        EXPECT_NEAR(freq, frequency, 1e-3 * frequency);
    }
    // The frequency is lost in a neutral image, but what is read must still be a usable number.
    EXPECT_TRUE(std::isfinite(freq));
}

TEST(FunctionDefaultsTest, DefaultsReadBackAsTheirFactoryValuesAndTouchOnlyThem) {
    const Case cases[] = {
        {"graphic",
         [] { return std::make_unique<CGraphicEQFunction>(nullptr, nullptr, nullptr, 0, 15); },
         {{15, 105}},
         [](CDSPFunction& f, const ConfigImage&, bool) {
             auto& eq = static_cast<CGraphicEQFunction&>(f);
             CGraphicEQFunction::Gains gains{};
             eq.GetGains(gains);
             for (double g : gains) EXPECT_EQ(g, 0.0);
             EXPECT_EQ(eq.GetQ(), 4.0);
         }},
        {"parametric band 2",
         [] { return std::make_unique<CParametricFunction>(nullptr, nullptr, nullptr, 3, 2, 105); },
         {{113, 117}},
         [](CDSPFunction& f, const ConfigImage& image, bool neutral) {
             double freq = 0.0;
             double gain = 0.0;
             double q = 0.0;
             static_cast<CParametricFunction&>(f).GetParams(freq, gain, q);
             if (neutral) {
                 EXPECT_EQ(gain, 0.0);
                 return;
             }
             // The centres lie an octave apart: band 2 gives 1000 * 2^(-10/3), about 99.2 Hz.
             const double expected = 1000.0 * std::pow(2.0, (3.0 * 2 - 16.0) / 3.0);
             // A narrow band at 99 Hz reads back with the float rounding amplified.
             const auto packed = image.Floats<4>(113);
             auto read = [](const std::array<float, 4>& v) { return RecoverParametric(v); };
             EXPECT_NEAR(freq, expected,
                         ReadBackTolerance(
                             packed, [&](const auto& v) { return read(v).frequency; }, 1));
             EXPECT_NEAR(gain, -20.0,
                         ReadBackTolerance(
                             packed, [&](const auto& v) { return read(v).gain; }, 1));
             EXPECT_NEAR(q, 16.0,
                         ReadBackTolerance(
                             packed, [&](const auto& v) { return read(v).q; }, 1));
         }},
        {"bass",
         [] { return std::make_unique<CBassFunction>(nullptr, nullptr, nullptr, 13, 165); },
         {{165, 170}},
         [](CDSPFunction& f, const ConfigImage&, bool neutral) { CheckShelf(f, neutral, 500.0); }},
        {"treble",
         [] { return std::make_unique<CTrebleFunction>(nullptr, nullptr, nullptr, 14, 170); },
         {{170, 175}},
         [](CDSPFunction& f, const ConfigImage&, bool neutral) { CheckShelf(f, neutral, 5000.0); }},
        {"high-pass",
         [] {
             return std::make_unique<CHighPassFunction>(nullptr, nullptr, nullptr, 11,
                                                        std::array<std::uint16_t, 2>{145, 448});
         },
         {{145, 155}, {448, 449}},
         [](CDSPFunction& f, const ConfigImage&, bool neutral) { CheckPass(f, neutral, 50.0); }},
        {"low-pass",
         [] {
             return std::make_unique<CLowPassFunction>(nullptr, nullptr, nullptr, 12,
                                                       std::array<std::uint16_t, 2>{155, 449});
         },
         {{155, 165}, {449, 450}},
         [](CDSPFunction& f, const ConfigImage&, bool neutral) { CheckPass(f, neutral, 19000.0); }},
    };
    for (const Case& c : cases) {
        for (bool neutral : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (neutral ? " neutral" : " default"));
            ConfigImage image(512);
            for (std::size_t i = 0; i < image.ValueCount(); ++i) image.SetValue(i, MARK);
            const auto function = c.make();
            function->DefaultConfiguration(image, neutral);
            for (std::size_t i = 0; i < image.ValueCount(); ++i) {
                bool inside = false;
                for (auto [first, last] : c.written) inside = inside || (i >= first && i < last);
                // Tests both directions at once: a value in range must have lost the marker, and
                // one out of range must have kept it.
                EXPECT_EQ(image.Value(i) == MARK, !inside) << i;
            }
            const auto reader = c.make();
            reader->ReadConfiguration(image, neutral);
            // The second argument of ReadConfiguration becomes the bypass state of the reader.
            EXPECT_EQ(reader->IsBypassed(), neutral);
            c.check(*reader, image, neutral);
        }
    }
}

TEST(FunctionDefaultsTest, NeutralPassSectionsAndTypeWordAreExact) {
    CHighPassFunction hp(nullptr, nullptr, nullptr, 11, {145, 448});
    ConfigImage image(512);
    hp.DefaultConfiguration(image, true);
    // Both sections have b0 = 1 in the fourth place, as PackSection orders them, and zeros
    // elsewhere.
    const std::array<float, 10> pass{0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(image.Floats<10>(145), pass);
    EXPECT_EQ(image.Value(448), 4u);
    CBassFunction bass(nullptr, nullptr, nullptr, 13, 165);
    bass.DefaultConfiguration(image, true);
    const std::array<float, 5> flat{0, 0, 0, 1, 0};
    EXPECT_EQ(image.Floats<5>(165), flat);
}

TEST(FunctionDefaultsTest, BlockOutsideTheImageIsRefused) {
    ConfigImage small(100);
    // This block starts inside the image but runs past its last value, 99, so checking the first
    // index alone would let it through.
    CBassFunction bass(nullptr, nullptr, nullptr, 13, 98);  // needs 98..102
    EXPECT_THROW(bass.DefaultConfiguration(small, false), CorvanixError);
    EXPECT_THROW(bass.ReadConfiguration(small, false), CorvanixError);
    // Band 9 begins at 70 + 4 * 9 = 106, which lies wholly past the end although the base index 70
    // is inside.
    CParametricFunction band(nullptr, nullptr, nullptr, 10, 9, 70);  // 106..109
    EXPECT_THROW(band.ReadConfiguration(small, false), CorvanixError);
}

}  // namespace
