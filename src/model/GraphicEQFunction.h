#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/DSPFunction.h"

// The 30-band graphic equaliser of a channel (function id 0). Each band is a symmetric
// peaking section of half the band's gain that the DSP runs twice; the device takes three
// values a band (-a1, -a2, b0 - 1) in six sections of five bands. Base of the crossover's
// input equaliser.
class CGraphicEQFunction : public CDSPFunction {
  public:
    static constexpr std::size_t BANDS = 30;
    static constexpr std::size_t VALUES = 3 * BANDS;
    static constexpr std::size_t BANDS_PER_SECTION = 5;
    static constexpr double DEFAULT_Q = 3.5;
    using Gains = std::array<double, BANDS>;

    CGraphicEQFunction();
    CGraphicEQFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                       std::uint16_t configIndex);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CGraphicEQFunction& operator=(const CGraphicEQFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    // Band i's fixed centre: 1000 x 2^((i - 16) / 3) Hz.
    static double BandFrequency(std::size_t band);

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // 90 zeros, a flat equaliser, in both forms.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    // The common Q, narrowed on the top four bands; sends even when nothing changed.
    virtual void SetQ(double q);
    // Sends even when nothing changed.
    virtual void SetGains(const Gains& gains);
    virtual void GetGains(Gains& gains) const;
    // The common Q (that of band 0).
    virtual double GetQ() const;
    // The band's fourth-order response (its section squared); count is 5.
    virtual void ComputeCoefficients(std::size_t band, std::array<double, 5>& b,
                                     std::array<double, 5>& a, int& count) const;
    // The 30 gains that the values at this block's index in `image` encode.
    virtual void GainsFromCoefficients(const ConfigImage& image, Gains& gains) const;

  protected:
    void CopyBands(const CGraphicEQFunction& other);
    // Every band takes q, then bands 26 to 29 are narrowed.
    void ApplyCommonQ(double q);

    std::array<double, BANDS> frequency_{};
    std::array<double, BANDS> gain_{};
    std::array<double, BANDS> q_{};
    std::array<float, VALUES> values_{};  // as last computed for the device
};
