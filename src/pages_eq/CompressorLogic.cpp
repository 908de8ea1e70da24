/*
 * Converts compressor and limiter settings between device values, whole-number control units and
 * slider positions. A band passes through UnitsFromBand into units, is read or changed one
 * parameter at a time with Units and SetUnits, and returns through BandFromUnits. The two parsers
 * turn raw reply words into dB readings for two channels. TransferCurve works out its knee
 * coefficients once, and GraphPlot then maps the curve and an input level to pixels. No state is
 * shared between the functions, so they can be called in any order.
 */
#include "pages_eq/CompressorLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/FilterDesign.h"
#include "platform/MemBlock.h"

namespace {
constexpr double MIN_RATIO = 1.0;
constexpr double MAX_RATIO = 100.0;
constexpr double PLOT_SPAN = 60.0;  // dB, both axes
constexpr int PLOT_MARGIN = 5;

// A reading rounded to 0.1 as an integer count of tenths, so that -25.0 is exactly -250.
int Tenths(double value) { return static_cast<int>(std::lround(RoundTo(value, 1) * 10.0)); }

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Reinterprets the 16-bit word as two's complement, so 0xFFF0 becomes -16 rather than 65520.
std::int16_t Signed(const MemBlock& reply, std::size_t word) {
    return static_cast<std::int16_t>(reply.Word(word));
}
}  // namespace

UnitRange CompressorUnitRange(CompressorParam param) {
    switch (param) {
        case CompressorParam::Threshold:
            return {-600, 0};
        case CompressorParam::Gain:
            return {0, 200};
        case CompressorParam::Knee:
            return {0, 200};
        case CompressorParam::Ratio:
            return {10, 1000};
        case CompressorParam::Attack:
            return {0, 120};
        case CompressorParam::Release:
            return {5, 2000};
    }
    return {0, 0};
}

// Only the ratio has its own slider scale, 100 steps per decade: 1.0 sits at 0, 10.0 at 100 and
// 100.0 at 200. This range must match the logarithm in CompressorSliderFromUnits.
UnitRange CompressorSliderRange(CompressorParam param) {
    switch (param) {
        case CompressorParam::Ratio:
            return {0, 200};
        default:
            return CompressorUnitRange(param);
    }
}

// The units hold the knee as a half-width around its centre. Knee points of -35 and -25 dB give a
// threshold of -300 and a knee of 50, and BandFromUnits turns these back into -35 and -25.
CompressorBandUnits UnitsFromBand(const CCompressorFunction::Band& band) {
    CompressorBandUnits units;
    units.threshold = Tenths((band.kneeStart + band.kneeEnd) / 2.0);
    units.knee = Tenths((band.kneeEnd - band.kneeStart) / 2.0);
    units.gain = Tenths(band.makeupGain);
    units.ratio = Tenths(std::clamp(band.ratio, MIN_RATIO, MAX_RATIO));
    units.attack = static_cast<int>(band.attack);
    units.release = static_cast<int>(band.release);
    return units;
}

void BandFromUnits(const CompressorBandUnits& units, CCompressorFunction::Band& band) {
    band.kneeStart = (units.threshold - units.knee) * 0.1;
    band.kneeEnd = (units.threshold + units.knee) * 0.1;
    band.ratio = units.ratio * 0.1;
    band.attack = units.attack;
    band.release = units.release;
    band.makeupGain = units.gain * 0.1;
}

int Units(const CompressorBandUnits& units, CompressorParam param) {
    switch (param) {
        case CompressorParam::Threshold:
            return units.threshold;
        case CompressorParam::Gain:
            return units.gain;
        case CompressorParam::Knee:
            return units.knee;
        case CompressorParam::Ratio:
            return units.ratio;
        case CompressorParam::Attack:
            return units.attack;
        case CompressorParam::Release:
            return units.release;
    }
    return 0;
}

void SetUnits(CompressorBandUnits& units, CompressorParam param, int value) {
    switch (param) {
        case CompressorParam::Threshold:
            units.threshold = value;
            break;
        case CompressorParam::Gain:
            units.gain = value;
            break;
        case CompressorParam::Knee:
            units.knee = value;
            break;
        case CompressorParam::Ratio:
            units.ratio = value;
            break;
        case CompressorParam::Attack:
            units.attack = value;
            break;
        case CompressorParam::Release:
            units.release = value;
            break;
    }
}

// Threshold and gain are mirrored within their ranges, so the same subtraction converts in both
// directions: a threshold of -250 gives position -350, and -350 gives -250 again. The ratio is
// logarithmic and needs units above zero; 50 (5.0) gives 69.9, rounded to position 70.
int CompressorSliderFromUnits(CompressorParam param, int units) {
    switch (param) {
        // The level sliders are vertical with their minimum at the top: 0 dB up there.
        case CompressorParam::Threshold:
            return -600 - units;
        case CompressorParam::Gain:
            return 200 - units;
        case CompressorParam::Ratio:
            return static_cast<int>(std::lround(std::log10(units * 0.1) * 100.0));
        default:
            return units;
    }
}

int CompressorUnitsFromSlider(CompressorParam param, int position) {
    switch (param) {
        case CompressorParam::Threshold:
            return -600 - position;
        case CompressorParam::Gain:
            return 200 - position;
        case CompressorParam::Ratio:
            // Adding 0.5 before the cast rounds to the nearest tenth. Position 70 gives 50.1 and
            // so 50 units, but the slider is coarser than the units at high ratios: 995 maps to
            // position 200, which reads back as 1000.
            return static_cast<int>(std::pow(10.0, position / 100.0) * 10.0 + 0.5);
        default:
            return position;
    }
}

std::string CompressorText(CompressorParam param, int units) {
    switch (param) {
        case CompressorParam::Threshold:
        case CompressorParam::Gain:
        case CompressorParam::Knee:
            return Format("%.01f", units * 0.1);
        case CompressorParam::Ratio:
            return Format("%.1f", units * 0.1);
        default:
            return std::to_string(units);
    }
}

int SideChainIndex(std::uint32_t code) {
    // Only the first three codes are compared; the fourth choice is the fallback, so 51 and an
    // unknown code both give 3.
    for (int i = 0; i < 3; ++i) {
        if (SIDE_CHAIN_CODES[static_cast<std::size_t>(i)] == code) return i;
    }
    return 3;
}

// In dB this is a threshold of -30.0 with a knee from -35.0 to -25.0, at a ratio of 5.0 and
// without make-up gain.
CompressorBandUnits DefaultBandUnits() {
    CompressorBandUnits units;
    units.threshold = -300;
    units.knee = 50;
    units.ratio = 50;
    units.attack = 5;
    units.release = 250;
    units.gain = 0;
    return units;
}

CompressorLive ParseCompressorLive(const MemBlock& reply) {
    CompressorLive live;
    for (std::size_t c = 0; c < 2; ++c) {
        // The second channel's words lie 40 after the first's, so its inputs are words 47 and 48
        // and its reductions words 81 and 82.
        const std::size_t base = 40 * c;
        // Inputs count in steps of 0.625 dB, so a word of -16 reads as -10.0; reductions count in
        // 1/256 dB, so 512 reads as 2.0.
        live.band1Input[c] = RoundTo(Signed(reply, base + 7) * 0.625, 1);
        live.band2Input[c] = RoundTo(Signed(reply, base + 8) * 0.625, 1);
        live.band1Reduction[c] = RoundTo(Signed(reply, base + 41) / 256.0, 1);
        live.band2Reduction[c] = RoundTo(Signed(reply, base + 42) / 256.0, 1);
    }
    return live;
}

std::array<double, 2> ParseLimiterLive(const MemBlock& reply) {
    std::array<double, 2> levels{};
    for (std::size_t c = 0; c < 2; ++c) {
        const std::uint16_t word = reply.Word(40 * c + 43);
        // The word is an unsigned amplitude with 32767 as 0 dB: 16384 reads as -6.0. The smallest
        // nonzero word gives -90.3, so the floor of -100 stays distinct from a measured level.
        levels[c] = word == 0 ? LIMITER_LEVEL_FLOOR : RoundTo(20.0 * std::log10(word / 32767.0), 1);
    }
    return levels;
}

int LimiterThresholdSlider(int threshold) { return -80 - threshold; }
int LimiterThresholdFromSlider(int position) { return -80 - position; }
int LimiterReleaseSlider(int release) { return 10000 - release; }
int LimiterReleaseFromSlider(int position) {
    return std::max(LIMITER_RELEASE_RANGE.minimum, 10000 - position);
}

// A ratio of zero falls back to slope 1 instead of dividing by zero. For a knee from -35 to -25
// and ratio 5, the slope is 0.2, a_ is -0.04 and y1_, the output at the knee end, is -29.
TransferCurve::TransferCurve(double kneeStart, double kneeEnd, double ratio)
    : x0_(kneeStart), x1_(kneeEnd), s_(ratio != 0.0 ? 1.0 / ratio : 1.0) {
    // Without a knee the quadratic part is empty and its coefficient unused.
    a_ = x1_ != x0_ ? (s_ - 1.0) / (x1_ - x0_) / 2.0 : 0.0;
    y1_ = ((s_ - 1.0) / 2.0 + 1.0) * (x1_ - x0_) + x0_;
}

// With that knee, -30 dB gives -31 and 0 dB gives -24. When both knee points coincide, the two
// tests cover every ordinary input and the quadratic is not reached.
double TransferCurve::Output(double x) const {
    if (x < x0_) return x;
    if (x >= x1_) return (x - x1_) * s_ + y1_;
    return (x - x0_) * ((x - x0_) * a_ + 1.0) + x0_;
}

GraphPlot GraphPlot::OfClient(int clientWidth, int clientHeight) {
    GraphPlot plot;
    plot.left = PLOT_MARGIN;
    plot.top = PLOT_MARGIN;
    plot.width = std::max(0, clientWidth - 2 * PLOT_MARGIN);
    plot.height = std::max(0, clientHeight - 2 * PLOT_MARGIN);
    // A client 310 pixels wide leaves a plot of 300 and 0.2 dB per pixel. A plot without width
    // gets a tiny nonzero scale, because the point methods divide by it.
    plot.xScale = plot.width > 0 ? PLOT_SPAN / plot.width : 1e-10;
    plot.yScale = plot.height > 0 ? PLOT_SPAN / plot.height : 1e-10;
    return plot;
}

// Column 0 stands for -60 dB and column width for 0 dB. Pixel rows grow downwards, so the output's
// height above -60 dB is subtracted from the bottom edge.
std::array<int, 2> GraphPlot::CurvePoint(const TransferCurve& curve, int column) const {
    const double x = column * xScale - PLOT_SPAN;
    return {left + column, static_cast<int>(Bottom() - (curve.Output(x) + PLOT_SPAN) / yScale)};
}

// The level is not limited to the plot: below -60 dB the point falls left of it.
std::array<int, 2> GraphPlot::OperatingPoint(const TransferCurve& curve, double level) const {
    return {static_cast<int>(left + (level + PLOT_SPAN) / xScale),
            static_cast<int>(Bottom() - (curve.Output(level) + PLOT_SPAN) / yScale)};
}
