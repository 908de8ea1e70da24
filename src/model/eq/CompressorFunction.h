#pragma once

#include <array>
#include <cstdint>

#include "model/DSPFunction.h"

// The compressor-limiter of an equaliser channel (function id 15): one band, or two bands
// split by a third-order Butterworth cross-over. Its page writes the fields directly and calls
// Send; the values go out in seven sections of one frame.
class CCompressorFunction : public CDSPFunction {
  public:
    static constexpr std::size_t SPLIT_VALUES = 20;
    static constexpr std::size_t BAND_VALUES = 7;
    // The bottom of the make-up gain controls: what a zero gain value reads as.
    static constexpr double MAKEUP_FLOOR_DB = 0.0;
    using Indices = std::array<std::uint16_t, 6>;
    using SplitValues = std::array<float, SPLIT_VALUES>;
    using BandValues = std::array<float, BAND_VALUES>;

    struct Band {
        double kneeStart = -30.0;  // dB
        double kneeEnd = -20.0;    // dB
        double ratio = 5.0;
        double attack = 0.96;     // ms
        double release = 64.0;    // ms
        double makeupGain = 0.0;  // dB
    };
    // What the device takes: split filter, both bands, both gains.
    struct Values {
        SplitValues split{};
        std::array<BandValues, 2> bands{};
        std::array<float, 2> gains{};
    };

    CCompressorFunction();
    // indices: link value, side-chain value, split filter, band 1, band 2, gains.
    CCompressorFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                        const Indices& indices);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CCompressorFunction& operator=(const CCompressorFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    // The device's values for these settings; finite whatever the settings are.
    static Values ComputeValues(std::uint16_t bandMode, double crossover,
                                const std::array<Band, 2>& bands);
    // The two-band split at `frequency`: low path, then high path, two sections each.
    static SplitValues SplitFilterCoefficients(double frequency);
    static BandValues BandValuesOf(const Band& band);

    // Fields the page edits directly (on the GUI thread) before calling Send.
    std::uint16_t bandMode = 0;
    bool linked = false;
    std::uint32_t sideChainCode = 1;
    double crossoverFrequency = 1000.0;
    std::array<Band, 2> bands{};

    const Indices& GetIndices() const { return indices_; }

  private:
    void CopyParams(const CCompressorFunction& other);
    void WriteValues(ConfigImage& image, std::uint32_t link, std::uint32_t sideChain,
                     const Values& values) const;

    Indices indices_{};
};
