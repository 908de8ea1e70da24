// The compressor and system-limiter pages' arithmetic: knee points, slider mappings, live data
// and the transfer curve.
#include <gtest/gtest.h>

#include <cmath>

#include "pages_eq/CompressorLogic.h"
#include "platform/MemBlock.h"

namespace {

using P = CompressorParam;

TEST(CompressorKnee, ThresholdAndKneeFromTheKneePoints) {
    CCompressorFunction::Band band;
    band.kneeStart = -30.0;
    band.kneeEnd = -20.0;
    const CompressorBandUnits units = UnitsFromBand(band);
    EXPECT_EQ(units.threshold, -250);
    EXPECT_EQ(units.knee, 50);
    EXPECT_EQ(CompressorText(P::Threshold, units.threshold), "-25.0");
    EXPECT_EQ(CompressorText(P::Knee, units.knee), "5.0");

    // A knee of 6.0 dB writes the points back around the same threshold.
    CompressorBandUnits edited = units;
    edited.knee = 60;
    // The way back subtracts the knee from the threshold and adds it, -25.0 - 6.0 and -25.0 + 6.0,
    // so a knee edit moves both points by the same amount.
    BandFromUnits(edited, band);
    EXPECT_DOUBLE_EQ(band.kneeStart, -31.0);
    EXPECT_DOUBLE_EQ(band.kneeEnd, -19.0);
}

// A half goes towards plus infinity, not away from zero. The threshold of -298.5 tenths therefore
// becomes -298 where rounding away from zero would give -299, and the knee of 51.5 tenths becomes
// 52.
TEST(CompressorKnee, HalvesRoundUpToTheNextTenth) {
    CCompressorFunction::Band band;
    band.kneeStart = -35.0;
    band.kneeEnd = -24.7;  // threshold -29.85, knee 5.15
    const CompressorBandUnits units = UnitsFromBand(band);
    EXPECT_EQ(units.threshold, -298);
    EXPECT_EQ(units.knee, 52);
}

// Ratios are held in tenths between 10 and 1000, that is 1.0 to 100.0. Converting back writes the
// clamped value, so a stored 150.0 is lost once the units are written to the band.
TEST(CompressorRatio, ClampedForDisplayAndSentBackClamped) {
    CCompressorFunction::Band band;
    band.ratio = 150.0;
    CompressorBandUnits units = UnitsFromBand(band);
    EXPECT_EQ(units.ratio, 1000);
    EXPECT_EQ(CompressorText(P::Ratio, units.ratio), "100.0");
    BandFromUnits(units, band);
    EXPECT_DOUBLE_EQ(band.ratio, 100.0);

    band.ratio = 0.5;
    EXPECT_EQ(UnitsFromBand(band).ratio, 10);
}

// Threshold and gain run against their sliders: units are -600 - position for the threshold and
// 200 - position for the gain. Knee, attack and release use the position as it is. The ratio is
// logarithmic, 10^(position / 100) x 10, rounded to a whole unit.
TEST(CompressorSliders, PositionsToUpDownUnits) {
    struct Case {
        P param;
        int position;
        int units;
    };
    const Case cases[] = {
        {P::Threshold, -600, 0},                        // top: 0.0 dB
        {P::Threshold, 0, -600},                        // bottom: -60.0 dB
        {P::Threshold, -300, -300}, {P::Gain, 0, 200},  // top: +20.0 dB
        {P::Gain, 200, 0},          {P::Knee, 50, 50},
        {P::Ratio, 100, 100},   // 10^1 x 10: ratio 10.0
        {P::Ratio, 0, 10},      // ratio 1.0
        {P::Ratio, 200, 1000},  // ratio 100.0
        {P::Ratio, 70, 50},     // 10^0.7 x 10 = 50.1
        {P::Attack, 120, 120},      {P::Release, 2000, 2000},
    };
    for (const Case& c : cases) {
        // One expectation serves the whole table, so the trace tells which parameter and position
        // failed.
        SCOPED_TRACE(testing::Message()
                     << "param " << static_cast<int>(c.param) << " position " << c.position);
        EXPECT_EQ(CompressorUnitsFromSlider(c.param, c.position), c.units);
    }
}

// The ratio is left out of the loop because it cannot round-trip: positions 0 to 200 stand for
// units 10 to 1000, so neighbouring values share a position. Units 990 give 199.6, position 200,
// which reads back as 1000.
TEST(CompressorSliders, EveryUnitValueShowsOnItsSliderAndComesBack) {
    // Linear parameters round-trip exactly; the ratio within one step of its log scale.
    for (P param : {P::Threshold, P::Gain, P::Knee, P::Attack, P::Release}) {
        const UnitRange range = CompressorUnitRange(param);
        const UnitRange slider = CompressorSliderRange(param);
        for (int u = range.minimum; u <= range.maximum; ++u) {
            const int p = CompressorSliderFromUnits(param, u);
            // Fatal assertions stop at the first bad value; otherwise one wrong mapping would
            // report a failure for thousands of units.
            ASSERT_GE(p, slider.minimum);
            ASSERT_LE(p, slider.maximum);
            ASSERT_EQ(CompressorUnitsFromSlider(param, p), u);
        }
    }
    // The inverse is 100 x log10(units / 10): ratio 10.0 is in the middle of the slider, 1.0 and
    // 100.0 are at its ends.
    EXPECT_EQ(CompressorSliderFromUnits(P::Ratio, 100), 100);
    EXPECT_EQ(CompressorSliderFromUnits(P::Ratio, 10), 0);
    EXPECT_EQ(CompressorSliderFromUnits(P::Ratio, 1000), 200);
    EXPECT_EQ(CompressorSliderFromUnits(P::Ratio, 50), 70);  // log10(5) x 100 = 69.9
}

// The codes are not consecutive, so the choice index cannot be used as the code. Code 1 has no
// choice of its own and falls to the last one, as 51 does.
TEST(CompressorSideChain, CodesAndTheirChoices) {
    EXPECT_EQ(SideChainIndex(0), 0);
    EXPECT_EQ(SideChainIndex(2), 1);
    EXPECT_EQ(SideChainIndex(3), 2);
    EXPECT_EQ(SideChainIndex(51), 3);
    EXPECT_EQ(SideChainIndex(1), 3) << "any other code is the input compressor";
}

// Input words count 0.625 dB each and reduction words 1/256 dB each, and results are rounded to a
// tenth. The second channel's words follow the first's at a distance of 40: 7 and 47, 41 and 81.
TEST(CompressorLive, WordsOfBothChannels) {
    MemBlock reply(172);
    // Negative levels travel as two's complement in an unsigned word, so the parser has to read
    // the word as signed before scaling: -16 x 0.625 = -10.0.
    reply.SetWord(7, static_cast<std::uint16_t>(-16));    // -10.0 dB
    reply.SetWord(8, 8);                                  // +5.0 dB
    reply.SetWord(41, static_cast<std::uint16_t>(-768));  // -3.0 dB
    reply.SetWord(42, 384);                               // +1.5 dB
    reply.SetWord(47, static_cast<std::uint16_t>(-3));    // -1.875 -> -1.9
    reply.SetWord(48, 1);
    reply.SetWord(81, static_cast<std::uint16_t>(-64));  // -0.25 -> -0.2 (halves up)
    reply.SetWord(82, 0);
    const CompressorLive live = ParseCompressorLive(reply);
    EXPECT_DOUBLE_EQ(live.band1Input[0], -10.0);
    EXPECT_DOUBLE_EQ(live.band2Input[0], 5.0);
    EXPECT_DOUBLE_EQ(live.band1Reduction[0], -3.0);
    EXPECT_DOUBLE_EQ(live.band2Reduction[0], 1.5);
    EXPECT_NEAR(live.band1Input[1], -1.9, 1e-9);
    EXPECT_NEAR(live.band2Input[1], 0.6, 1e-9);
    EXPECT_NEAR(live.band1Reduction[1], -0.2, 1e-9);
    EXPECT_DOUBLE_EQ(live.band2Reduction[1], 0.0);
}

// Unlike the compressor's words, these are linear amplitudes: half of full scale is 20 x
// log10(0.5) = -6.02 dB, shown as -6.0. Zero has no finite logarithm and must give the floor value
// instead of minus infinity.
TEST(LimiterLive, LevelsInDecibelsAndSilenceAtTheFloor) {
    MemBlock reply(172);
    reply.SetWord(43, 32767);
    reply.SetWord(83, 0);
    auto levels = ParseLimiterLive(reply);
    EXPECT_DOUBLE_EQ(levels[0], 0.0);
    EXPECT_DOUBLE_EQ(levels[1], LIMITER_LEVEL_FLOOR);
    reply.SetWord(83, 16384);  // -6.02 dB
    levels = ParseLimiterLive(reply);
    EXPECT_NEAR(levels[1], -6.0, 1e-9);
    EXPECT_TRUE(std::isfinite(levels[1]));
}

// Both sliders are reversed. The threshold is -80 - position and the release 10000 - position, and
// the same subtraction serves in both directions. Position 9950 would give a release of 50, which
// is raised to 100.
TEST(LimiterSliders, PositionsAndValues) {
    EXPECT_EQ(LimiterThresholdSlider(0), -80);
    EXPECT_EQ(LimiterThresholdSlider(-80), 0);
    EXPECT_EQ(LimiterThresholdFromSlider(-74), -6);
    EXPECT_EQ(LimiterReleaseSlider(1000), 9000);
    EXPECT_EQ(LimiterReleaseFromSlider(9000), 1000);
    EXPECT_EQ(LimiterReleaseFromSlider(100), 9900);
    // The slider's top positions stop at the smallest release.
    EXPECT_EQ(LimiterReleaseFromSlider(9950), 100);
    EXPECT_EQ(LimiterReleaseFromSlider(10000), 100);
}

// Up to the knee start the output equals the input; past the knee end it rises by 1/ratio. Within
// the knee the slope falls evenly from 1 to 0.25, on average 0.625, so 10 dB of input give 6.25 dB
// of output.
TEST(TransferCurve, IdentityKneeAndSlope) {
    const TransferCurve curve(-30.0, -20.0, 4.0);
    EXPECT_DOUBLE_EQ(curve.Output(-50.0), -50.0);
    EXPECT_DOUBLE_EQ(curve.Output(-30.0), -30.0);
    // y1 = ((s - 1)/2 + 1)(x1 - x0) + x0 with s = 0.25: 0.625 x 10 - 30.
    EXPECT_DOUBLE_EQ(curve.Output(-20.0), -23.75);
    EXPECT_DOUBLE_EQ(curve.Output(0.0), -23.75 + 20.0 * 0.25);
    // The knee meets both parts with matching slope: no step at either end.
    EXPECT_NEAR(curve.Output(-30.0 + 1e-9), -30.0, 1e-8);
    EXPECT_NEAR(curve.Output(-20.0 - 1e-9), -23.75, 1e-8);
    // Both samples of each difference lie inside the knee, one and two steps from its end, so the
    // slope measured is the knee's own and not that of the straight part beside it.
    const double h = 1e-6;
    EXPECT_NEAR((curve.Output(-20.0 - h) - curve.Output(-20.0 - 2 * h)) / h, 0.25, 1e-4);
    EXPECT_NEAR((curve.Output(-30.0 + 2 * h) - curve.Output(-30.0 + h)) / h, 1.0, 1e-4);
}

// Equal knee points leave no curved part: the slope changes at -20 dB at once. The 20 dB above it
// come out as 10 dB at ratio 2, which gives -10 dB.
TEST(TransferCurve, NoKneeIsABrokenLine) {
    const TransferCurve curve(-20.0, -20.0, 2.0);
    EXPECT_DOUBLE_EQ(curve.Output(-40.0), -40.0);
    EXPECT_DOUBLE_EQ(curve.Output(-20.0), -20.0);
    EXPECT_DOUBLE_EQ(curve.Output(0.0), -10.0);
}

TEST(GraphPlot, PixelsOfTheCurveAndOfAnOperatingPoint) {
    // 130 x 70 client: plot 120 x 60 from (5, 5): 0.5 dB per pixel across, 1 dB down.
    const GraphPlot plot = GraphPlot::OfClient(130, 70);
    EXPECT_DOUBLE_EQ(plot.xScale, 0.5);
    EXPECT_DOUBLE_EQ(plot.yScale, 1.0);
    // With ratio 1 the output equals the input, so the expected pixels depend on the plot's
    // scaling alone. Column 60 is -60 + 60 x 0.5 = -30 dB, at x = 5 + 60 and y = 5 + 30, since y
    // counts down from 0 dB at the top.
    const TransferCurve identity(0.0, 0.0, 1.0);
    // The parentheses around the array keep the comma inside its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(plot.CurvePoint(identity, 0), (std::array<int, 2>{5, 65}));    // -60 dB
    EXPECT_EQ(plot.CurvePoint(identity, 60), (std::array<int, 2>{65, 35}));  // -30 dB
    EXPECT_EQ(plot.OperatingPoint(identity, -30.0), (std::array<int, 2>{65, 35}));
    EXPECT_EQ(plot.OperatingPoint(identity, 0.0), (std::array<int, 2>{125, 5}));
}

}  // namespace
