#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/eq/CompressorFunction.h"

class MemBlock;

// The arithmetic of the compressor and system-limiter pages, free of widgets. The up-down
// controls hold the values in integer units (0.1 dB, 0.1 of a ratio, ms, Hz); the sliders hold
// positions derived from them.

// One band as the page's up-down controls hold it.
struct CompressorBandUnits {
    int threshold = 0;  // 0.1 dB
    int gain = 0;       // 0.1 dB
    int knee = 0;       // 0.1 dB
    int ratio = 10;     // 0.1
    int attack = 0;     // ms
    int release = 5;    // ms
    bool operator==(const CompressorBandUnits&) const = default;
};

enum class CompressorParam : std::uint8_t { Threshold, Gain, Knee, Ratio, Attack, Release };
inline constexpr int COMPRESSOR_PARAMS = 6;

struct UnitRange {
    int minimum;
    int maximum;
};
// Ranges of the up-down controls and of the sliders of a parameter.
UnitRange CompressorUnitRange(CompressorParam param);
UnitRange CompressorSliderRange(CompressorParam param);
inline constexpr UnitRange CROSSOVER_RANGE{100, 5000};

// Threshold and knee from the knee points, each rounded to 0.1 dB; the ratio clamped to
// 1.0 .. 100.0; attack and release truncated to whole ms.
CompressorBandUnits UnitsFromBand(const CCompressorFunction::Band& band);
// Writes knee start = threshold - knee, knee end = threshold + knee, ratio, attack, release and
// make-up gain into the band.
void BandFromUnits(const CompressorBandUnits& units, CCompressorFunction::Band& band);

int Units(const CompressorBandUnits& units, CompressorParam param);
void SetUnits(CompressorBandUnits& units, CompressorParam param, int value);

// The slider position that shows a value in up-down units, and the value a slider position
// gives.
int CompressorSliderFromUnits(CompressorParam param, int units);
int CompressorUnitsFromSlider(CompressorParam param, int position);
// The text beside a control ("%.01f" for dB, "%.1f" for the ratio, "%d" for times).
std::string CompressorText(CompressorParam param, int units);

// Side-chain choices of the combo box: "SideChain", "Before Delay", "After Delay",
// "Input Compressor".
inline constexpr std::array<std::uint32_t, 4> SIDE_CHAIN_CODES{0, 2, 3, 51};
// The choice of a code; any code but the first three is "Input Compressor".
int SideChainIndex(std::uint32_t code);

// The settings "Default Settings" gives both bands.
CompressorBandUnits DefaultBandUnits();
inline constexpr int DEFAULT_CROSSOVER = 300;

// Live readings of the compressor for the two channels, in dB rounded to 0.1.
struct CompressorLive {
    std::array<double, 2> band1Input{};  // channel 1, channel 2
    std::array<double, 2> band2Input{};
    std::array<double, 2> band1Reduction{};
    std::array<double, 2> band2Reduction{};
};
CompressorLive ParseCompressorLive(const MemBlock& reply);
// The system limiter's levels of the two channels in dB rounded to 0.1; a zero word reads as
// the floor, so that a silent channel never gives an infinite level.
inline constexpr double LIMITER_LEVEL_FLOOR = -100.0;
std::array<double, 2> ParseLimiterLive(const MemBlock& reply);

// The system limiter's controls: threshold in dB (-80 .. 0), release in ms (100 .. 10000).
inline constexpr UnitRange LIMITER_THRESHOLD_RANGE{-80, 0};
inline constexpr UnitRange LIMITER_RELEASE_RANGE{100, 10000};
int LimiterThresholdSlider(int threshold);
int LimiterThresholdFromSlider(int position);
int LimiterReleaseSlider(int release);
// The release slider's top positions would give less than the smallest release; they give the
// smallest.
int LimiterReleaseFromSlider(int position);

// The static transfer curve of one band: identity below the knee start x0, slope s = 1/ratio
// above the knee end x1, and a quadratic between that meets both with matching slope.
class TransferCurve {
  public:
    TransferCurve() = default;
    TransferCurve(double kneeStart, double kneeEnd, double ratio);

    double Output(double input) const;
    double KneeStart() const { return x0_; }
    double KneeEnd() const { return x1_; }
    double Slope() const { return s_; }

  private:
    double x0_ = 0.0;
    double x1_ = 0.0;
    double s_ = 1.0;
    double a_ = 0.0;
    double y1_ = 0.0;
};

// The transfer graph's plot: both axes -60 .. 0 dB over the client rectangle less 5 pixels.
struct GraphPlot {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    double xScale = 1.0;  // dB per pixel
    double yScale = 1.0;

    static GraphPlot OfClient(int clientWidth, int clientHeight);
    int Bottom() const { return top + height; }
    // The curve's point in pixel column i, and the operating point at input level L.
    std::array<int, 2> CurvePoint(const TransferCurve& curve, int column) const;
    std::array<int, 2> OperatingPoint(const TransferCurve& curve, double level) const;
};
