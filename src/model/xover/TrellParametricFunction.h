#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/DSPFunction.h"

// One parametric band of a crossover channel (function ids 1 to 8, band 0 to 7): a peaking
// biquad of five floats at the configuration index and the form flag (an integer) at the
// second index. Form flag 1 keeps the boost form for cuts; input bands default to 1, output
// bands to 0.
class CTrellParametricFunction : public CDSPFunction {
  public:
    static constexpr double DEFAULT_FREQUENCY = 2500.0;
    static constexpr double DEFAULT_Q = 2.5;
    static constexpr std::size_t VALUES = 6;

    CTrellParametricFunction();
    // indices: the biquad's configuration index, then the form flag's.
    CTrellParametricFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                             const std::array<std::uint16_t, 2>& indices, std::uint16_t band,
                             int defaultFormFlag);
    using CDSPFunction::operator=;
    CTrellParametricFunction& operator=(const CTrellParametricFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    // Band b's default centre: 1000 x 2^((3b - 16) / 3) Hz.
    static double BandFrequency(std::uint16_t band);

    // Values that are no peaking section (zeros, garbage) read as a flat band at the band's
    // default centre with Q 2.5.
    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // Form 0: a flat band at the default centre; form 1: the pass-through biquad. Both write
    // the default form flag.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    // Also the second index, band and default form flag.
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    // Sends only when a value changed.
    void SetParams(double frequency, double gain, double q, int formFlag);
    void GetParams(double& frequency, double& gain, double& q, int& formFlag) const;

    std::uint16_t GetBand() const { return band_; }
    std::uint16_t GetFlagIndex() const { return flagIndex_; }
    std::array<std::uint32_t, VALUES> GetSentValues() const;

  private:
    void CopyParams(const CTrellParametricFunction& other);

    double frequency_ = DEFAULT_FREQUENCY;
    double gain_ = 0.0;
    double q_ = DEFAULT_Q;
    int formFlag_ = 0;
    int defaultFormFlag_ = 0;
    std::uint16_t flagIndex_ = 0;
    std::uint16_t band_ = 0;
    std::array<std::uint32_t, VALUES> values_{};  // five floats and the form flag, as last sent
};
