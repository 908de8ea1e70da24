#pragma once

#include <array>
#include <cstdint>

#include "model/DSPFunction.h"

// One parametric band of an equaliser channel (function ids 1 to 10, band 0 to 9). Its four
// values lie at the channel's parametric index + 4 x band; a copy applied to another band
// lands at that band's own place.
class CParametricFunction : public CDSPFunction {
  public:
    CParametricFunction();
    CParametricFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                        std::uint16_t band, std::uint16_t configIndex);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CParametricFunction& operator=(const CParametricFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // Neutral: four zeros; default: a cut of -20 dB with Q 16 at the band's own frequency.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    // Everything but the band.
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    // Sends only when a value changed.
    void SetParams(double frequency, double gain, double q);
    void GetParams(double& frequency, double& gain, double& q) const;

    std::uint16_t GetBand() const { return band_; }
    // Configuration index of this band's first value.
    std::uint16_t GetBandIndex() const {
        return static_cast<std::uint16_t>(configIndex_ + 4 * band_);
    }

  private:
    void CopyParams(const CParametricFunction& other);

    double frequency_ = 2500.0;
    double gain_ = -25.0;
    double q_ = 5.0;
    std::uint16_t band_ = 0;
    std::array<float, 4> values_{};  // as last sent
};
